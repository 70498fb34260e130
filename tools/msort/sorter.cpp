#include "sorter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

namespace msort {

// ---------------------------------------------------------------- options

namespace {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::size_t parseFanIn(std::string_view text)
{
    std::size_t value = 0;
    bool ok = !text.empty();
    for (char c : text) {
        if (c < '0' || c > '9' || value > 1'000'000) {
            ok = false;
            break;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!ok || value < 2) throw UsageError("invalid merge fan-in " + quoted(text) + " (a whole number of at least 2)");
    return value;
}

std::string checkedDir(std::string_view text)
{
    if (text.empty()) throw UsageError("the temporary directory must not be empty");
    return std::string(text);
}

}  // namespace

std::size_t parseSize(std::string_view text)
{
    const auto invalid = [&] {
        return UsageError("invalid buffer size " + quoted(text) + " (bytes, or a number with suffix K, M or G)");
    };
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) throw invalid();
    unsigned shift = 0;
    if (digits + 1 == text.size()) {
        switch (text.back()) {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        default:
            throw invalid();
        }
    } else if (digits != text.size()) {
        throw invalid();
    }
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const auto d = static_cast<std::size_t>(text[i] - '0');
        if (value > (kMax - d) / 10) throw UsageError("buffer size " + quoted(text) + " is too large");
        value = value * 10 + d;
    }
    if (value > (kMax >> shift)) throw UsageError("buffer size " + quoted(text) + " is too large");
    value <<= shift;
    if (value == 0) throw invalid();
    return value;
}

std::string usageText()
{
    return "Usage: msort [OPTION]...\n"
           "Sort the lines of standard input by their bytes and write them to standard\n"
           "output, each ended with CR LF.\n"
           "\n"
           "The first line end of the input decides what a line is. If it is a CR, every\n"
           "line ends at a CR, and a LF right after that CR belongs to the line end; any\n"
           "other LF is part of the line. If it is a LF, every line ends at a LF, and a CR\n"
           "right before that LF belongs to the line end; any other CR is part of the\n"
           "line. A last line without a line end is a line too.\n"
           "\n"
           "  -S, --buffer-size=SIZE         most memory to sort in, taken as the input\n"
           "                                 needs it: bytes, or with suffix K, M or G\n"
           "                                 (default 256M); larger input is sorted in\n"
           "                                 runs on disk and merged\n"
           "  -T, --temporary-directory=DIR  where the runs go (default $TMPDIR, else /tmp)\n"
           "      --merge-fan-in=N           runs merged at once (at least 2, default 64)\n"
           "  -h, --help                     show this help and exit\n"
           "\n"
           "Exit status: 0 on success, 2 on a bad command line or any read or write error.\n";
}

Invocation parseOptions(int argc, const char* const argv[])
{
    Invocation result;
    Options& options = result.options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-')
            throw UsageError("unexpected argument " + quoted(arg) + " (input is read from standard input)");
        if (arg == "--") {
            if (i + 1 < argc)
                throw UsageError("unexpected argument " + quoted(argv[i + 1]) + " (input is read from standard input)");
            break;
        }
        if (arg.starts_with("--")) {
            std::string_view name = arg.substr(2);
            std::string_view value;
            bool hasValue = false;
            if (const auto eq = name.find('='); eq != std::string_view::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasValue = true;
            }
            const auto takeValue = [&]() -> std::string_view {
                if (!hasValue) {
                    if (i + 1 >= argc) throw UsageError("option " + quoted(arg) + " requires an argument");
                    value = argv[++i];
                }
                return value;
            };
            if (name == "help" && !hasValue)
                result.command = Command::Help;
            else if (name == "buffer-size")
                options.budgetBytes = parseSize(takeValue());
            else if (name == "temporary-directory")
                options.tempDir = checkedDir(takeValue());
            else if (name == "merge-fan-in")
                options.maxFanIn = parseFanIn(takeValue());
            else
                throw UsageError("unrecognized option " + quoted(arg));
            continue;
        }
        // Bundled short options; -S and -T take the rest of the word or the next argument.
        for (std::size_t j = 1; j < arg.size(); ++j) {
            const char c = arg[j];
            if (c == 'h') {
                result.command = Command::Help;
                continue;
            }
            if (c != 'S' && c != 'T') throw UsageError("invalid option -- " + quoted(std::string_view(&c, 1)));
            std::string_view value = arg.substr(j + 1);
            if (value.empty()) {
                if (i + 1 >= argc)
                    throw UsageError("option requires an argument -- " + quoted(std::string_view(&c, 1)));
                value = argv[++i];
            }
            if (c == 'S')
                options.budgetBytes = parseSize(value);
            else
                options.tempDir = checkedDir(value);
            break;
        }
    }
    return result;
}

