/*
 * Answers the tests' questions about a POSIX host and sets up failures that are hard to meet
 * otherwise: a killed run, a broken pipe, a full disk. The two classes change state of the whole
 * process and restore it in their destructors.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include "host_test_support.h"

namespace lokator::test {

std::FILE* scratchStream() { return std::tmpfile(); }

bool endedWithoutDestructors(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // _exit skips destructors, atexit handlers and the flushing of stdio buffers, as a kill
        // would.
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return true;
}
bool readOnlyFoldersBind() { return ::geteuid() != 0; }
bool namesTellCaseApart() { return true; }
bool filesHaveModes() { return true; }
// The iterator's own descriptor is counted too, so compare two counts rather than trust one.
long openFiles() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }
bool environmentHoldsEmptyValues() { return true; }

PipeWithoutReader::PipeWithoutReader()
{
    int ends[2];
    if (::pipe(ends) != 0) return;
    ::close(ends[0]);
    file_ = ::fdopen(ends[1], "w");
    previous_ = std::signal(SIGPIPE, SIG_IGN);
}

PipeWithoutReader::~PipeWithoutReader()
{
    if (file_ == nullptr) return;
    std::signal(SIGPIPE, previous_);
    std::fclose(file_);
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    before_ = limit.rlim_cur;
    // Left at its default, SIGXFSZ would end the process; ignored, the write past the limit fails
    // with EFBIG.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit limit;
    if (active_ && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = before_;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (previous_ != nullptr) std::signal(SIGXFSZ, previous_);
}

}  // namespace lokator::test
