#include "platform/console.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/cp437.h"
#include "platform/host_system.h"
#include "platform/run_error.h"

namespace lokator {
namespace {
// A million progress dots must not cost a million writes.
constexpr std::size_t kFlushThreshold = 1 << 16;

// Our texts hold no control character, but names (of a list, of a folder)
// may: shown as they are, an escape sequence in one would drive the terminal.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// Shown as it stands: no control character and nothing above ASCII.
bool isPlain(std::string_view cp437)
{
    return std::all_of(cp437.begin(), cp437.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string shownUtf8(std::string_view cp437)
{
    if (std::none_of(cp437.begin(), cp437.end(), isControl)) return cp437ToUtf8(cp437);
    std::string shown(cp437);
    std::replace_if(shown.begin(), shown.end(), isControl, '?');
    return cp437ToUtf8(shown);
}
}  // namespace

Console::Console(std::FILE* out, std::FILE* err, bool outIsTerminal, bool errIsTerminal, ProgressLine::Seconds seconds)
    : out_(out),
      err_(err),
      outIsTerminal_(outIsTerminal),
      errIsTerminal_(errIsTerminal),
      progress_(errIsTerminal ? err : nullptr, std::move(seconds))
{
}

Console::~Console() { flushOut(); }

void Console::clear()
{
    if (outIsTerminal_) pending_ += "\x1b[2J\x1b[H";
    column_ = 0;
}

void Console::put(std::string_view cp437, std::string& buffer, bool terminal)
{
    // Most of what is printed, a progress dot above all, is plain ASCII that
    // fits the row: it needs neither a cut nor a conversion.
    if (cp437.size() <= static_cast<std::size_t>(kWidth - column_) && isPlain(cp437)) {
        buffer += cp437;
        column_ += static_cast<int>(cp437.size());
        return;
    }
    std::size_t start = 0;
    while (start < cp437.size()) {
        // Cut the text where it reaches the right edge; the rest wraps.
        std::size_t room = static_cast<std::size_t>(kWidth - column_);
        if (room == 0) {
            if (terminal) buffer += '\n';
            column_ = 0;
            continue;
        }
        std::string_view piece = cp437.substr(start, room);
        if (isPlain(piece))
            buffer += piece;
        else
            buffer += shownUtf8(piece);
        column_ += static_cast<int>(piece.size());
        start += piece.size();
    }
}

void Console::breakLine(std::string& buffer)
{
    buffer += '\n';
    column_ = 0;
}

void Console::print(std::string_view cp437)
{
    put(cp437, pending_, outIsTerminal_);
    if (pending_.size() >= kFlushThreshold) flush();
}

void Console::newLine()
{
    breakLine(pending_);
    if (pending_.size() >= kFlushThreshold) flush();
}

void Console::nextZone()
{
    const int next = (column_ / kZoneWidth + 1) * kZoneWidth;
    if (next >= kWidth) {
        newLine();
        return;
    }
    pending_.append(static_cast<std::size_t>(next - column_), ' ');
    column_ = next;
}

void Console::printEnding(std::string_view cp437)
{
    progress_.stop();
    flushOut();
    std::string buffer;
    put(cp437, buffer, errIsTerminal_);
    std::fwrite(buffer.data(), 1, buffer.size(), err_);
    std::fflush(err_);
}

void Console::newLineEnding()
{
    progress_.stop();
    flushOut();
    std::string buffer;
    breakLine(buffer);
    std::fwrite(buffer.data(), 1, buffer.size(), err_);
    std::fflush(err_);
}

// Never throws: it also runs on the way out of a run that already failed.
void Console::flushOut() noexcept
{
    if (outError_ != 0) {
        pending_.clear();
        return;
    }
    std::size_t handed = pending_.size();
    if (outIsTerminal_ && progress_.active()) {
        const std::size_t lineEnd = pending_.rfind('\n');
        handed = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    }
    if (handed == 0 && !pending_.empty()) return;
    // On the same terminal, the progress line would stand in the way.
    if (outIsTerminal_ && handed != 0) progress_.clear();
    errno = 0;
    const bool written = std::fwrite(pending_.data(), 1, handed, out_) == handed;
    pending_.erase(0, handed);
    if (std::fflush(out_) != 0 || !written || std::ferror(out_))
        outError_ = errno != 0 ? host::writeErrorOf(errno) : EIO;
}

ProgressScope Console::showProgress(std::string_view label, std::uint64_t total)
{
    // What stands complete goes out before the counting starts.
    if (progress_.canShow()) {
        progress_.start(shownUtf8(label), total);
        flushOut();
    }
    return ProgressScope(progress_);
}

void Console::flush()
{
    flushOut();
    if (outError_ == 0 || outErrorRaised_) return;
    outErrorRaised_ = true;
    if (outError_ == EPIPE) throw RunEnd(kExitOutputClosed);
    throw RunError(writeErrorCodeOf(outError_), "Standardausgabe");
}

}  // namespace lokator
