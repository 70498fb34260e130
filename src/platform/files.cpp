#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
// Editors on this platform may put it in front of a UTF-8 text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that matches `name` without regard to case; the
// smallest such name when there are several, so that the choice is stable.
std::string findIgnoringCase(const std::string& dir, std::string_view name)
{
    DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
    if (handle == nullptr) return {};
    std::string best;
    while (const dirent* entry = ::readdir(handle)) {
        std::string_view candidate = entry->d_name;
        if (sameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(handle);
    return best;
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// An open that failed with ENOENT names a missing directory when the
// file's parent is not there.
ErrorCode errorForOpen(int err, const std::string& path)
{
    if (err == ENOENT && !exists(parentOf(path))) return ErrorCode::PathNotFound;
    return errorCodeOf(err);
}

void checkName(std::string_view cp437Name, const std::string& place)
{
    if (cp437Name.empty() || cp437Name.find('\0') != std::string_view::npos)
        throw RunError(ErrorCode::BadFileName, place);
}

enum Mode { kInput, kOutput, kBinaryOutput, kScratchOutput };

}  // namespace

std::string hostPath(std::string_view cp437Name)
{
    // A name that is there as its bytes stand is taken as it is: a path that
    // comes from the system may hold characters code page 437 has not.
    if (exists(std::string(cp437Name))) return std::string(cp437Name);
    const std::string wanted = cp437ToUtf8(cp437Name);
    if (exists(wanted)) return wanted;

    std::string resolved;
    std::size_t pos = 0;
    if (!wanted.empty() && wanted[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= wanted.size()) {
        auto slash = wanted.find('/', pos);
        if (slash == std::string::npos) slash = wanted.size();
        const std::string component = wanted.substr(pos, slash - pos);
        const bool last = slash == wanted.size();
        const std::string dir = resolved.empty() ? "." : resolved;
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        std::string next = component;
        if (!component.empty() && component != "." && component != ".." && !exists(resolved + component)) {
            const std::string match = findIgnoringCase(dir, component);
            if (!match.empty()) next = match;
        }
        resolved += next;
        if (last) break;
        pos = slash + 1;
    }
    return resolved;
}

namespace {

// Output files keep the name the program gives them; only the folders on the
// way are matched without regard to case.
std::string outputPath(std::string_view cp437Name)
{
    const auto slash = cp437Name.rfind('/');
    if (slash == std::string_view::npos) return cp437ToUtf8(cp437Name);
    const std::string dir = hostPath(cp437Name.substr(0, slash == 0 ? 1 : slash));
    return (dir == "/" ? dir : dir + "/") + cp437ToUtf8(cp437Name.substr(slash + 1));
}

}  // namespace

namespace {

// Looks a name up (a link itself, or what it leads to); false when nothing
// is there. A name that is not valid or whose folder is missing ends the run.
bool lookUp(std::string_view cp437Name, bool followLinks, std::string& path, struct stat& st)
{
    const std::string place(cp437Name);
    checkName(cp437Name, place);
    path = hostPath(cp437Name);
    if ((followLinks ? ::stat : ::lstat)(path.c_str(), &st) == 0) return true;
    const ErrorCode code = errorForOpen(errno, path);
    if (code == ErrorCode::FileNotFound) return false;
    throw RunError(code, place);
}

}  // namespace

bool fileHasContent(std::string_view cp437Name)
{
    std::string path;
    struct stat st;
    if (!lookUp(cp437Name, true, path, st)) return false;
    if (!S_ISREG(st.st_mode) || st.st_size == 0) return false;
    if (st.st_size != static_cast<off_t>(kByteOrderMark.size())) return true;
    // An editor's empty UTF-8 file: nothing to read once the mark is skipped.
    char head[3];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // the open for reading reports it
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got != static_cast<ssize_t>(sizeof head) || std::string_view(head, sizeof head) != kByteOrderMark;
}

bool fileExists(std::string_view cp437Name)
{
    std::string path;
    struct stat st;
    return lookUp(cp437Name, false, path, st);
}

bool renameFile(std::string_view fromCp437, std::string_view toCp437)
{
    const std::string place(fromCp437);
    checkName(fromCp437, place);
    checkName(toCp437, std::string(toCp437));
    const std::string from = hostPath(fromCp437);
    if (std::rename(from.c_str(), outputPath(toCp437).c_str()) == 0) return true;
    const ErrorCode code = errorForOpen(errno, from);
    if (code == ErrorCode::FileNotFound && !exists(from)) return false;
    throw RunError(code, place);
}

bool removeFile(std::string_view cp437Name)
{
    const std::string place(cp437Name);
    checkName(cp437Name, place);
    const std::string path = outputPath(cp437Name);
    if (::unlink(path.c_str()) == 0) return true;
    const ErrorCode code = errorForOpen(errno, path);
    if (code == ErrorCode::FileNotFound) return false;
    throw RunError(code, place);
}

bool existsAsSpelt(std::string_view cp437Name) { return exists(cp437ToUtf8(cp437Name)); }

// Which byte ends the lines of an input file: the first line end met decides.
enum class LineEnds { kUndecided, kCr, kLf };

struct Channels::Channel {
    int fd = -1;
    Mode mode = kInput;
    std::string name;          // as the program named it, for error places
    std::vector<char> buffer;  // read-ahead or write-behind
    std::size_t begin = 0;     // input: first unread byte
    std::size_t end = 0;       // input: end of valid bytes; output: bytes pending
    bool hitEnd = false;
    bool atStart = true;  // input: the byte-order mark is still to be looked for
    LineEnds lineEnds = LineEnds::kUndecided;
    off_t written = 0;  // scratch output: bytes written so far

    // Input: makes at least one byte available; false at the end of the file.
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

    // Input: appends what one read gives to the buffer.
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

Channels::Channels() = default;

Channels::~Channels() { abandonAll(); }

Channels::Channel& Channels::slot(int channel)
{
    if (channel < kFirst || channel > kLast) throw RunError(ErrorCode::BadFileName, "Kanal " + std::to_string(channel));
    if (!channels_[channel]) throw RunError(ErrorCode::IllegalFunctionCall, "Kanal " + std::to_string(channel));
    return *channels_[channel];
}

Channels::Channel& Channels::input(int channel)
{
    Channel& c = slot(channel);
    if (c.mode != kInput) throw RunError(ErrorCode::IllegalFunctionCall, c.name);
    return c;
}

Channels::Channel& Channels::output(int channel)
{
    Channel& c = slot(channel);
    if (c.mode == kInput) throw RunError(ErrorCode::IllegalFunctionCall, c.name);
    return c;
}

bool Channels::isOpen(int channel) const
{
    return channel >= kFirst && channel <= kLast && channels_[channel] != nullptr;
}

void Channels::open(int channel, std::string_view cp437Name, int mode)
{
    const std::string place(cp437Name);
    if (channel < kFirst || channel > kLast) throw RunError(ErrorCode::BadFileName, place);
    if (channels_[channel]) throw RunError(ErrorCode::IllegalFunctionCall, place);
    checkName(cp437Name, place);

    const std::string path = mode == kInput ? hostPath(cp437Name) : outputPath(cp437Name);
    const int flags = mode == kInput           ? O_RDONLY
                      : mode == kScratchOutput ? (O_WRONLY | O_CREAT)
                                               : (O_WRONLY | O_CREAT | O_TRUNC);
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) throw RunError(errorForOpen(errno, path), place);
    if (mode == kInput) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            throw RunError(ErrorCode::AccessDenied, place);
        }
    }
    auto c = std::make_unique<Channel>();
    c->fd = fd;
    c->mode = static_cast<Mode>(mode);
    if (mode == kScratchOutput) {
        // Only a regular file can be cut to length; anything else is written as usual.
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) c->mode = kOutput;
    }
    c->name = place;
    c->buffer.resize(kBufferSize);
    channels_[channel] = std::move(c);
}

