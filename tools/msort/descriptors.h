#pragma once
// Descriptors, buffers and buffered writing, shared by the sorter and the
// merge. Internal to msort.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace msort::detail {

// Smallest read or write buffer worth a system call.
constexpr std::size_t kMinIoBuffer = 4096;
// Larger buffers than this save no measurable time.
constexpr std::size_t kMaxIoBuffer = std::size_t{1} << 20;

// A name or value inside a message.
std::string quoted(std::string_view text);

// Throws IoError: `what` and the text of `err`.
[[noreturn]] void throwIo(const std::string& what, int err);

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }

private:
    int fd_;
};

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

Buffer allocate(std::size_t bytes);

// The run buffer is read at random while sorting and writing; huge pages
// spare most of the TLB misses and page faults that costs.
Buffer allocateRunBuffer(std::size_t bytes);

std::size_t readSome(int fd, char* dest, std::size_t count, const char* what);
void writeAll(int fd, const char* data, std::size_t count, const char* what);

class Writer {
public:
    Writer(int fd, std::size_t capacity, const char* what)
        : fd_(fd), what_(what), buf_(allocate(capacity)), capacity_(capacity)
    {
    }

    void put(const char* data, std::size_t count)
    {
        if (count > capacity_ - used_) {
            flush();
            if (count >= capacity_) {
                writeAll(fd_, data, count, what_);
                flushed_ += count;
                return;
            }
        }
        std::memcpy(buf_.get() + used_, data, count);
        used_ += count;
    }

    void flush();

    // Bytes handed to put() so far: the file offset of the next one.
    std::uint64_t offset() const { return flushed_ + used_; }

private:
    int fd_;
    const char* what_;
    Buffer buf_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
};

}  // namespace msort::detail
