#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "host.h"

namespace msort::detail {

const char* const kDefaultTempDirText = "$TMPDIR, else /tmp";

std::string defaultTempDir()
{
    const char* env = std::getenv("TMPDIR");
    return env != nullptr && *env != '\0' ? std::string(env) : std::string("/tmp");
}

int anonymousFile(const std::string& dir)
{
    // A file without a name, which nothing can leave behind, not even a
    // kill; where the file system makes none, one whose name goes at once.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    for (unsigned attempt = 0; fd < 0 && errno != EMFILE && errno != ENOSPC && attempt < 100; ++attempt) {
        std::string path = dir;
        if (path.back() != '/') path += '/';
        path += "msort." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) ::unlink(path.c_str());
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

std::int64_t readAt(int fd, char* dest, std::size_t count, std::uint64_t offset)
{
    return ::pread(fd, dest, count, static_cast<off_t>(offset));
}

void discardRange(int fd, std::uint64_t begin, std::uint64_t length)
{
#ifdef FALLOC_FL_PUNCH_HOLE
    // Best effort: a file system without holes keeps the space until exit.
    (void)::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(begin),
                      static_cast<off_t>(length));
#else
    (void)fd, (void)begin, (void)length;
#endif
}

Buffer allocateRunBuffer(std::size_t bytes)
{
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes < 2 * kHugePage) return allocate(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    auto* p = static_cast<char*>(std::aligned_alloc(kHugePage, rounded));
    if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    (void)::madvise(p, bytes, MADV_HUGEPAGE);  // only a hint
#endif
    return Buffer(p);
}

void binaryStandardStreams() {}

}  // namespace msort::detail
