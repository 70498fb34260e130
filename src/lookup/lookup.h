#pragma once
#include <cstdint>
#include <string>

#include "textio/file_names.h"

namespace lokator {

struct Io;
class MarkerPlacer;

// What the lookup and its writers read of the map frame; all 0 without a map.
struct FrameView {
    bool wideLayout = false;
    float screenWidth = 0;
    float lonSpan = 0, latSpan = 0;
};

struct LookupOptions {
    std::string inputFileName;                   // code page 437
    std::string tableFile{files::kPostalTable};  // of the working folder, or the installed one
    bool drawMap = false;
    std::int16_t markerRadius = 0;
    std::string quoteChar = "\"";
    std::string tabChar = "\t";
    FrameView frame;
};

struct LookupCounters {
    float writtenCount = 0;
    std::uint64_t lineCount = 0;    // input lines
    std::uint64_t loggedCount = 0;  // of them in LOKATOR.LOG: without a code of their own
};

// The main loop over the input list. In map runs every place goes on to
// `markers` (which must then be given). Leaves channel 1 and the output
// channels open: the end of the run closes them.
void lookupPostalCodes(Io& io, const LookupOptions& options, MarkerPlacer* markers, LookupCounters& counters);

}  // namespace lokator