// ---------------------------------------------------------------- sorting

namespace {

// Below this a run buffer cannot hold a useful number of lines; the budget is
// raised to it silently.
constexpr std::size_t kMinRunBuffer = 64;
// The run buffer starts out this large and doubles as the input needs, up to
// the budget: a small input takes little memory, whatever the budget.
constexpr std::size_t kFirstRunBuffer = std::size_t{1} << 20;
// Record offsets and lengths are 32 bits to keep a record at 16 bytes.
constexpr std::size_t kMaxRunBuffer = std::size_t{1} << 32;
// Smallest read or write buffer worth a system call.
constexpr std::size_t kMinIoBuffer = 4096;
// Larger buffers than these save no measurable time.
constexpr std::size_t kMaxIoBuffer = std::size_t{1} << 20;
constexpr std::size_t kMaxMergeBuffer = std::size_t{4} << 20;
// Below this many records a comparison sort beats radix passes.
constexpr std::size_t kRadixThreshold = 512;
// Lines touched in sorted order are spread over the whole buffer: asking for
// them this many records early keeps several cache misses in flight.
constexpr std::size_t kPrefetchAhead = 16;

[[noreturn]] void throwIo(const std::string& what, int err) { throw IoError(what + ": " + std::strerror(err)); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

Buffer allocate(std::size_t bytes)
{
    // malloc rather than new[]: the pages stay untouched (and cost nothing)
    // until used, and the records placed in them are implicitly created.
    auto* p = static_cast<char*>(std::malloc(bytes));
    if (p == nullptr) throw std::bad_alloc();
    return Buffer(p);
}

// The run buffer is read at random while sorting and writing; huge pages
// spare most of the TLB misses and page faults that costs.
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
        data += put;
        count -= static_cast<std::size_t>(put);
    }
}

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

    void flush()
    {
        writeAll(fd_, buf_.get(), used_, what_);
        flushed_ += used_;
        used_ = 0;
    }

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

constexpr std::string_view kOutputEnd = "\r\n";

// First eight bytes from `depth` on, big-endian, zero-padded past the end, so
// that comparing keys compares those bytes as unsigned.
inline std::uint64_t keyAt(const char* line, std::size_t len, std::size_t depth)
{
    if (len >= depth + 8) {
        std::uint64_t v;
        std::memcpy(&v, line + depth, 8);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        return v;
    }
    std::uint64_t v = 0;
    for (std::size_t i = depth; i < depth + 8; ++i) v = (v << 8) | (i < len ? static_cast<unsigned char>(line[i]) : 0u);
    return v;
}

