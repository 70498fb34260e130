#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace seite {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error)
{
    throw FileError("cannot " + what + " " + path + ": " + std::strerror(error));
}

std::string temporaryPattern(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// mkstemp makes the file private; a page is meant to be read by others.
mode_t sharedMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFiles::~OutputFiles()
{
    for (const Staged& file : staged_) ::unlink(file.temporary.c_str());
}

void OutputFiles::stage(const std::string& path, std::string_view bytes)
{
    std::string temporary = temporaryPattern(path);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) fail("create a file beside", path, errno);
    staged_.push_back({temporary, path});
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail("write", path, error);
        }
        done += static_cast<std::size_t>(n);
    }
    // On disk before the rename, so that a crash leaves the old file or the
    // whole new one.
    if (::fchmod(fd, sharedMode()) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail("write", path, error);
    }
    if (::close(fd) != 0) fail("write", path, errno);
}

void OutputFiles::commit()
{
    while (!staged_.empty()) {
        const Staged file = staged_.front();
        if (::rename(file.temporary.c_str(), file.final.c_str()) != 0) fail("rename into", file.final, errno);
        staged_.erase(staged_.begin());
    }
}

ReadResult readWholeFile(const std::string& path)
{
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        fail("read", path, errno);
    }
    result.found = true;
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail("read", path, error);
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

}  // namespace seite
