#include "platform/progress.h"

#include <cstdlib>

#include <chrono>

namespace lokator {
namespace {

// Back to the start of the line, and the rest of it erased.
constexpr std::string_view kCarriageReturn = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";
// The line must not wrap, or a carriage return would rewrite only its last part.
constexpr std::size_t kMostColumns = 79;

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string elapsed(double seconds)
{
    const auto whole = static_cast<std::uint64_t>(seconds < 0 ? 0 : seconds);
    if (whole < 60) return std::to_string(whole) + " s";
    const std::uint64_t rest = whole % 60;
    return std::to_string(whole / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest) + " min";
}

// Columns of UTF-8 text, one per character.
std::size_t columnsOf(std::string_view utf8)
{
    std::size_t columns = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    return columns;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, Seconds seconds)
    : terminal_(terminal), seconds_(seconds ? std::move(seconds) : Seconds(steadySeconds))
{
    // A test of the line on a terminal asks for it at once, whatever the
    // speed of the machine it runs on.
    if (const char* interval = std::getenv("LOKATOR_PROGRESS_INTERVAL")) {
        char* end = nullptr;
        const double value = std::strtod(interval, &end);
        if (end != interval && *end == '\0' && value >= 0 && value <= 60) interval_ = value;
    }
}

std::string ProgressLine::text(std::string_view label, std::uint64_t done, std::uint64_t total, double seconds)
{
    std::string counts = std::to_string(done);
    if (total != 0) counts += " von " + std::to_string(total);
    counts += " Zeilen, " + elapsed(seconds);
    // A long label gives way to the counts, at a character boundary.
    std::string shown(label);
    while (!shown.empty() && columnsOf(shown) + 2 + columnsOf(counts) > kMostColumns) {
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
        if (!shown.empty()) shown.pop_back();
    }
    return shown.empty() ? counts : shown + ": " + counts;
}

void ProgressLine::start(std::string_view label, std::uint64_t total)
{
    if (terminal_ == nullptr) return;
    active_ = true;
    label_ = label;
    total_ = total;
    calls_ = 0;
    // The first draw waits as long as any other: a short loop shows nothing.
    startedAt_ = drawnAt_ = seconds_();
}

void ProgressLine::look(std::uint64_t done)
{
    const double now = seconds_();
    if (now - drawnAt_ < interval_) return;
    drawnAt_ = now;
    write(std::string(kCarriageReturn) + text(label_, done, total_, now - startedAt_) + std::string(kEraseToEnd));
    standing_ = true;
}

void ProgressLine::clear()
{
    if (!standing_) return;
    write(std::string(kCarriageReturn) + std::string(kEraseToEnd));
    standing_ = false;
}

void ProgressLine::stop()
{
    clear();
    active_ = false;
}

// A terminal that fails to take the line loses nothing of the run's.
void ProgressLine::write(const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), terminal_);
    std::fflush(terminal_);
}

}  // namespace lokator