inline int compareLines(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

struct Rec {
    std::uint64_t key;
    std::uint32_t off;
    std::uint32_t len;
};
static_assert(sizeof(Rec) == 16);

// Stable LSD radix sort on the key; bytes that are the same in every record
// cost no pass.
void radixSortByKey(Rec* recs, std::size_t n, Rec* scratch)
{
    std::size_t counts[8][256] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = recs[i].key;
        for (unsigned b = 0; b < 8; ++b) ++counts[b][(k >> (8 * b)) & 0xff];
    }
    Rec* src = recs;
    Rec* dst = scratch;
    for (unsigned b = 0; b < 8; ++b) {
        std::size_t* count = counts[b];
        const unsigned shift = 8 * b;
        if (count[(src[0].key >> shift) & 0xff] == n) continue;
        std::size_t sum = 0;
        for (unsigned v = 0; v < 256; ++v) sum += std::exchange(count[v], sum);
        for (std::size_t i = 0; i < n; ++i) {
            const Rec r = src[i];
            dst[count[(r.key >> shift) & 0xff]++] = r;
        }
        std::swap(src, dst);
    }
    if (src != recs) std::copy(src, src + n, recs);
}

// Sorts records of lines in `base` eight bytes at a time: by the key at the
// current depth, then each group of equal keys by the next eight bytes. Ties
// between equal lines go by offset, that is by input order, as long as the
// records come in input order.
void sortRecords(const char* base, Rec* recs, std::size_t n, Rec* scratch)
{
    struct Task {
        Rec* recs;
        std::size_t n;
        std::size_t depth;
    };
    std::vector<Task> todo;
    if (n > 1) todo.push_back({recs, n, 0});
    while (!todo.empty()) {
        const Task task = todo.back();
        todo.pop_back();
        Rec* const r = task.recs;
        const std::size_t depth = task.depth;
        for (std::size_t i = 0; i < task.n; ++i) {
            if (i + kPrefetchAhead < task.n) __builtin_prefetch(base + r[i + kPrefetchAhead].off + depth);
            r[i].key = keyAt(base + r[i].off, r[i].len, depth);
        }
        if (task.n >= kRadixThreshold) {
            radixSortByKey(r, task.n, scratch);
        } else {
            std::sort(r, r + task.n,
                      [](const Rec& a, const Rec& b) { return a.key < b.key || (a.key == b.key && a.off < b.off); });
        }
        const std::size_t next = depth + 8;
        for (std::size_t i = 0; i < task.n;) {
            std::size_t j = i + 1;
            while (j < task.n && r[j].key == r[i].key) ++j;
            if (j - i > 1) {
                // A line ending within these eight bytes is a prefix of every
                // longer line in the group: those come first, shorter first.
                std::size_t first = i;
                if (std::any_of(r + i, r + j, [&](const Rec& x) { return x.len <= next; })) {
                    const auto rank = [next](const Rec& x) { return std::min<std::size_t>(x.len, next + 1); };
                    std::sort(r + i, r + j, [&](const Rec& a, const Rec& b) {
                        return rank(a) < rank(b) || (rank(a) == rank(b) && a.off < b.off);
                    });
                    while (first < j && r[first].len <= next) ++first;
                }
                if (j - first > 1) todo.push_back({r + first, j - first, next});
            }
            i = j;
        }
    }
}

// ---------------------------------------------------------------- runs

struct Run {
    std::uint64_t begin;
    std::uint64_t end;
};

// All runs live in one temporary file, unlinked as soon as it is created:
// its space goes back when the descriptor closes, on any exit path, and the
// number of runs is not bounded by the descriptors a process may open.
class RunFile {
public:
    RunFile(std::string dir, std::size_t ioBuffer) : dir_(std::move(dir)), ioBuffer_(ioBuffer) {}

    Writer& writer()
    {
        if (!writer_) {
            std::string path = dir_;
            if (path.back() != '/') path += '/';
            path += "msort.XXXXXX";
            const int fd = ::mkstemp(path.data());
            if (fd < 0) throwIo("cannot create a temporary file in " + quoted(dir_), errno);
            ::unlink(path.c_str());
            fd_ = std::make_unique<Fd>(fd);
            writer_ = std::make_unique<Writer>(fd, ioBuffer_, "cannot write temporary file");
        }
        return *writer_;
    }

    int fd() const { return fd_->get(); }

