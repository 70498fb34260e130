#include <unistd.h>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/io.h"
#include "platform/run_error.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    lokator::Console console(stdout, stderr, ::isatty(STDOUT_FILENO) != 0);
    lokator::Channels channels;
    lokator::SystemShell shell;
    lokator::GraphicsScreen screen;
    try {
        lokator::SystemClock clock;
        lokator::Io io{console, channels, shell, screen, clock};
        return lokator::runLokator(arguments, io);
    } catch (const lokator::RunError& error) {  // a LOKATOR_TIME that is no time of day
        console.printEnding(error.consoleText());
        console.newLineEnding();
        console.flush();
        return error.exitStatus();
    } catch (const std::exception& e) {
        console.flush();
        std::fprintf(stderr, "lokator: %s\n", e.what());
        return lokator::kExitRunError;
    }
}
