#include "lookup/postal_table.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/line_ends.h"
#include "platform/run_error.h"
#include "textio/file_names.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr std::string_view kTableName = files::kPostalTable;

float codeValueOf(std::string_view line) { return storedSingle(textValue(firstChars(line, 5)), kTableName); }

std::string linePlace(std::size_t index) { return std::string(kTableName) + " Zeile " + std::to_string(index + 1); }

// From character 7 on, leading blanks dropped, split at the first blank left.
std::optional<std::pair<std::string_view, std::string_view>> splitCoordinates(std::string_view line)
{
    const std::string_view rest = withoutLeadingBlanks(fromColumn(line, 7));
    const auto blank = rest.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    return std::pair{rest.substr(0, blank), rest.substr(blank + 1)};
}

}  // namespace

Coordinates tableLineCoordinates(std::string_view line, const std::string& place)
{
    const auto texts = splitCoordinates(line);
    if (!texts) throw RunError(ErrorCode::IllegalFunctionCall, place);
    return {storedSingle(textValue(texts->first), kTableName), storedSingle(textValue(texts->second), kTableName)};
}

std::optional<std::pair<std::string_view, std::string_view>> PostalTable::coordinateTexts(std::size_t index) const
{
    return splitCoordinates(line(index));
}

PostalTable PostalTable::load(const FileName& fileName)
{
    PostalTable table;
    FileReader file(fileName);
    // The first read comes before any end test: an empty table is read past its end.
    do {
        table.add(file.lineRead());
    } while (!file.atEnd());
    return table;
}

PostalTable PostalTable::fromBytes(std::string_view bytes)
{
    PostalTable table;
    for (const std::string_view line : splitLines(bytes)) table.add(line);
    return table;
}

std::string_view PostalTable::codeText(std::size_t index) const { return firstChars(line(index), 5); }

void PostalTable::add(std::string_view line)
{
    text_.append(line);
    ends_.push_back(text_.size());
    const float code = codeValueOf(line);
    codes_.push_back(code);
    runningMax_.push_back(runningMax_.empty() ? code : std::max(runningMax_.back(), code));
}

std::string_view PostalTable::line(std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

Coordinates PostalTable::lineCoordinates(std::size_t index) const
{
    return tableLineCoordinates(line(index), linePlace(index));
}

std::size_t PostalTable::outcomeOf(float codeValue) const
{
    const auto found = std::lower_bound(runningMax_.begin(), runningMax_.end(), codeValue);
    if (found == runningMax_.end()) return 2 * codes_.size();
    const auto stop = static_cast<std::size_t>(found - runningMax_.begin());
    return codes_[stop] == codeValue ? 2 * stop : 2 * stop + 1;
}

Coordinates PostalTable::coordinatesOf(std::size_t outcome) const
{
    // Past the last line the midpoint of the last line with itself is that line.
    const std::size_t stop = std::min(outcome / 2, codes_.size() - 1);
    const Coordinates here = lineCoordinates(stop);
    if (outcome % 2 == 0) return here;
    const Coordinates before =
        stop == 0 ? tableLineCoordinates(kSentinelTableLine, std::string(kTableName)) : lineCoordinates(stop - 1);
    return {storedSingle((static_cast<double>(here.lon) + before.lon) / 2, kTableName),
            storedSingle((static_cast<double>(here.lat) + before.lat) / 2, kTableName)};
}

PostalTable::Neighbours PostalTable::neighboursOf(std::size_t outcome) const
{
    const std::size_t stop = outcome / 2;
    auto code = [this](std::size_t index) { return firstChars(line(index), 5); };
    if (stop == codes_.size()) return {Standing::kAboveLast, code(stop - 1), {}};
    if (outcome % 2 == 0) return {Standing::kFound, {}, {}};
    if (stop == 0) return {Standing::kBelowFirst, {}, code(0)};
    return {Standing::kBetween, code(stop - 1), code(stop)};
}

}  // namespace lokator
