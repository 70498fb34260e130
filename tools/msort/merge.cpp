#include "merge.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "host.h"
#include "record_sort.h"

namespace msort::detail {

namespace {

// Larger merge buffers than this save no measurable time.
constexpr std::size_t kMaxMergeBuffer = std::size_t{4} << 20;

class RunCursor {
public:
    // `lineEnd` is the byte that ends each line of the run.
    RunCursor(int fd, const Run& run, char lineEnd, std::size_t bufSize, std::size_t index)
        : fd_(fd),
          pos_(run.begin),
          end_(run.end),
          lineEnd_(lineEnd),
          buf_(allocate(bufSize)),
          cap_(bufSize),
          index_(index)
    {
    }

    // Moves to the next line; false at the end of the run.
    bool advance()
    {
        for (;;) {
            char* const data = buf_.get();
            if (const void* nl = std::memchr(data + head_, lineEnd_, tail_ - head_)) {
                const auto len = static_cast<std::size_t>(static_cast<const char*>(nl) - (data + head_));
                line_ = {data + head_, len};
                key_ = keyAt(line_.data(), len, 0);
                head_ += len + 1;
                return true;
            }
            if (pos_ == end_) {
                if (head_ != tail_) throw IoError("temporary file is damaged: a run does not end with a line end");
                return false;
            }
            const std::size_t rest = tail_ - head_;
            if (rest == cap_) {
                Buffer bigger = allocate(cap_ * 2);
                std::memcpy(bigger.get(), data + head_, rest);
                buf_ = std::move(bigger);
                cap_ *= 2;
            } else {
                std::memmove(data, data + head_, rest);
            }
            head_ = 0;
            tail_ = rest;
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(cap_ - tail_, end_ - pos_));
            std::int64_t got;
            do got = readAt(fd_, buf_.get() + tail_, want, pos_);
            while (got < 0 && errno == EINTR);
            if (got < 0) throwIo("cannot read temporary file", errno);
            if (got == 0) throw IoError("temporary file is damaged: it ended early");
            pos_ += static_cast<std::uint64_t>(got);
            tail_ += static_cast<std::size_t>(got);
        }
    }

    std::string_view line() const { return line_; }

    // Lines that compare equal leave in run order, runs being in input order.
    friend bool operator<(const RunCursor& a, const RunCursor& b)
    {
        if (a.key_ != b.key_) return a.key_ < b.key_;
        const int c = compareLines(a.line_, b.line_);
        return c != 0 ? c < 0 : a.index_ < b.index_;
    }

private:
    int fd_;
    std::uint64_t pos_;
    std::uint64_t end_;
    char lineEnd_;
    Buffer buf_;
    std::size_t cap_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    std::string_view line_;
    std::uint64_t key_ = 0;
    std::size_t index_;
};

}  // namespace

Writer& RunFile::writer()
{
    if (!writer_) {
        const int fd = anonymousFile(dir_);
        if (fd < 0) throwIo("cannot create a temporary file in " + quoted(dir_), errno);
        fd_ = std::make_unique<Fd>(fd);
        writer_ = std::make_unique<Writer>(fd, ioBuffer_, "cannot write temporary file");
    }
    return *writer_;
}

void RunFile::discard(const Run& run) { discardRange(fd(), run.begin, run.end - run.begin); }

void merge(int fd, const Run* runs, std::size_t count, char runEnd, std::size_t budget, Writer& out,
           std::string_view lineEnd)
{
    const std::size_t bufSize = std::clamp(budget / (count + 1), kMinIoBuffer, kMaxMergeBuffer);
    std::vector<std::unique_ptr<RunCursor>> cursors;
    std::vector<RunCursor*> heap;
    cursors.reserve(count);
    heap.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        cursors.push_back(std::make_unique<RunCursor>(fd, runs[i], runEnd, bufSize, i));
        if (cursors.back()->advance()) heap.push_back(cursors.back().get());
    }
    const auto after = [](const RunCursor* a, const RunCursor* b) { return *b < *a; };
    std::make_heap(heap.begin(), heap.end(), after);
    const auto siftDown = [&] {
        const std::size_t n = heap.size();
        std::size_t i = 0;
        RunCursor* const moving = heap[0];
        for (;;) {
            std::size_t child = 2 * i + 1;
            if (child >= n) break;
            if (child + 1 < n && *heap[child + 1] < *heap[child]) ++child;
            if (!(*heap[child] < *moving)) break;
            heap[i] = heap[child];
            i = child;
        }
        heap[i] = moving;
    };
    while (!heap.empty()) {
        RunCursor* top = heap[0];
        const std::string_view line = top->line();
        out.put(line.data(), line.size());
        out.put(lineEnd.data(), lineEnd.size());
        if (!top->advance()) {
            heap[0] = heap.back();
            heap.pop_back();
            if (heap.empty()) break;
        }
        siftDown();
    }
}

}  // namespace msort::detail
