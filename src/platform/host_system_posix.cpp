#include "platform/host_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/run_error.h"

namespace lokator::host {

int openPath(const std::string& path, int flags, bool nonBlocking)
{
    return ::open(path.c_str(), flags | O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0), 0666);
}

std::FILE* openStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::int64_t readAt(int fd, char* data, std::size_t count, std::int64_t offset)
{
    return ::pread(fd, data, count, static_cast<off_t>(offset));
}

bool syncFile(int fd) { return ::fsync(fd) == 0; }

PathStatus pathStatus(const std::string& path, bool followLinks)
{
    struct stat st;
    if ((followLinks ? ::stat : ::lstat)(path.c_str(), &st) != 0) return {};
    return {true, S_ISREG(st.st_mode), S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size)};
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* handle = ::opendir(folder.empty() ? "." : folder.c_str());
    if (handle == nullptr) return names;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(handle);
    return names;
}

bool renamePath(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
bool removePath(const std::string& path) { return ::unlink(path.c_str()) == 0; }
bool linkPath(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()) == 0; }

std::string currentFolder()
{
    std::string here(PATH_MAX, '\0');
    if (::getcwd(here.data(), here.size()) == nullptr) return {};
    here.resize(here.find('\0'));
    return here;
}

std::string programPath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n <= 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

std::string canonicalPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool isSeparator(char c) { return c == '/'; }

std::string foldedFileName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}
const char* const kInstalledData = "/../share/lokator/";
const int kErrorHeldOpen = -1;
const char* nullDevice() { return "/dev/null"; }

void setEnvironment(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }
void removeEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

std::tm localTime(std::time_t seconds)
{
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}

NewFolder makeTemporaryFolder(const std::string& name)
{
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + name + ".XXXXXX";
    const bool made = ::mkdtemp(pattern.data()) != nullptr;
    return {made, pattern};
}

bool WorkingFolderChange::enter(const std::string& folder)
{
    before_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return before_ >= 0 && ::chdir(folder.c_str()) == 0;
}

void WorkingFolderChange::back() noexcept
{
    if (before_ < 0) return;
    [[maybe_unused]] const int back = ::fchdir(before_);
    ::close(before_);
    before_ = -1;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::vector<std::string> startProgram(int argc, char** argv)
{
    // A closed standard stream would be taken by the first file the run
    // opens, which would then get console text. /dev/null opened the wrong
    // way round holds the place and lets every use fail, as on the closed
    // stream.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // A pipe without a reader shows as a write error, so that the run can end
    // in order (create puts back what it moved aside); then it ends the way
    // SIGPIPE ends other programs (endProgram).
    std::signal(SIGPIPE, SIG_IGN);
    // A file that reaches the size limit is a full disk: the write fails and
    // the run ends with its message, where the signal would kill it without
    // a word and with the other files' lines still in their buffers.
    std::signal(SIGXFSZ, SIG_IGN);
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::vector<std::string> toolArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

int writeErrorOf(int err) { return err; }
bool isTerminal(int fd) { return ::isatty(fd) != 0; }

static_assert(kExitOutputClosed == 128 + SIGPIPE);

int endProgram(int status)
{
    if (status == kExitOutputClosed) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    return status;
}

}  // namespace lokator::host
