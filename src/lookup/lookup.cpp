#include "lookup/lookup.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "lookup/coordinate_lists.h"
#include "lookup/current_place.h"
#include "lookup/input_list.h"
#include "lookup/lookup_log.h"
#include "lookup/map_hand_on.h"
#include "lookup/postal_table.h"
#include "lookup/resolved_codes.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr int kInputChannel = 1;

// The lines of the input list, read as the loop reads them, for the
// progress line alone: a list of more than this is left uncounted.
constexpr std::uintmax_t kMostCountedBytes = std::uintmax_t{64} << 20;
std::uint64_t lineCountOf(const std::string& inputFileName)
{
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(hostPath(inputFileName), error);
    if (error || bytes > kMostCountedBytes) return 0;
    std::uint64_t count = 0;
    try {
        Channels list;
        list.openInput(kInputChannel, inputFileName);
        do {
            list.lineRead(kInputChannel);
            ++count;
        } while (!list.atEnd(kInputChannel));
    } catch (const RunError&) {
        return 0;  // the loop itself will tell
    }
    return count;
}

}  // namespace

void lookupPostalCodes(Io& io, const LookupOptions& options, MarkerPlacer* markers, LookupCounters& counters)
{
    const bool withMap = options.drawMap;
    if (withMap && markers == nullptr) throw std::logic_error("a map run needs its markers");
    if (!withMap) io.console.print("PLZ werden herausgesucht");
    counters.writtenCount = 0;
    io.channels.closeAll();
    io.channels.openInput(kInputChannel, options.inputFileName);
    openCoordinateLists(io.channels);
    openLookupLog(io.channels);
    if (withMap) openMapOutputs(io, options);

    // The table is read once, not once per input line; the search finds the
    // line where each of those scans would have stopped. The list holds at
    // least one line (the probe saw to that), so a missing or empty table
    // fails here as it would at the first input line.
    const PostalTable table = PostalTable::load(io.channels, options.tableFile);
    // The frame is fixed for the rest of the run, and so is the symbol size.
    ResolvedCodes resolved(table, priNumber(symbolSize(options.markerRadius, options.frame)));
    LookupLog log(io.channels, table);

    ProgressScope progress = io.console.showProgress(
        options.inputFileName, io.console.showsProgress() ? lineCountOf(options.inputFileName) : 0);
    CurrentPlace place;
    std::uint64_t lineNumber = 0;
    do {
        std::string line = io.channels.lineRead(kInputChannel);
        loneCrAsLf(line);
        ++lineNumber;
        place.inputCode.assign(inputCodeOf(line));
        place.inputText.assign(inputTextOf(line));
        const float codeValue = inputCodeValue(place.inputCode);
        const ResolvedCode code = resolved.of(codeValue);
        place.codeLon = code.lon;
        place.codeLat = code.lat;

        writeCoordinateLines(io.channels, place.inputCode, code.kooCoordinates, code.priLine);
        log.note(lineNumber, place.inputCode, codeValue, code.outcome);
        if (withMap) {
            handOnToMap(io, options, *markers, place);
        } else {
            counters.writtenCount = storedSingle(counters.writtenCount + 1.0, "writtenCount");
            io.console.print(".");
        }
        progress.update(lineNumber);
    } while (!io.channels.atEnd(kInputChannel));
    counters.lineCount = lineNumber;
    counters.loggedCount = log.lineCount();
}

}  // namespace lokator
