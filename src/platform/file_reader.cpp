#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/host_system.h"
#include "platform/line_ends.h"
#include "platform/run_error.h"

namespace lokator {

struct FileReader::State {
    int fd = -1;
    std::string name;          // as the program named it, for error places
    std::vector<char> buffer;  // read-ahead
    std::size_t begin = 0;     // first unread byte
    std::size_t end = 0;       // end of valid bytes
    bool hitEnd = false;
    bool atStart = true;   // the byte-order mark is still to be looked for
    LineEndRule lineEnds;  // decided when the first line is read
    std::size_t longestLine = std::numeric_limits<std::size_t>::max() - 1;
    std::uint64_t linesRead = 0;

    // The line being read, which is linesRead + 1.
    [[noreturn]] void lineTooLong() const
    {
        throw RunError(ErrorCode::LineTooLong, name + " Zeile " + std::to_string(linesRead + 1));
    }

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

    // Keeps the unread bytes and adds what the next read gives, moving them
    // to the buffer's start or growing it for a line longer than it; false
    // at the end of the file, with nothing added.
    bool more()
    {
        if (hitEnd) return false;
        if (begin > 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        if (end == buffer.size()) buffer.resize(2 * buffer.size());
        const std::size_t had = end;
        readMore();
        return end > had;
    }

    // Whether the file holds a LF: in what is held, else in the rest of the
    // file, read ahead (for a file that may be read again, without moving).
    void decideLineEnds()
    {
        if (std::memchr(buffer.data() + begin, '\n', end - begin) != nullptr) return lineEnds.decide(true);
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return lineEnds.decide(restHoldsLf());
        while (more()) {
            if (std::memchr(buffer.data() + begin, '\n', end - begin) != nullptr) return lineEnds.decide(true);
        }
        lineEnds.decide(false);
    }

    bool restHoldsLf() const
    {
        std::vector<char> ahead(kFileBufferSize);
        for (off_t at = ::lseek(fd, 0, SEEK_CUR); at >= 0;) {
            const std::int64_t got = host::readAt(fd, ahead.data(), ahead.size(), at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw RunError(errorCodeOf(errno), name);
            if (got == 0) return false;
            if (std::memchr(ahead.data(), '\n', static_cast<std::size_t>(got)) != nullptr) return true;
            at += got;
        }
        return false;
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
};

FileReader::FileReader(const FileName& name, InputKind kind)
{
    name.check();
    const std::string& place = name.shown();
    const int fd = openFile(place, name.inputPath(), O_RDONLY);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw RunError(ErrorCode::AccessDenied, place);
    }
    state_ = std::make_unique<State>();
    state_->fd = fd;
    state_->name = place;
    state_->buffer.resize(kFileBufferSize);
    if (kind == InputKind::kOwn) state_->lineEnds = LineEndRule(LineEnd::kLf);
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

std::string FileReader::lineRead() { return std::string(lineView()); }

std::string_view FileReader::lineView()
{
    State& c = state();
    if (!c.fill()) throw RunError(ErrorCode::InputPastEnd, c.name);
    if (c.lineEnds.decided() == LineEnd::kUndecided) c.decideLineEnds();
    std::size_t searched = 0;  // bytes of the line looked at, from c.begin
    for (;;) {
        const char* stop = c.lineEnds.next(c.buffer.data() + c.begin + searched, c.buffer.data() + c.end);
        if (stop == nullptr) {
            searched = c.end - c.begin;
            if (searched > c.longestLine + 1) c.lineTooLong();  // one more for a CR before its LF
            if (c.more()) continue;
            const std::string_view line(c.buffer.data() + c.begin, searched);  // a last line without a line end
            if (line.size() > c.longestLine) c.lineTooLong();
            ++c.linesRead;
            c.begin = c.end;
            return line;
        }
        std::size_t length = static_cast<std::size_t>(stop - c.buffer.data()) - c.begin;
        // The LF of a CR LF may come with the next read.
        if (c.lineEnds.skipsLfAfter() && c.begin + length + 1 == c.end) c.more();
        std::string_view line(c.buffer.data() + c.begin, length);
        if (c.lineEnds.dropsCrBefore() && line.ends_with('\r')) line.remove_suffix(1);
        if (line.size() > c.longestLine) c.lineTooLong();
        ++c.linesRead;
        c.begin += length + 1;
        if (c.lineEnds.skipsLfAfter() && c.begin < c.end && c.buffer[c.begin] == '\n') ++c.begin;
        return line;
    }
}

void FileReader::boundLines(std::size_t longest) { state().longestLine = longest; }

std::string_view FileReader::buffered() const
{
    if (!state_) return {};
    return std::string_view(state_->buffer.data() + state_->begin, state_->end - state_->begin);
}

std::string FileReader::numberToken()
{
    State& c = state();
    for (;;) {
        if (!c.fill()) throw RunError(ErrorCode::InputPastEnd, c.name);
        const char ch = c.buffer[c.begin];
        if (!skippedBeforeNumber(ch)) break;
        if (ch == '\n' && c.lineEnds.decided() == LineEnd::kUndecided) c.lineEnds.decide(true);
        ++c.begin;
    }
    std::string token;
    while (c.fill()) {
        const char ch = c.buffer[c.begin];
        if (skippedBeforeNumber(ch)) break;
        ++c.begin;
        if (ch == ',') break;
        token += ch;
    }
    return token;
}

std::optional<std::string_view> numberTokenAt(std::string_view bytes, std::size_t& at)
{
    while (at < bytes.size() && skippedBeforeNumber(bytes[at])) ++at;
    if (at >= bytes.size()) return std::nullopt;
    const std::size_t from = at;
    while (at < bytes.size() && !skippedBeforeNumber(bytes[at]) && bytes[at] != ',') ++at;
    const std::string_view token = bytes.substr(from, at - from);
    if (at < bytes.size() && bytes[at] == ',') ++at;
    return token;
}

}  // namespace lokator
