/*
 * Reads and writes whole buffers over plain descriptors: a call interrupted by a signal is made
 * again, any other failure throws IoError, and Writer gathers small pieces until flush() passes
 * them to writeAll().
 */
#include "descriptors.h"

#include <cerrno>
#include <new>

#include <unistd.h>

#include "errors.h"

namespace msort::detail {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

[[noreturn]] void throwIo(const std::string& what, int err) { throw IoError(what + ": " + std::strerror(err)); }

Fd::~Fd()
{
    if (fd_ >= 0) ::close(fd_);
}

Buffer allocate(std::size_t bytes)
{
    // malloc rather than new[]: the pages stay untouched (and cost nothing)
    // until used, and the records placed in them are implicitly created.
    auto* p = static_cast<char*>(std::malloc(bytes));
    if (p == nullptr) throw std::bad_alloc();
    return Buffer(p);
}

// May return fewer bytes than asked for; 0 for a count above 0 means the end of the input.
std::size_t readSome(int fd, char* dest, std::size_t count, const char* what)
{
    for (;;) {
        const ssize_t got = ::read(fd, dest, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throwIo(what, errno);
    }
}

void writeAll(int fd, const char* data, std::size_t count, const char* what)
{
    while (count > 0) {
        const ssize_t put = ::write(fd, data, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            throwIo(what, errno);
        }
        // A write may take only part of the bytes, so the loop goes on with the rest.
        data += put;
        count -= static_cast<std::size_t>(put);
    }
}

// The destructor does not do this: after the last put() the owner must call it, or the bytes still
// buffered are lost.
void Writer::flush()
{
    writeAll(fd_, buf_.get(), used_, what_);
    flushed_ += used_;
    used_ = 0;
}

}  // namespace msort::detail