    // Gives back the space of runs that have been merged into another.
    void discard(const Run& run)
    {
#ifdef FALLOC_FL_PUNCH_HOLE
        // Best effort: a file system without holes keeps the space until exit.
        (void)::fallocate(fd(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(run.begin),
                          static_cast<off_t>(run.end - run.begin));
#else
        (void)run;
#endif
    }

private:
    std::string dir_;
    std::size_t ioBuffer_;
    std::unique_ptr<Fd> fd_;
    std::unique_ptr<Writer> writer_;
};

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
            ssize_t got;
            do got = ::pread(fd_, buf_.get() + tail_, want, static_cast<off_t>(pos_));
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

// Runs end each line with `runEnd`; `out` gets each line followed by `lineEnd`.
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

// ---------------------------------------------------------------- driver

std::string defaultTempDir()
{
    const char* env = std::getenv("TMPDIR");
    return env != nullptr && *env != '\0' ? std::string(env) : std::string("/tmp");
}

// Collects lines in one buffer: their bytes grow from the front, their
// records from the back, and the gap left between must hold the radix sort's
// scratch copy of the records. A full buffer is sorted and written as a run.
class Sorter {
public:
    Sorter(int inFd, int outFd, const Options& options)
        : inFd_(inFd),
          outFd_(outFd),
          budget_(std::max(options.budgetBytes, kMinRunBuffer)),
          ioBuffer_(std::clamp(budget_ / 16, kMinIoBuffer, kMaxIoBuffer)),
          // Every run being merged needs a read buffer out of the budget.
          fanIn_(std::max<std::size_t>(2, std::min(options.maxFanIn, budget_ / kMinIoBuffer))),
          runFile_(options.tempDir.empty() ? defaultTempDir() : options.tempDir, ioBuffer_)
    {
        capacity_ = std::min(normalCapacity(), kFirstRunBuffer);
        buf_ = allocate(capacity_);
    }

    Stats run()
    {
        readAll();
        if (stats_.runs == 0) {
            Writer out(outFd_, ioBuffer_, "cannot write standard output");
            writeSorted(out, kOutputEnd);
            out.flush();
            return stats_;
        }
        if (count_ > 0) spill();
        runFile_.writer().flush();
        buf_.reset();  // the merge buffers take the budget now
        mergeRuns();
        return stats_;
    }

private:
    // Runs are written only once the line end is known: a line is recorded
    // without one only when it is the last, and then it is also the only one.
    enum class LineEnd { Unknown, Cr, Lf };

    static constexpr std::size_t kRecCost = 2 * sizeof(Rec);  // record + scratch
    static constexpr std::size_t kSlack = alignof(Rec);       // scratch alignment

    // What the buffer may grow to before it is written as a run.
    std::size_t normalCapacity() const { return std::min(budget_, kMaxRunBuffer) / alignof(Rec) * alignof(Rec); }

    // Moves the unrecorded rest to the front when nothing is recorded, and the
    // records to the new back. The lines are copied, although realloc could
    // move their pages instead: moved to an address of its choosing, a huge
    // page is broken up, and sorting in small pages takes longer than the copy.
    void resize(std::size_t capacity)
    {
        capacity = capacity / alignof(Rec) * alignof(Rec);
        if (count_ == 0 && parsed_ > 0) {
            std::memmove(buf_.get(), buf_.get() + parsed_, dataEnd_ - parsed_);
            dataEnd_ -= parsed_;
            parsed_ = 0;
        }
        if (capacity == capacity_) return;
        const std::size_t recBytes = count_ * sizeof(Rec);
        Buffer next = allocateRunBuffer(capacity);
        std::memcpy(next.get(), buf_.get(), dataEnd_);
        std::memcpy(next.get() + capacity - recBytes, buf_.get() + capacity_ - recBytes, recBytes);
        buf_ = std::move(next);
        capacity_ = capacity;
    }

    Rec* recsEnd() const { return reinterpret_cast<Rec*>(buf_.get() + capacity_); }

    bool roomForRecord() const { return dataEnd_ + kRecCost * (count_ + 1) + kSlack <= capacity_; }

