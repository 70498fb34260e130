#include "app/run.h"

#include <functional>

#include "app/all_or_nothing.h"
#include "app/closing_summary.h"
#include "app/command_line.h"
#include "app/run_options.h"
#include "builder/border_outline.h"
#include "builder/centres.h"
#include "builder/federal_states.h"
#include "builder/raw_import.h"
#include "lookup/lookup.h"
#include "lookup/map_hand_on.h"
#include "map/bitmap.h"
#include "map/map_frame.h"
#include "map/markers.h"
#include "platform/cp437.h"
#include "platform/installed_data.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "textio/numforms.h"

namespace lokator {
namespace {

void printBanner(Console& console)
{
    console.clear();
    console.printLine("LOKATOR - Postleitzahlen in Koordinaten.");
    console.printLine("Version " LOKATOR_VERSION " - das LOKATOR-Team");
    console.printLine("Im Netz: https://lokator.example.org/");
}

[[noreturn]] void endWithUsage(Console& console)
{
    for (const auto& line : usageText()) {
        console.printEnding(line);
        console.newLineEnding();
    }
    throw RunEnd(kExitCheckFailed);
}

RunOptions prepareCommandLine(Io& io, const std::vector<std::string>& arguments)
{
    printBanner(io.console);
    const ParsedTail parsed = takeApartCommandTail(joinCommandTail(arguments));
    for (const auto& message : parsed.messages) {
        io.console.print(message.text);
        if (message.lineEnd) io.console.newLine();
    }
    switch (parsed.outcome) {
    case TailOutcome::BraceMissing:
        io.console.printEnding("Radius wird in geschweiften Klammern angegeben, z.b. {4,2}.");
        io.console.newLineEnding();
        throw RunEnd(kExitCheckFailed);
    case TailOutcome::Usage:
        endWithUsage(io.console);
    case TailOutcome::Proceed:
        break;
    }
    RunOptions options = parsed.options;
    io.console.printLine(options.inputFileName);
    const std::string typed = typedCommandTail(arguments).substr(0, options.inputFileName.size());
    options.listName = existsAsSpelt(typed) ? typed : options.inputFileName;
    if (!fileHasContent(options.listName)) {
        io.console.printEnding("Datei " + options.inputFileName + " existiert nicht!");
        io.console.newLineEnding();
        if (const std::string hint = shellBraceHint(options.inputFileName); !hint.empty()) {
            io.console.printEnding(hint);
            io.console.newLineEnding();
        }
        throw RunEnd(kExitCheckFailed);
    }
    options.fieldSeparator = ";";
    options.pi = 3.141593f;
    return options;
}

// The lookup hands each place to the map's markers through this.
class MapMarkers : public MarkerPlacer {
public:
    MapMarkers(Io& io, const RunOptions& options, const MapFrame& frame, RandomNumbers& random)
        : frame_(frame),
          markers_(frame, {options.markerRadius, options.ringCount, options.markerSpacing}, io.screen, random,
                   io.console)
    {
    }
    MarkerPosition placeMarker(float codeLon, float codeLat) override
    {
        const ScreenPoint point = markers_.placeMarker(codeLon, codeLat);
        const Degrees degrees = unproject(frame_, point);
        return {point.x, point.y, degrees.lon, degrees.lat};
    }
    std::size_t outsideCount() const { return markers_.outsideCount(); }

private:
    const MapFrame& frame_;
    Markers markers_;
};

void endRun(Io& io, const RunOptions& options, const LookupOptions& lookup, RandomNumbers& random,
            const LookupCounters& counters)
{
    io.channels.close(1);
    // A write error must end the run before anything tells of success.
    io.channels.flushAll();
    if (options.drawMap) {
        closeMapOutputs(io, lookup);
        captureScreenToBitmap(io.channels, io.screen, random);
        io.screen.switchOff();
    } else {
        io.console.print(plainNumber(counters.writtenCount) + " PLZ ausgegeben.");
        io.console.newLine();
    }
    io.channels.closeAll();
    io.console.flush();
}

// The frame holds what the builder found until the map step reads the border file.
void handOnBounds(const BorderBounds& bounds, MapFrame& frame)
{
    frame.lonMin = bounds.lonMin;
    frame.lonMax = bounds.lonMax;
    frame.latMin = bounds.latMin;
    frame.latMax = bounds.latMax;
    frame.borderPointCount = bounds.borderPointCount;
}

LookupOptions lookupOptions(const RunOptions& options, const MapFrame& frame)
{
    LookupOptions lookup;
    lookup.inputFileName = options.listName;
    lookup.drawMap = options.drawMap;
    lookup.markerRadius = options.markerRadius;
    lookup.quoteChar = options.quoteChar;
    lookup.tabChar = options.tabChar;
    lookup.frame.wideLayout = frame.wideLayout;
    lookup.frame.screenWidth = frame.screenWidth;
    lookup.frame.lonSpan = frame.lonSpan;
    lookup.frame.latSpan = frame.latSpan;
    return lookup;
}

// A base file of the working folder, or the copy installed with the program
// when the folder has none of its own; a console line names the copy.
std::string baseFile(Io& io, std::string_view name)
{
    if (fileExists(name)) return std::string(name);
    const std::string installed = installedDataFile(name);
    if (installed.empty()) return std::string(name);
    const std::string cp437 = utf8ToCp437(installed);
    io.console.printLine(std::string(name) + " fehlt im Arbeitsordner, gelesen wird " + cp437);
    return cp437;
}

int runSequence(Io& io, const std::vector<std::string>& arguments)
{
    const RunOptions options = prepareCommandLine(io, arguments);
    MapFrame frame;
    if (options.createBaseData) {
        buildAllOrNothing(io.channels, [&] {
            importRawPostalData(io, options.fieldSeparator);
            assignFederalStates(io);
            computePostalCodeCentres(io);
            handOnBounds(buildBorderOutline(io), frame);
        });
    }
    if (options.drawMap) drawMapFrame(io, io.screen, options.pi, frame, baseFile(io, files::kBorder));
    LookupOptions lookup = lookupOptions(options, frame);
    lookup.tableFile = baseFile(io, files::kPostalTable);
    // One generator for the run: the markers and the palette draw from it in turn.
    RandomNumbers random(io.clock);
    MapMarkers markers(io, options, frame, random);
    LookupCounters counters;
    lookupPostalCodes(io, lookup, options.drawMap ? &markers : nullptr, counters);
    endRun(io, options, lookup, random, counters);
    printClosingSummary(io.console, {counters.lineCount, counters.loggedCount, markers.outsideCount()});
    return kExitOk;
}

int runCommand(const std::vector<std::string>& arguments, Io& io)
{
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        for (const auto& line : usageText()) io.console.printLine(line);
        io.console.printLine("LOKATOR_TIME=<Hundertstel seit Mitternacht> legt die Uhr fest: Karten werden");
        io.console.printLine("dann Byte f\x81r Byte wiederholbar (Verschiebung der Marker, Farbpalette).");
        return kExitOk;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        io.console.printLine("lokator " LOKATOR_VERSION);
        return kExitOk;
    }
    return runSequence(io, arguments);
}

// The exit status of `run`, and of the ways it can end early.
int statusOf(Io& io, const std::function<int()>& run)
{
    try {
        return run();
    } catch (const RunEnd& end) {
        io.channels.abandonAll();
        return end.status();
    } catch (const RunError& error) {
        io.channels.abandonAll();
        io.console.printEnding(error.consoleText());
        io.console.newLineEnding();
        return error.exitStatus();
    }
}

}  // namespace

int runLokator(const std::vector<std::string>& arguments, Io& io)
{
    const int status = statusOf(io, [&] { return runCommand(arguments, io); });
    // A run whose console text did not reach standard output has not gone
    // through, whatever way it ended.
    return statusOf(io, [&] {
        io.console.flush();
        return status;
    });
}

}  // namespace lokator
