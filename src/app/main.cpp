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
    lokator::Io io{console, channels, shell};
    try {
        return lokator::runLokator(arguments, io);
    } catch (const std::exception& e) {
        console.flush();
        std::fprintf(stderr, "lokator: %s\n", e.what());
        return lokator::kExitRunError;
    }
}
