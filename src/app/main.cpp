#include <clocale>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/cp437.h"
#include "platform/host_system.h"
#include "platform/interruption.h"
#include "platform/io.h"
#include "platform/run_error.h"

namespace {

int run(const std::vector<std::string>& arguments)
{
    lokator::Console console(stdout, stderr, lokator::host::isTerminal(1), lokator::host::isTerminal(2));
    try {
        // The screen's memory too is asked for where running out of it is said.
        lokator::SystemShell shell;
        lokator::GraphicsScreen screen;
        lokator::SystemClock clock;
        lokator::Io io{console, shell, screen, clock};
        return lokator::runLokator(arguments, io);
    } catch (const lokator::RunError& error) {  // a LOKATOR_TIME that is no time of day
        console.printEnding(error.consoleText());
        console.newLineEnding();
        return error.exitStatus();
    } catch (const std::bad_alloc&) {
        console.printEnding(lokator::utf8ToCp437(lokator::kOutOfMemory));
        console.newLineEnding();
        return lokator::kExitRunError;
    } catch (const std::exception& e) {
        console.printEnding(lokator::utf8ToCp437(std::string("lokator: ") + e.what()));
        console.newLineEnding();
        return lokator::kExitRunError;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The standard streams held open, the arguments in UTF-8, a pipe without
    // a reader a write error and no signal (platform/host_system.h).
    const std::vector<std::string> arguments = lokator::host::startProgram(argc, argv);
    // Taken as command-line programs take it, and so that every code path
    // runs under the user's locale where a test can see it: no file or
    // console byte may depend on it (the number forms and the reading of
    // numbers use std::to_chars and std::from_chars, which ignore it).
    std::setlocale(LC_ALL, "");
    // SIGINT, SIGTERM and SIGHUP end a run the way an error does: what it
    // wrote under temporary names goes, what `create` moved aside comes back.
    lokator::undoOnInterruption();
    return lokator::host::endProgram(run(arguments));
}
