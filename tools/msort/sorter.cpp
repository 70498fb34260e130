// The sorter's driver: it reads the input into the run buffer, sorts it in
// memory or writes it as runs, and merges the runs.

#include "sorter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "descriptors.h"
#include "host.h"
#include "merge.h"
#include "record_sort.h"

namespace msort {

namespace detail {

namespace {

// Below this a run buffer cannot hold a useful number of lines; the budget is
// raised to it silently.
constexpr std::size_t kMinRunBuffer = 64;
// The run buffer starts out this large and doubles as the input needs, up to
// the budget: a small input takes little memory, whatever the budget.
constexpr std::size_t kFirstRunBuffer = std::size_t{1} << 20;
// Record offsets and lengths are 32 bits to keep a record at 16 bytes.
constexpr std::size_t kMaxRunBuffer = std::size_t{1} << 32;

constexpr std::string_view kOutputEnd = "\r\n";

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
        if (options.lineEnds == LineEnds::Cr) lineEnd_ = LineEnd::Cr;
        if (options.lineEnds == LineEnds::Lf) lineEnd_ = LineEnd::Lf;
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
    // line only where the input starts out with LF line ends. The program's
    // platform has the same rule (platform/line_ends.h), but msort uses the
    // standard library only and links none of the program, and it cuts lines
    // in place in its sort buffer, where a line end may arrive with the next
    // read; tests/msort/line_ends_agreement_test.cpp holds the two together.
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

}  // namespace detail

Stats sortStream(int inFd, int outFd, const Options& options) { return detail::Sorter(inFd, outFd, options).run(); }

}  // namespace msort
