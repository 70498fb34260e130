#include "app/run.h"

#include "app/command_line.h"
#include "app/run_options.h"
#include "builder/border_outline.h"
#include "builder/centres.h"
#include "builder/federal_states.h"
#include "builder/raw_import.h"
#include "lookup/lookup.h"
#include "map/map_frame.h"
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
    if (!fileHasContent(options.inputFileName)) {
        io.console.printEnding("Datei " + options.inputFileName + " existiert nicht!");
        io.console.newLineEnding();
        throw RunEnd(kExitCheckFailed);
    }
    options.fieldSeparator = ";";
    options.pi = 3.141593f;
    return options;
}

void endRun(Io& io, const RunOptions& options, const LookupCounters& counters)
{
    io.channels.close(1);
    if (options.drawMap != 1) {
        io.console.print(plainNumber(counters.writtenCount) + " PLZ ausgegeben.");
        io.console.newLine();
    }
    io.channels.closeAll();
    io.console.flush();
}

int runSequence(Io& io, const std::vector<std::string>& arguments)
{
    const RunOptions options = prepareCommandLine(io, arguments);
    MapFrame frame;
    if (options.createBaseData != 0) {
        importRawPostalData(io, options);
        assignFederalStates(io, options);
        computePostalCodeCentres(io, options);
        buildBorderOutline(io, frame);
    }
    if (options.drawMap == 1) drawMapFrame(io, options, frame);
    LookupCounters counters;
    lookupPostalCodes(io, options, frame, counters);
    endRun(io, options, counters);
    return kExitOk;
}

}  // namespace

int runLokator(const std::vector<std::string>& arguments, Io& io)
{
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        for (const auto& line : usageText()) io.console.printLine(line);
        io.console.flush();
        return kExitOk;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        io.console.printLine("lokator " LOKATOR_VERSION);
        io.console.flush();
        return kExitOk;
    }
    try {
        return runSequence(io, arguments);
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

}  // namespace lokator
