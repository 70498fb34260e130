#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host_paths.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// Which byte ends the lines of an input file: the first line end met decides.
enum class LineEnds { kUndecided, kCr, kLf };

int openFile(std::string_view cp437Name, const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) throw RunError(errorForOpen(errno, path), std::string(cp437Name));
    return fd;
}

}  // namespace

struct FileReader::State {
    int fd = -1;
    std::string name;          // as the program named it, for error places
    std::vector<char> buffer;  // read-ahead
    std::size_t begin = 0;     // first unread byte
    std::size_t end = 0;       // end of valid bytes
    bool hitEnd = false;
    bool atStart = true;  // the byte-order mark is still to be looked for
    LineEnds lineEnds = LineEnds::kUndecided;

    // Makes at least one byte available; false at the end of the file.
    bool fill() { return begin < end || refill(); }

    // Kept out of line: fill() runs a few times per line, refill() once per buffer.
    [[gnu::noinline]] bool refill()
    {
        while (begin == end) {
            if (hitEnd) return false;
            begin = end = 0;
            readMore();
            if (atStart) {
                atStart = false;
                while (!hitEnd && end < kByteOrderMark.size()) readMore();
                if (std::string_view(buffer.data(), end).starts_with(kByteOrderMark)) begin = kByteOrderMark.size();
            }
        }
        return true;
    }

    // Appends what one read gives to the buffer.
    void readMore()
    {
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data() + end, buffer.size() - end);
            if (got > 0) {
                end += static_cast<std::size_t>(got);
                return;
            }
            if (got == 0) {
                hitEnd = true;
                return;
            }
            if (errno != EINTR) throw RunError(errorCodeOf(errno), name);
        }
    }

    // The first byte in [from, to) that ends a line, or null. Until a line
    // end has been met, either byte does, and the first one decides.
    const char* nextLineEnd(const char* from, const char* to)
    {
        const auto size = static_cast<std::size_t>(to - from);
        switch (lineEnds) {
        case LineEnds::kCr:
            return static_cast<const char*>(std::memchr(from, '\r', size));
        case LineEnds::kLf:
            return static_cast<const char*>(std::memchr(from, '\n', size));
        case LineEnds::kUndecided:
            break;
        }
        for (const char* at = from; at != to; ++at) {
            if (*at == '\r' || *at == '\n') {
                noteLineEnd(*at);
                return at;
            }
        }
        return nullptr;
    }

    void noteLineEnd(char c)
    {
        if (lineEnds == LineEnds::kUndecided) lineEnds = c == '\r' ? LineEnds::kCr : LineEnds::kLf;
    }
};

FileReader::FileReader(std::string_view cp437Name, InputKind kind)
{
    const std::string place(cp437Name);
    checkName(cp437Name, place);
    const int fd = openFile(cp437Name, hostPath(cp437Name), O_RDONLY);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw RunError(ErrorCode::AccessDenied, place);
    }
    state_ = std::make_unique<State>();
    state_->fd = fd;
    state_->name = place;
    state_->buffer.resize(kBufferSize);
    if (kind == InputKind::kOwn) state_->lineEnds = LineEnds::kCr;
}

FileReader::~FileReader() { close(); }
FileReader::FileReader(FileReader&&) noexcept = default;
FileReader& FileReader::operator=(FileReader&& other) noexcept
{
    if (this != &other) {
        close();
        state_ = std::move(other.state_);
    }
    return *this;
}

FileReader::State& FileReader::state()
{
    if (!state_) throw RunError(ErrorCode::IllegalFunctionCall, "geschlossene Datei");
    return *state_;
}

void FileReader::close() noexcept
{
    if (!state_) return;
    ::close(state_->fd);
    state_.reset();
}

bool FileReader::atEnd() { return !state().fill(); }

std::string FileReader::lineRead()
{
    State& c = state();
    if (!c.fill()) throw RunError(ErrorCode::InputPastEnd, c.name);
    std::string line;
    for (;;) {
        const char* from = c.buffer.data() + c.begin;
        const char* to = c.buffer.data() + c.end;
        const char* stop = c.nextLineEnd(from, to);
        if (stop == nullptr) {
            line.append(from, to);
            c.begin = c.end;
            if (!c.fill()) return line;  // a last line without a line end
            continue;
        }
        line.append(from, stop);
        c.begin = static_cast<std::size_t>(stop - c.buffer.data()) + 1;
        if (c.lineEnds == LineEnds::kLf) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
        } else if (c.fill() && c.buffer[c.begin] == '\n') {
            ++c.begin;
        }
        return line;
    }
}

