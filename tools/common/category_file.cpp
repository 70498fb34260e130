/*
 * Writes a CategoryFile as text, reads it back, and derives its name from the list's. Writer and
 * parser share the prefixes below, so changing one makes files written earlier unreadable. The
 * size and checksum are only carried here, not compared with the list.
 */
#include "common/category_file.h"

#include <charconv>

#include "platform/ascii_case.h"

namespace tools {
namespace {

constexpr std::string_view kHead = "LOKATOR-Kategorien 1";
constexpr std::string_view kColumn = "Spalte: ";
constexpr std::string_view kList = "Liste: ";

// The next line of `bytes` from `at`, without its line end; false at the end.
bool nextLine(std::string_view bytes, std::size_t& at, std::string_view& line)
{
    if (at >= bytes.size()) return false;
    // A last line without LF still counts, while a final LF adds no empty line after it.
    const std::size_t end = bytes.find('\n', at);
    line = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? bytes.size() : end + 1;
    return true;
}

}  // namespace

std::string categoryFileName(const std::string& list)
{
    const std::size_t slash = list.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = list.rfind('.');
    // The dot must stand past the first character of the last path part: "a.b/orte" gives
    // "a.b/orte.KAT" and ".liste" gives ".liste.KAT".
    const bool extension = dot != std::string::npos && dot > start;
    if (extension && lokator::sameIgnoringCase(std::string_view(list).substr(dot), ".KAT")) return {};
    return (extension ? list.substr(0, dot) : list) + ".KAT";
}

std::string categoryValue(std::string_view value)
{
    std::string text(value);
    // A line end left inside a value would shift the categories of all later lines by one.
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

std::string categoryFileText(const CategoryFile& file)
{
    std::string text = std::string(kHead) + "\n" + std::string(kColumn) + categoryValue(file.column) + "\n" +
                       std::string(kList) + std::to_string(file.listSize) + " " + file.listChecksum + "\n";
    for (const std::string& value : file.values) text += categoryValue(value) + "\n";
    return text;
}

std::optional<CategoryFile> parseCategoryFile(std::string_view bytes)
{
    CategoryFile file;
    std::size_t at = 0;
    std::string_view line;
    if (!nextLine(bytes, at, line) || line != kHead) return std::nullopt;
    if (!nextLine(bytes, at, line) || !line.starts_with(kColumn)) return std::nullopt;
    file.column = line.substr(kColumn.size());
    if (!nextLine(bytes, at, line) || !line.starts_with(kList)) return std::nullopt;
    line.remove_prefix(kList.size());
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(line.data(), line.data() + blank, file.listSize);
    // The number must fill everything before the blank: "12x " stops at the x and is refused, as
    // are an empty number and one beyond 64 bits.
    if (error != std::errc() || end != line.data() + blank) return std::nullopt;
    file.listChecksum = line.substr(blank + 1);
    // Only the length is checked, not which characters these are.
    if (file.listChecksum.size() != 16) return std::nullopt;
    while (nextLine(bytes, at, line)) file.values.emplace_back(line);
    return file;
}

}  // namespace tools
