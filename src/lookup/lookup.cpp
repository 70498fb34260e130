#include "lookup/lookup.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lookup/coordinate_lists.h"
#include "lookup/current_place.h"
#include "lookup/input_list.h"
#include "lookup/lookup_log.h"
#include "lookup/map_hand_on.h"
#include "lookup/postal_table.h"
#include "lookup/resolved_codes.h"
#include "lookup/run_record.h"
#include "platform/console.h"
#include "platform/host_paths.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "textio/reading.h"

namespace lokator {

void LookupFiles::flushOutputs()
{
    lists.koo.flush();
    if (imageMaps) {
        imageMaps->full.flush();
        imageMaps->half.flush();
    }
    log.flush();
    lists.pri.flush();
    lists.pmp.flush();
}

bool LookupFiles::commit(FileWriter* bitmap, const std::string& call, const std::optional<ListSeal>& list)
{
    std::vector<RunResult> results = {{files::kCoordinates, &lists.koo},
                                      {files::kSymbols, &lists.pri},
                                      {files::kMarkerPlaces, &lists.pmp},
                                      {files::kLookupLog, &log}};
    if (imageMaps) {
        results.push_back({files::kImageMap, &imageMaps->full});
        results.push_back({files::kHalfImageMap, &imageMaps->half});
    }
    if (bitmap) results.push_back({files::kBitmap, bitmap});
    return commitResults(results, imageMaps ? RunKind::kMap : RunKind::kLookup, call, list);
}

namespace {

// The lines of the input list, read as the loop reads them, for the
// progress line alone: a list of more than this is left uncounted.
constexpr std::uintmax_t kMostCountedBytes = std::uintmax_t{64} << 20;
std::uint64_t lineCountOf(const FileName& inputFileName)
{
    const std::optional<std::uint64_t> bytes = regularFileSize(inputFileName.inputPath());
    if (!bytes || *bytes > kMostCountedBytes) return 0;
    std::uint64_t count = 0;
    try {
        FileReader list(inputFileName);
        list.boundLines(kLongestListLine);
        do {
            list.lineRead();
            ++count;
        } while (!list.atEnd());
    } catch (const RunError&) {
        return 0;  // the loop itself will tell
    }
    return count;
}

// The start of the line after the next one in what the reader holds: the
// record of its code is asked for two lines before it is needed, which is
// about the time such a load takes. Only a hint: a line end it misses
// costs nothing but the hint.
std::string_view lineAfterNext(std::string_view ahead)
{
    const auto end = ahead.substr(0, 256).find('\n', 5);
    return end == std::string_view::npos ? std::string_view() : ahead.substr(end + 1);
}

// A dot for every line of a lookup without a map, handed to the console a
// row at a time: the console would show the same dots one by one, at a cost
// per call. A run that ends early still shows the dots of its finished lines.
class ProgressDots {
public:
    explicit ProgressDots(Console& console) : console_(console) {}
    ProgressDots(const ProgressDots&) = delete;
    ProgressDots& operator=(const ProgressDots&) = delete;
    ~ProgressDots()
    {
        try {
            show();
        } catch (...) {
        }
    }

    void add()
    {
        if (++pending_ == kRow.size()) show();
    }
    void show()
    {
        const std::size_t count = pending_;
        pending_ = 0;
        if (count != 0) console_.print(kRow.substr(0, count));
    }

private:
    static constexpr std::string_view kRow =
        "................................................................................";
    Console& console_;
    std::size_t pending_ = 0;
};

}  // namespace

void LookupFiles::closeLists()
{
    lists.koo.close();
    log.close();
    lists.pri.close();
    lists.pmp.close();
}

LookupFiles lookupPostalCodes(Io& io, const LookupOptions& options, MarkerPlacer* markers, LookupCounters& counters)
{
    const bool withMap = options.drawMap;
    if (withMap && markers == nullptr) throw std::logic_error("a map run needs its markers");
    if (!withMap) io.console.print("PLZ werden herausgesucht");
    counters.writtenCount = 0;
    LookupFiles opened{FileReader(options.inputFileName),
                       CoordinateLists{},
                       FileWriter(files::kLookupLog, OutputKind::kReplacing),
                       {}};
    opened.inputList.boundLines(kLongestListLine);
    if (withMap) opened.imageMaps = openImageMaps();

    // The table is read once, not once per input line; the search finds the
    // line where each of those scans would have stopped. The list holds at
    // least one line (the probe saw to that), so a missing or empty table
    // fails here as it would at the first input line.
    const PostalTable table = PostalTable::load(options.tableFile);
    // The frame is fixed for the rest of the run, and so is the symbol size.
    ResolvedCodes resolved(table, priNumber(symbolSize(options.markerRadius, options.frame)));
    LookupLog log(opened.log, table);

    ProgressScope progress = io.console.showProgress(
        options.inputFileName.shown(), io.console.showsProgress() ? lineCountOf(options.inputFileName) : 0);
    CurrentPlace place;
    std::uint64_t lineNumber = 0;
    ProgressDots dots(io.console);
    do {
        const std::string_view line = opened.inputList.lineView();
        resolved.prefetch(lineAfterNext(opened.inputList.buffered()));
        ++lineNumber;
        place.inputCode = inputCodeOf(line);
        place.inputText = inputTextOf(line);
        const float codeValue = inputCodeValue(place.inputCode);
        const ResolvedCode code = resolved.of(codeValue);
        place.codeLon = code.lon;
        place.codeLat = code.lat;

        writeCoordinateLines(opened.lists, place.inputCode, code.kooCoordinates, code.priLine);
        log.note(lineNumber, place.inputCode, codeValue, code.outcome);
        if (withMap) {
            handOnToMap(options, *markers, place, opened.lists.pmp, *opened.imageMaps);
        } else {
            counters.writtenCount = storedSingle(counters.writtenCount + 1.0, "writtenCount");
            dots.add();
        }
        progress.update(lineNumber);
    } while (!opened.inputList.atEnd());
    dots.show();
    counters.lineCount = lineNumber;
    counters.loggedCount = log.lineCount();
    return opened;
}

}  // namespace lokator