    void addRecord(std::size_t begin, std::size_t len)
    {
        if (len > std::numeric_limits<std::uint32_t>::max()) throw IoError("a line is too long (4 GiB or more)");
        *(recsEnd() - 1 - count_) = {0, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(len)};
        ++count_;
        ++stats_.lines;
    }

    // Records complete lines until none is left or the buffer is full;
    // returns false in the latter case.
    bool takeLines()
    {
        if (lineEnd_ == LineEnd::Unknown) {
            detectLineEnd();
            if (lineEnd_ == LineEnd::Unknown) return true;
        }
        return lineEnd_ == LineEnd::Cr ? takeCrLines() : takeLfLines();
    }

    // The first line end decides for the whole input. Files written by lokator
    // end lines with CR LF and may hold a lone LF inside a line, so a LF ends a
    // line only where the input starts out with LF line ends.
    void detectLineEnd()
    {
        const char* const data = buf_.get() + parsed_;
        const std::size_t size = dataEnd_ - parsed_;
        const void* cr = std::memchr(data, '\r', size);
        const std::size_t beforeCr =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : size;
        if (std::memchr(data, '\n', beforeCr) != nullptr)
            lineEnd_ = LineEnd::Lf;
        else if (cr != nullptr)
            lineEnd_ = LineEnd::Cr;
    }

    bool takeCrLines()
    {
        char* const data = buf_.get();
        while (parsed_ < dataEnd_) {
            if (lfMayFollow_) {
                // The LF of a CR LF may arrive with the next read.
                lfMayFollow_ = false;
                if (data[parsed_] == '\n') {
                    ++parsed_;
                    continue;
                }
            }
            const void* cr = std::memchr(data + parsed_, '\r', dataEnd_ - parsed_);
            if (cr == nullptr) return true;
            if (!roomForRecord()) return false;
            const auto end = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
            addRecord(parsed_, end - parsed_);
            parsed_ = end + 1;
            lfMayFollow_ = true;
        }
        return true;
    }

    bool takeLfLines()
    {
        char* const data = buf_.get();
        while (parsed_ < dataEnd_) {
            const void* nl = std::memchr(data + parsed_, '\n', dataEnd_ - parsed_);
            if (nl == nullptr) return true;
            if (!roomForRecord()) return false;
            const auto end = static_cast<std::size_t>(static_cast<const char*>(nl) - data);
            std::size_t len = end - parsed_;
            if (len > 0 && data[end - 1] == '\r') --len;
            addRecord(parsed_, len);
            parsed_ = end + 1;
        }
        return true;
    }

    // The byte that ends a line in the runs: one that no line holds.
    char runEnd() const { return lineEnd_ == LineEnd::Cr ? '\r' : '\n'; }

    void makeRoom()
    {
        if (capacity_ < normalCapacity()) {
            try {
                resize(std::min(capacity_ * 2, normalCapacity()));
                return;
            } catch (const std::bad_alloc&) {
                // The system grants less than the budget: sort in runs of
                // what there is.
                if (count_ == 0) throw;
                budget_ = capacity_;
            }
        }
        if (count_ > 0) {
            spill();
            return;
        }
        if (parsed_ > 0) {  // all that went since the last run is the LF of a CR LF
            resize(capacity_);
            return;
        }
        // One line fills the buffer: it must grow, whatever the budget.
        if (capacity_ >= kMaxRunBuffer) throw IoError("a line is too long (4 GiB or more)");
        resize(std::min(capacity_ * 2, kMaxRunBuffer));
    }

