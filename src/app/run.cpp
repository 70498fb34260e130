#include "app/run.h"

#include <functional>
#include <iterator>
#include <optional>

#include "app/all_or_nothing.h"
#include "app/closing_summary.h"
#include "app/command_line.h"
#include "app/run_options.h"
#include "builder/base_data.h"
#include "lookup/lookup.h"
#include "lookup/map_hand_on.h"
#include "lookup/run_record.h"
#include "map/bitmap.h"
#include "map/map_frame.h"
#include "map/markers.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/host_paths.h"
#include "platform/installed_data.h"
#include "platform/interruption.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "platform/transaction.h"
#include "textio/file_names.h"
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
    const std::string typed = typedBytes(arguments, options.inputFileName.size());
    options.listName =
        existsAsGiven(typed) ? FileName::asGiven(typed, utf8ToCp437(typed)) : FileName(options.inputFileName);
    if (!fileHasContent(options.listName)) {
        io.console.printEnding("Datei " + options.inputFileName + " existiert nicht!");
        io.console.newLineEnding();
        if (const std::string hint = shellBraceHint(options.inputFileName); !hint.empty()) {
            io.console.printEnding(hint);
            io.console.newLineEnding();
        }
        throw RunEnd(kExitCheckFailed);
    }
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

void endRun(Io& io, const RunOptions& options, RandomNumbers& random, const LookupCounters& counters,
            LookupFiles& files, const std::string& call)
{
    files.inputList.close();
    std::optional<FileWriter> bitmap;
    // A write error must end the run before anything tells of success.
    files.flushOutputs();
    if (options.drawMap) {
        closeImageMaps(*files.imageMaps);
        bitmap = captureScreenToBitmap(io.screen, random);
        io.screen.switchOff();
    } else {
        io.console.print(plainNumber(counters.writtenCount) + " PLZ ausgegeben.");
        io.console.newLine();
    }
    files.closeLists();
    // A run whose console text did not reach standard output has not gone
    // through: it leaves the results of before.
    io.console.flush();
    const InterruptionsHeld held;  // the results take the place of those of before all at once
    if (!files.commit(bitmap ? &*bitmap : nullptr, call))
        io.console.printLine(
            utf8ToCp437("Die Ergebnisse sind geschrieben, LOKATOR.ERG aber nicht abgeschlossen: "
                        "das holt der nächste Lauf nach."));
}

LookupOptions lookupOptions(const RunOptions& options, const MapFrame& frame)
{
    LookupOptions lookup;
    lookup.inputFileName = options.listName;
    lookup.drawMap = options.drawMap;
    lookup.markerRadius = options.markerRadius;
    lookup.frame = frame;
    return lookup;
}

// A base file of the working folder, or the copy installed with the program
// when the folder has none of its own; a console line names the copy. Its
// path is used as it stands, whatever the folders are called; the console
// shows it as well as code page 437 can.
FileName baseFile(Io& io, std::string_view name)
{
    BaseFile file = findBaseFile(name);
    if (file.installed)
        io.console.printLine(std::string(name) + " fehlt im Arbeitsordner, gelesen wird " + file.name.shown());
    return std::move(file.name);
}

// Only a map run reads the clock: a LOKATOR_TIME it cannot take ends it
// before any work, saying what the variable may hold.
void checkClock(Io& io)
{
    try {
        io.clock.check();
    } catch (const RunError& error) {
        io.console.printEnding(error.consoleText());
        io.console.newLineEnding();
        io.console.printEnding(
            utf8ToCp437("LOKATOR_TIME muß eine ganze Zahl von 0 bis 8639999 sein (Hundertstel seit Mitternacht)."));
        io.console.newLineEnding();
        throw RunEnd(error.exitStatus());
    }
}