std::string FileReader::numberToken()
{
    State& c = state();
    for (;;) {
        if (!c.fill()) throw RunError(ErrorCode::InputPastEnd, c.name);
        const char ch = c.buffer[c.begin];
        if (ch != ' ' && ch != '\r' && ch != '\n') break;
        if (ch != ' ') c.noteLineEnd(ch);
        ++c.begin;
    }
    std::string token;
    while (c.fill()) {
        const char ch = c.buffer[c.begin];
        if (ch == '\r' || ch == '\n') c.noteLineEnd(ch);
        if (ch == ' ' || ch == '\r' || ch == '\n') break;
        ++c.begin;
        if (ch == ',') break;
        token += ch;
    }
    return token;
}

struct FileWriter::State {
    int fd = -1;
    std::string name;          // as the program named it, for error places
    std::vector<char> buffer;  // write-behind
    std::size_t end = 0;       // bytes pending
    bool scratch = false;      // cut to `written` at the close
    off_t written = 0;         // bytes written so far

    void drain()
    {
        std::size_t done = 0;
        while (done < end) {
            const ssize_t wrote = ::write(fd, buffer.data() + done, end - done);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                end = 0;  // what could not be written is lost either way
                throw RunError(writeErrorCodeOf(err), name);
            }
            done += static_cast<std::size_t>(wrote);
        }
        written += static_cast<off_t>(end);
        end = 0;
    }
};

FileWriter::FileWriter(std::string_view cp437Name, OutputKind kind)
{
    const std::string place(cp437Name);
    checkName(cp437Name, place);
    const bool scratch = kind == OutputKind::kScratch;
    const int fd =
        openFile(cp437Name, outputPath(cp437Name), scratch ? O_WRONLY | O_CREAT : O_WRONLY | O_CREAT | O_TRUNC);
    state_ = std::make_unique<State>();
    state_->fd = fd;
    state_->name = place;
    state_->buffer.resize(kBufferSize);
    if (scratch) {
        // Only a regular file can be cut to length; anything else is written as usual.
        struct stat st;
        state_->scratch = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }
}

FileWriter::~FileWriter() { abandon(); }
FileWriter::FileWriter(FileWriter&&) noexcept = default;
FileWriter& FileWriter::operator=(FileWriter&& other) noexcept
{
    if (this != &other) {
        abandon();
        state_ = std::move(other.state_);
    }
    return *this;
}

FileWriter::State& FileWriter::state()
{
    if (!state_) throw RunError(ErrorCode::IllegalFunctionCall, "geschlossene Datei");
    return *state_;
}

void FileWriter::print(std::string_view text)
{
    State& c = state();
    while (!text.empty()) {
        if (c.end == c.buffer.size()) c.drain();
        const std::size_t n = std::min(text.size(), c.buffer.size() - c.end);
        std::memcpy(c.buffer.data() + c.end, text.data(), n);
        c.end += n;
        text.remove_prefix(n);
    }
}

void FileWriter::printLine(std::string_view text)
{
    print(text);
    print("\r\n");
}

void FileWriter::flush()
{
    if (state_) state_->drain();
}

void FileWriter::close()
{
    if (!state_) return;
    std::unique_ptr<State> c = std::move(state_);
    try {
        c->drain();
        if (c->scratch && ::ftruncate(c->fd, c->written) != 0) throw RunError(errorCodeOf(errno), c->name);
    } catch (...) {
        ::close(c->fd);
        throw;
    }
    if (::close(c->fd) != 0 && errno != EINTR) throw RunError(errorCodeOf(errno), c->name);
}

void FileWriter::abandon() noexcept
{
    if (!state_) return;
    try {
        state_->drain();
    } catch (...) {
    }
    if (state_->scratch) (void)::ftruncate(state_->fd, state_->written);
    ::close(state_->fd);
    state_.reset();
}

}  // namespace lokator
