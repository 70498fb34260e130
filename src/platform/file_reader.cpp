#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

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
    LineEndRule lineEnds;  // the first line end met decides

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
    if (kind == InputKind::kOwn) state_->lineEnds = LineEndRule(LineEnd::kCr);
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
        const char* stop = c.lineEnds.next(from, to);
        if (stop == nullptr) {
            line.append(from, to);
            c.begin = c.end;
            if (!c.fill()) return line;  // a last line without a line end
            continue;
        }
        line.append(from, stop);
        c.begin = static_cast<std::size_t>(stop - c.buffer.data()) + 1;
        if (c.lineEnds.dropsCrBefore()) {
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
        if (ch != ' ') c.lineEnds.note(ch);
        ++c.begin;
    }
    std::string token;
    while (c.fill()) {
        const char ch = c.buffer[c.begin];
        if (ch == '\r' || ch == '\n') c.lineEnds.note(ch);
        if (ch == ' ' || ch == '\r' || ch == '\n') break;
        ++c.begin;
        if (ch == ',') break;
        token += ch;
    }
    return token;
}

}  // namespace lokator
