/*
 * Finds the category file that belongs to the list named in the run record and turns its values
 * into the numbers the legend, the regions and the markers work with. The file is taken when the
 * size and checksum it holds still match the list. assignCategories() then checks the line numbers
 * and writes into each line an index into Categories::list. It has to run first: lineCategories()
 * reads the file's values without a check of its own, and the group texts look names up by index.
 */
#include "places/categories.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "app/command_line.h"
#include "lookup/run_record.h"
#include "places/file_io.h"
#include "platform/checksum.h"
#include "platform/cp437.h"
#include "platform/host_paths.h"
#include "textio/file_names.h"

namespace seite {
namespace {

// A category file is small beside the list; the list as the run's files are.
constexpr std::uint64_t kMostBytes = 64ull << 20;

}  // namespace

std::optional<tools::CategoryFile> readCategoryFile(std::string& note)
{
    const ReadResult recordFile = readWholeFile(lokator::hostPath(lokator::files::kRunRecord), kMostBytes);
    if (!recordFile.found || !recordFile.regular || recordFile.tooLarge) return std::nullopt;
    const std::optional<lokator::RunRecord> record = lokator::parseRunRecord(recordFile.bytes);
    if (!record) return std::nullopt;
    // The list's name as lokator took it from the call, as it was typed.
    const lokator::ParsedTail tail = lokator::takeApartCommandTail(record->call);
    if (tail.outcome != lokator::TailOutcome::Proceed) return std::nullopt;
    // The parsed options give just the length; the characters come from the call itself, which has
    // to begin with the list's name.
    const std::string list = record->call.substr(0, tail.options.inputFileName.size());
    const std::string name = tools::categoryFileName(list);
    if (name.empty()) return std::nullopt;
    ReadResult side = readWholeFile(lokator::hostPath(name), kMostBytes);
    // Up to here a miss is silent, `note` stays as it was. Once the file is there, a refusal is
    // told in `note`.
    if (!side.found) return std::nullopt;
    const std::string shownSide = lokator::cp437ToUtf8(name), shownList = lokator::cp437ToUtf8(list);
    std::optional<tools::CategoryFile> file =
        side.regular && !side.tooLarge ? tools::parseCategoryFile(side.bytes) : std::nullopt;
    if (!file) {
        note = "Hinweis: " + shownSide + " ist keine Datei der Kategorien von lokator-liste: Karte ohne Kategorien.";
        return std::nullopt;
    }
    std::uint64_t size = 0;
    std::string checksum;
    // The size is compared before the checksum. A list that checksumOfFile() fails on ends here
    // too, with the same note.
    if (!lokator::checksumOfFile(lokator::hostPath(list), size, checksum) || size != file->listSize ||
        checksum != file->listChecksum) {
        note = "Hinweis: " + shownSide + " gehört nicht zu " + shownList +
               " (die Liste ist seither geändert): Karte ohne Kategorien.";
        return std::nullopt;
    }
    return file;
}

Categories assignCategories(std::vector<PlaceLine>& lines, const tools::CategoryFile& file, std::string& note)
{
    Categories categories;
    for (const PlaceLine& line : lines) {
        // Line numbers count from 1: with 3 values, 3 passes, 0 and 4 do not. The whole list is
        // checked before a line is changed, so a refusal leaves the lines as they were.
        if (line.number == 0 || line.number > file.values.size()) {
            note = "Hinweis: Die Kategorien reichen nicht für jede Zeile der Liste: Karte ohne Kategorien.";
            return categories;
        }
    }
    // The views point into `file` or at the constant, so the maps below copy no text. An empty
    // cell and a cell that reads "ohne Angabe" fall together.
    const auto valueOf = [&](const PlaceLine& line) -> std::string_view {
        const std::string& value = file.values[line.number - 1];
        return value.empty() ? kNoCategory : std::string_view(value);
    };
    std::map<std::string_view, std::size_t> counts;
    for (const PlaceLine& line : lines)
        if (line.standing != Standing::NoCode) ++counts[valueOf(line)];
    std::vector<std::pair<std::string_view, std::size_t>> order(counts.begin(), counts.end());
    // The map hands the names over sorted, and the stable sort keeps that order among equal
    // counts.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    std::map<std::string_view, std::size_t> index;
    categories.column = file.column;
    for (const auto& [name, count] : order) {
        if (index.size() >= kOwnCategories) {
            if (!categories.others) categories.list.push_back({std::string(kOtherCategories), 0});
            categories.others = true;
            categories.list.back().lines += count;
            // "Sonstige" is pushed after exactly kOwnCategories entries, so that constant is also
            // its index. With ten values, the ninth and tenth both get index 8 and their lines are
            // added up there.
            index[name] = kOwnCategories;
            continue;
        }
        index[name] = categories.list.size();
        categories.list.push_back({std::string(name), count});
    }
    for (PlaceLine& line : lines) {
        const auto found = index.find(valueOf(line));
        // A value found solely on lines without a code was not counted and has no index. Such
        // lines get 0, the number of the first category too, so look at `standing` before using
        // it.
        line.category = found == index.end() ? 0 : found->second;
    }
    return categories;
}

// One category below the minimum empties the whole group: with a minimum of 5, counts of 12 and 3
// both go, and the group is counted once. Without categories the groups are emptied too, but 0 is
// returned.
std::size_t withholdSmallCategories(RegionGrouping& grouping, const Categories& categories, std::size_t minimum)
{
    std::size_t withheld = 0;
    for (RegionGroup& group : grouping.groups) {
        const bool small = std::any_of(group.categories.begin(), group.categories.end(),
                                       [&](const auto& category) { return category.second < minimum; });
        if (categories.list.empty() || small) {
            withheld += !categories.list.empty();
            group.categories.clear();
        }
    }
    return withheld;
}

std::string groupCategoriesText(const RegionGroup& group, const Categories& categories, std::string_view between,
                                std::string_view join)
{
    std::vector<std::pair<std::size_t, std::size_t>> order(group.categories.begin(), group.categories.end());
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [category, count] : order) {
        if (!text.empty()) text += join;
        // The index is not checked, so the grouping must have been made with these same
        // categories. Counts 5 and 7 for the first and second come out with the second in front.
        text += categories.list[category].name + std::string(between) + std::to_string(count);
    }
    return text;
}