// What runs killed outright left (SIGKILL, a power cut), cleared under the
// folder's lock before anything else: a "create" cut off is undone first,
// so that the table of before is back before a commit of results is
// finished or undone; then every temporary file and file kept aside of
// the run's files goes.
void recoverLeftRuns(Console& console)
{
    std::vector<std::string_view> names(std::begin(files::kRunResults), std::end(files::kRunResults));
    names.insert(names.end(), {files::kRunRecord, files::kBuildJournal, kProbeName});
    const JournalKind baseData = buildJournal();
    names.insert(names.end(), baseData.files.begin(), baseData.files.end());
    const std::vector<Recovered> recovered = recoverFolder({baseData, runRecordJournal()}, names);
    if (const std::string line = buildRecoveryLine(recovered[0]); !line.empty()) console.printLine(line);
    if (recovered[1] == Recovered::kFinished)
        console.printLine(
            "Die abgebrochene \x9A"
            "bergabe des letzten Laufs ist zu Ende gef\x81hrt.");
    if (recovered[1] == Recovered::kUndone)
        console.printLine(
            "Die abgebrochene \x9A"
            "bergabe des letzten Laufs ist r\x81"
            "ckg\x84ngig gemacht.");
}

int runSequence(Io& io, const std::vector<std::string>& arguments, RunTally* tallyOut)
{
    printBanner(io.console);
    const FolderLock lock;
    if (lock.busy()) {
        io.console.printEnding(utf8ToCp437("LOKATOR läuft bereits in diesem Ordner."));
        io.console.newLineEnding();
        throw RunEnd(kExitCheckFailed);
    }
    if (lock.error() != 0) {
        io.console.printEnding(utf8ToCp437("Der Ordner " + workingFolder() + " kann nicht gesperrt werden: ") +
                               errorText(errorCodeOf(lock.error())));
        io.console.newLineEnding();
        throw RunEnd(kExitRunError);
    }
    recoverLeftRuns(io.console);
    const RunOptions options = prepareCommandLine(io, arguments);
    if (options.drawMap) checkClock(io);
    // Every result is written beside the one it replaces: a folder that
    // takes no new file ends the run before any work.
    checkFolderTakesNewFiles("");
    MapFrame frame;
    if (options.createBaseData) {
        buildAllOrNothing([&] { buildBaseData(io); });
    }
    if (options.drawMap) drawMapFrame(io, frame, baseFile(io, files::kBorder));
    LookupOptions lookup = lookupOptions(options, frame);
    lookup.tableFile = baseFile(io, files::kPostalTable);
    // One generator for the run: the markers and the palette draw from it in turn.
    RandomNumbers random(io.clock);
    MapMarkers markers(io, options, frame, random);
    LookupCounters counters;
    LookupFiles files = lookupPostalCodes(io, lookup, options.drawMap ? &markers : nullptr, counters);
    endRun(io, options, random, counters, files, typedCommandTail(arguments));
    RunTally tally{counters.lineCount, counters.loggedCount, markers.outsideCount(), {}};
    if (2 * counters.loggedCount > counters.lineCount && looksLikeTableHeader(firstLineOf(options.listName)))
        tally.tableName = options.listName.shown();
    printClosingSummary(io.console, tally);
    if (tallyOut != nullptr) *tallyOut = tally;
    return kExitOk;
}

int runCommand(const std::vector<std::string>& arguments, Io& io, RunTally* tally)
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
    return runSequence(io, arguments, tally);
}

// The exit status of `run`, and of the ways it can end early.
int statusOf(Io& io, const std::function<int()>& run)
{
    try {
        return run();
    } catch (const RunEnd& end) {
        return end.status();
    } catch (const RunError& error) {
        io.console.printEnding(error.consoleText());
        io.console.newLineEnding();
        return error.exitStatus();
    } catch (const FileSystemError& error) {  // a refusal of the replacing writer's own
        io.console.printEnding(utf8ToCp437(error.what()));
        io.console.newLineEnding();
        return kExitRunError;
    }
}

}  // namespace

int runLokator(const std::vector<std::string>& arguments, Io& io, RunTally* tally)
{
    const int status = statusOf(io, [&] { return runCommand(arguments, io, tally); });
    // A run whose console text did not reach standard output has not gone
    // through, whatever way it ended.
    return statusOf(io, [&] {
        io.console.flush();
        return status;
    });
}

}  // namespace lokator