    void readAll()
    {
        for (;;) {
            const std::size_t minRead = std::clamp<std::size_t>(capacity_ / 16, 1, 64 << 10);
            if (!takeLines()) {
                makeRoom();
                continue;
            }
            // Halving what is left keeps room for the records of the lines read.
            const std::size_t room = capacity_ - dataEnd_ - kRecCost * count_ - kSlack;
            const std::size_t want = room / 2;
            if (want < minRead) {
                makeRoom();
                continue;
            }
            const std::size_t got = readSome(inFd_, buf_.get() + dataEnd_, want, "cannot read standard input");
            if (got == 0) break;
            dataEnd_ += got;
        }
        if (parsed_ < dataEnd_) {  // a last line without a line end
            while (!roomForRecord()) makeRoom();
            addRecord(parsed_, dataEnd_ - parsed_);
            parsed_ = dataEnd_;
        }
    }

    void writeSorted(Writer& out, std::string_view lineEnd)
    {
        Rec* const recs = recsEnd() - count_;
        std::reverse(recs, recs + count_);  // into input order
        const std::size_t scratchAt = (dataEnd_ + alignof(Rec) - 1) / alignof(Rec) * alignof(Rec);
        const char* const data = buf_.get();
        sortRecords(data, recs, count_, reinterpret_cast<Rec*>(buf_.get() + scratchAt));
        for (std::size_t i = 0; i < count_; ++i) {
            if (i + kPrefetchAhead < count_) __builtin_prefetch(data + recs[i + kPrefetchAhead].off);
            out.put(data + recs[i].off, recs[i].len);
            out.put(lineEnd.data(), lineEnd.size());
        }
    }

    // Writes the recorded lines as a run and moves the unrecorded rest to the front.
    void spill()
    {
        Writer& out = runFile_.writer();
        const std::uint64_t begin = out.offset();
        const char end = runEnd();
        writeSorted(out, std::string_view(&end, 1));
        runs_.push_back({begin, out.offset()});
        ++stats_.runs;
        count_ = 0;
        const std::size_t normal = normalCapacity();
        // Back to the budget once the line that outgrew it is gone.
        resize(capacity_ > normal && dataEnd_ - parsed_ + kSlack <= normal / 2 ? normal : capacity_);
    }

    void mergeRuns()
    {
        Writer& temp = runFile_.writer();
        // Each pass merges just enough neighbouring runs for the last merge to
        // take all that are left; neighbours keep the runs in input order.
        while (runs_.size() > fanIn_) {
            std::vector<Run> next;
            std::size_t excess = runs_.size() - fanIn_;
            for (std::size_t i = 0; i < runs_.size();) {
                const std::size_t group = std::min({fanIn_, runs_.size() - i, excess + 1});
                if (group == 1) {
                    next.push_back(runs_[i++]);
                    continue;
                }
                const std::uint64_t begin = temp.offset();
                const char end = runEnd();
                merge(runFile_.fd(), &runs_[i], group, end, budget_, temp, std::string_view(&end, 1));
                temp.flush();
                next.push_back({begin, temp.offset()});
                ++stats_.intermediateMerges;
                for (std::size_t k = i; k < i + group; ++k) runFile_.discard(runs_[k]);
                excess -= group - 1;
                i += group;
            }
            runs_ = std::move(next);
        }
        Writer out(outFd_, ioBuffer_, "cannot write standard output");
        merge(runFile_.fd(), runs_.data(), runs_.size(), runEnd(), budget_, out, kOutputEnd);
        out.flush();
    }

    int inFd_;
    int outFd_;
    std::size_t budget_;
    std::size_t ioBuffer_;
    std::size_t fanIn_;
    RunFile runFile_;
    Buffer buf_;
    std::size_t capacity_ = 0;
    std::size_t dataEnd_ = 0;  // bytes read into buf_
    std::size_t parsed_ = 0;   // start of the first line not yet recorded
    std::size_t count_ = 0;    // records at the back of buf_
    LineEnd lineEnd_ = LineEnd::Unknown;
    bool lfMayFollow_ = false;  // the last byte taken ended a line at CR
    std::vector<Run> runs_;
    Stats stats_;
};

}  // namespace

Stats sortStream(int inFd, int outFd, const Options& options) { return Sorter(inFd, outFd, options).run(); }

}  // namespace msort