void findOverlaps(std::vector<Marker>& markers, double hitSize)
{
    // Cells are as wide as a hit box, so markers nearer than that are at most one cell apart and
    // the 3 by 3 cells around a marker suffice. With a size of 30, x 59 and 61 lie in cells 1 and
    // 2.
    auto cell = [&](double v) { return static_cast<long long>(std::floor(v / hitSize)); };
    auto cellKey = [](long long cx, long long cy) { return cx * 1'000'003 + cy; };
    std::unordered_map<long long, std::vector<std::size_t>> grid;
    for (std::size_t i = 0; i < markers.size(); ++i) grid[cellKey(cell(markers[i].x), cell(markers[i].y))].push_back(i);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        Marker& marker = markers[i];
        const long long cx = cell(marker.x), cy = cell(marker.y);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                // The distance test is strict, so boxes that merely touch do not overlap. It reads
                // the same from both sides, so each marker of a pair notes the other. Entries are
                // appended: the markers must come with empty `overlaps`.
                const auto found = grid.find(cellKey(cx + dx, cy + dy));
                if (found == grid.end()) continue;
                for (std::size_t j : found->second)
                    if (j != i && markers[j].category != marker.category &&
                        std::abs(markers[j].x - marker.x) < hitSize && std::abs(markers[j].y - marker.y) < hitSize)
                        marker.overlaps.push_back(j);
            }
        std::sort(marker.overlaps.begin(), marker.overlaps.end());
    }
}

// Needs findOverlaps() first and looks at direct neighbours alone. In a chain of 5, 3 and 5 lines
// whose ends do not overlap, both ends are heads.
bool headsOverlaps(const std::vector<Marker>& markers, std::size_t i)
{
    for (std::size_t j : markers[i].overlaps)
        if (markers[j].count > markers[i].count || (markers[j].count == markers[i].count && j < i)) return false;
    return true;
}

std::vector<std::string> lineCategories(const std::vector<PlaceLine>& lines, const Categories& categories,
                                        const tools::CategoryFile& file)
{
    std::vector<std::string> values;
    if (categories.list.empty()) return values;
    values.reserve(lines.size());
    // assignCategories() has checked that every line has one.
    for (const PlaceLine& line : lines) values.push_back(file.values[line.number - 1]);
    return values;
}

}  // namespace seite
