#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/cp437.h"
#include "platform/interruption.h"
#include "platform/io.h"
#include "platform/run_error.h"

namespace {

// A closed standard stream would be taken by the first file the run opens,
// which would then get console text. /dev/null opened the wrong way round
// holds the place and lets every use fail, as on the closed stream.
void holdClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
}

int run(const std::vector<std::string>& arguments)
{
    lokator::Console console(stdout, stderr, ::isatty(STDOUT_FILENO) != 0, ::isatty(STDERR_FILENO) != 0);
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

static_assert(lokator::kExitOutputClosed == 128 + SIGPIPE);

int main(int argc, char** argv)
{
    holdClosedStandardStreams();
    // Taken as command-line programs take it, and so that every code path
    // runs under the user's locale where a test can see it: no file or
    // console byte may depend on it (the number forms and the reading of
    // numbers use std::to_chars and std::from_chars, which ignore it).
    std::setlocale(LC_ALL, "");
    // A pipe without a reader shows as a write error, so that the run can end
    // in order (create puts back what it moved aside); then it ends the way
    // SIGPIPE ends other programs.
    std::signal(SIGPIPE, SIG_IGN);
    // A file that reaches the size limit is a full disk: the write fails and
    // the run ends with its message, where the signal would kill it without
    // a word and with the other files' lines still in their buffers.
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGINT, SIGTERM and SIGHUP end a run the way an error does: what it
    // wrote under temporary names goes, what `create` moved aside comes back.
    lokator::undoOnInterruption();
    const int status = run(std::vector<std::string>(argv + 1, argv + argc));
    if (status == lokator::kExitOutputClosed) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    return status;
}
