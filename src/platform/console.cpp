#include "platform/console.h"

#include <cerrno>

#include "platform/cp437.h"
#include "platform/run_error.h"

namespace lokator {
namespace {
// A million progress dots must not cost a million writes.
constexpr std::size_t kFlushThreshold = 1 << 16;
}  // namespace

Console::Console(std::FILE* out, std::FILE* err, bool outIsTerminal, bool errIsTerminal)
    : out_(out), err_(err), outIsTerminal_(outIsTerminal), errIsTerminal_(errIsTerminal)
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
        buffer += cp437ToUtf8(piece);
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
    flushOut();
    std::string buffer;
    put(cp437, buffer, errIsTerminal_);
    std::fwrite(buffer.data(), 1, buffer.size(), err_);
    std::fflush(err_);
}

void Console::newLineEnding()
{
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
    errno = 0;
    const bool written = std::fwrite(pending_.data(), 1, pending_.size(), out_) == pending_.size();
    pending_.clear();
    if (std::fflush(out_) != 0 || !written || std::ferror(out_)) outError_ = errno != 0 ? errno : EIO;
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
