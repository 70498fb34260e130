/*
 * Reads a file whole into memory, up to a limit. A missing, irregular or oversized file comes back
 * as flags in the result for the caller to check; other failures to open or read throw FileError.
 */
#include "places/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/error_text.h"
#include "platform/host_system.h"

namespace seite {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what, int error)
{
    throw FileError(path + " kann nicht " + what + " werden: " + tools::errorText(error));
}

}  // namespace

ReadResult readWholeFile(const std::string& path, std::uint64_t maxBytes)
{
    ReadResult result;
    // Without blocking: a FIFO would otherwise wait here for a writer.
    const int fd = lokator::host::openPath(path, O_RDONLY, true);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        fail(path, "gelesen", errno);
    }
    result.found = true;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Kept before close(), which may overwrite errno.
        const int error = errno;
        ::close(fd);
        fail(path, "gelesen", error);
    }
    result.regular = S_ISREG(st.st_mode);
    result.size = static_cast<std::uint64_t>(st.st_size);
    result.tooLarge = result.regular && result.size > maxBytes;
    if (!result.regular || result.tooLarge) {
        ::close(fd);
        return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(result.size));
    char buffer[1 << 16];
    // Reads to the end of the file, not to the size fstat() told, so `size` and the length of
    // `bytes` can differ when the file changes meanwhile.
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail(path, "gelesen", error);
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the limit as well.
        if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            result.tooLarge = true;
            // The bytes seen so far with this last chunk, which need not be the file's full size.
            result.size = result.bytes.size() + static_cast<std::size_t>(n);
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

}  // namespace seite
