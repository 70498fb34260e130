// lokator-daten: base data from a newer GeoNames export; see usageText().

#include <clocale>
#include <exception>
#include <string>
#include <vector>

#include "daten.h"
#include "platform/cp437.h"
#include "platform/host_system.h"
#include "platform/interruption.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "platform/transaction.h"

namespace {

int run(lokator::Console& console, const std::vector<std::string>& arguments)
{
    lokator::SystemShell shell;
    lokator::GraphicsScreen screen;
    lokator::SystemClock clock;
    lokator::Io io{console, shell, screen, clock};
    try {
        const daten::Options options = daten::parseOptions(arguments);
        if (options.help) {
            const std::string text = daten::usageText();
            for (std::size_t from = 0; from < text.size();) {
                const std::size_t end = text.find('\n', from);
                console.printLine(lokator::utf8ToCp437(text.substr(from, end - from)));
                from = end + 1;
            }
            return daten::kExitOk;
        }
        if (options.version) {
            console.printLine("lokator-daten " LOKATOR_VERSION);
            return daten::kExitOk;
        }
        return daten::runDaten(options, io);
    } catch (const daten::UsageError& error) {
        console.printEnding(lokator::utf8ToCp437(std::string("lokator-daten: ") + error.what()));
        console.newLineEnding();
        console.printEnding(lokator::utf8ToCp437("\"lokator-daten --help\" zeigt den Aufruf."));
        console.newLineEnding();
        return daten::kExitNotUsable;
    } catch (const lokator::RunEnd& end) {
        return end.status();
    } catch (const lokator::RunError& error) {  // create ended early; its message says where
        console.printEnding(error.consoleText());
        console.newLineEnding();
        return daten::kExitFileError;
    } catch (const lokator::FileSystemError& error) {
        console.printEnding(lokator::utf8ToCp437(std::string("lokator-daten: ") + error.what()));
        console.newLineEnding();
        return daten::kExitFileError;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams held open, the arguments in UTF-8, a pipe without
    // a reader a write error and no signal, as lokator's own run of create
    // has them (platform/host_system.h).
    const std::vector<std::string> arguments = lokator::host::startProgram(argc, argv);
    // No byte of a file or of the console may depend on the locale.
    std::setlocale(LC_ALL, "");
    // SIGINT, SIGTERM and SIGHUP take the unfinished files with them and
    // leave the base data of before.
    lokator::undoOnInterruption();
    lokator::Console console(stdout, stderr, lokator::host::isTerminal(1), lokator::host::isTerminal(2));
    int status = daten::kExitFileError;
    try {
        status = run(console, arguments);
        console.flush();
    } catch (const lokator::RunEnd& end) {
        status = end.status();
    } catch (const std::exception& e) {
        console.printEnding(lokator::utf8ToCp437(std::string("lokator-daten: ") + e.what()));
        console.newLineEnding();
    }
    return status;
}