void Channels::openInput(int channel, std::string_view cp437Name) { open(channel, cp437Name, kInput); }
void Channels::openOwnInput(int channel, std::string_view cp437Name)
{
    open(channel, cp437Name, kInput);
    channels_[channel]->lineEnds = LineEnds::kCr;
}
void Channels::openOutput(int channel, std::string_view cp437Name) { open(channel, cp437Name, kOutput); }
void Channels::openBinaryOutput(int channel, std::string_view cp437Name) { open(channel, cp437Name, kBinaryOutput); }
void Channels::openScratchOutput(int channel, std::string_view cp437Name) { open(channel, cp437Name, kScratchOutput); }

bool Channels::atEnd(int channel) { return !input(channel).fill(); }

std::string Channels::lineRead(int channel)
{
    Channel& c = input(channel);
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

std::string Channels::numberToken(int channel)
{
    Channel& c = input(channel);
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

void Channels::print(int channel, std::string_view text)
{
    Channel& c = output(channel);
    while (!text.empty()) {
        if (c.end == c.buffer.size()) c.drain();
        const std::size_t n = std::min(text.size(), c.buffer.size() - c.end);
        std::memcpy(c.buffer.data() + c.end, text.data(), n);
        c.end += n;
        text.remove_prefix(n);
    }
}

void Channels::printLine(int channel, std::string_view text)
{
    print(channel, text);
    print(channel, "\r\n");
}

void Channels::close(int channel)
{
    if (!isOpen(channel)) return;
    std::unique_ptr<Channel> c = std::move(channels_[channel]);
    int err = 0;
    try {
        if (c->mode != kInput) c->drain();
        if (c->mode == kScratchOutput && ::ftruncate(c->fd, c->written) != 0)
            throw RunError(errorCodeOf(errno), c->name);
    } catch (...) {
        ::close(c->fd);
        throw;
    }
    if (::close(c->fd) != 0 && c->mode != kInput) err = errno;
    if (err != 0 && err != EINTR) throw RunError(errorCodeOf(err), c->name);
}

void Channels::closeAll()
{
    for (int channel = kFirst; channel <= kLast; ++channel) close(channel);
}

void Channels::flushAll()
{
    for (auto& c : channels_)
        if (c && c->mode != kInput) c->drain();
}

void Channels::abandonAll() noexcept
{
    for (auto& c : channels_) {
        if (!c) continue;
        if (c->mode != kInput) {
            try {
                c->drain();
            } catch (...) {
            }
            if (c->mode == kScratchOutput) (void)::ftruncate(c->fd, c->written);
        }
        ::close(c->fd);
        c.reset();
    }
}

}  // namespace lokator
