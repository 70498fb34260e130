#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "lookup/coordinate_lists.h"
#include "lookup/image_maps.h"
#include "map/map_frame.h"
#include "platform/files.h"
#include "textio/file_names.h"

namespace lokator {

struct Io;
class MarkerPlacer;

struct LookupOptions {
    FileName inputFileName;
    FileName tableFile{files::kPostalTable};  // of the working folder, or the installed one
    bool drawMap = false;
    std::int16_t markerRadius = 0;
    MapFrame frame;  // as the map step fixed it; all 0 without a map
};

struct LookupCounters {
    float writtenCount = 0;
    std::uint64_t lineCount = 0;    // input lines
    std::uint64_t loggedCount = 0;  // of them in LOKATOR.LOG: without a code of their own
};

// The files the lookup opens, in this order, and hands on to the end of the
// run, which closes them: the input list stays open until then. The writers
// are a run's results, all or nothing: the end of a run that completes
// commits them, a run that ends early leaves the files of before.
struct LookupFiles {
    FileReader inputList;
    CoordinateLists lists;
    FileWriter log;                      // LOKATOR.LOG
    std::optional<ImageMaps> imageMaps;  // map runs only

    // What every writer holds goes to the system, so that a write error
    // shows before anything tells of success.
    void flushOutputs();
    // The coordinate lists and the log; the image maps are closed before.
    void closeLists();
    // Every writer, and the bitmap's if given, takes the place of its file
    // of before, all or none, with the record of the run (run_record.h).
    // `call` is the run's command tail.
    // False when the results are in place but their record could not be
    // marked done (run_record.h).
    bool commit(FileWriter* bitmap, const std::string& call);
};

// The main loop over the input list. In map runs every place goes on to
// `markers` (which must then be given).
LookupFiles lookupPostalCodes(Io& io, const LookupOptions& options, MarkerPlacer* markers, LookupCounters& counters);

}  // namespace lokator
