#include "places/regions.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "lookup/coordinate_lists.h"

namespace seite {
namespace {

struct CodeLines {
    std::string code;
    std::size_t count = 0, guessed = 0;
    const PlaceLine* first = nullptr;  // where the code stands
    std::optional<Town> town;
};

std::string coordinateText(double value)
{
    std::string text = lokator::kooNumber(static_cast<float>(value));
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// The town with the most codes in the base data leads; on a tie the first
// by name, then the one further west and south, so that the choice does not
// depend on how the lines are spread over the codes.
bool principal(const Town& a, const Town& b)
{
    if (a.codes != b.codes) return a.codes > b.codes;
    if (a.name != b.name) return a.name < b.name;
    return a.lon != b.lon ? a.lon < b.lon : a.lat < b.lat;
}

RegionGroup joined(const std::vector<const CodeLines*>& codes, std::string_view region)
{
    // `codes` come ordered by code.
    const CodeLines* leader = nullptr;
    for (const CodeLines* code : codes)
        if (code->town && (leader == nullptr || principal(*code->town, *leader->town))) leader = code;

    RegionGroup group;
    group.codes = codes.size();
    for (const CodeLines* code : codes) {
        group.count += code->count;
        group.guessed += code->guessed;
    }
    const bool placed = leader != nullptr && !std::isnan(leader->town->lon) && !std::isnan(leader->town->lat);
    if (placed) {
        group.lon = leader->town->lon;
        group.lat = leader->town->lat;
    } else {
        for (const CodeLines* code : codes) {
            group.lon += code->first->lon;
            group.lat += code->first->lat;
        }
        group.lon /= static_cast<double>(codes.size());
        group.lat /= static_cast<double>(codes.size());
    }
    if (codes.size() == 1 && !placed) {
        group.lonText = codes.front()->first->lonText;
        group.latText = codes.front()->first->latText;
    } else {
        group.lonText = coordinateText(group.lon);
        group.latText = coordinateText(group.lat);
    }
    group.code = (leader != nullptr ? leader : codes.front())->code;
    const std::string name = leader != nullptr ? leader->town->name : std::string();
    if (codes.size() == 1)
        group.name = name.empty() ? "PLZ " + group.code : name;
    else
        group.name = name.empty() ? "PLZ-Region " + std::string(region) : "Region " + name;
    return group;
}

}  // namespace

PlaceNameOf firstPlaceNames(const lokator::PlaceNames& names)
{
    return [&names](std::string_view code) {
        const std::vector<std::string>& of = names.of(code);
        return of.empty() ? std::string() : of.front();
    };
}

TownOfCode townsOfCodes(const TownIndex& index, const lokator::PlaceNames& names)
{
    return [&index, &names](std::string_view code) -> std::optional<Town> {
        if (const Town* town = index.of(code)) return *town;
        const std::vector<std::string>& of = names.of(code);
        if (of.empty()) return std::nullopt;
        return Town{of.front(), std::nan(""), std::nan(""), 0};
    };
}

RegionGrouping groupByRegion(const std::vector<PlaceLine>& lines, std::size_t minimum, const PlaceNameOf& nameOf)
{
    return groupByRegion(lines, minimum, [&nameOf](std::string_view code) -> std::optional<Town> {
        std::string name = nameOf(code);
        if (name.empty()) return std::nullopt;
        return Town{std::move(name), std::nan(""), std::nan(""), 0};
    });
}

RegionGrouping groupByRegion(const std::vector<PlaceLine>& lines, std::size_t minimum, const TownOfCode& townOf)
{
    RegionGrouping result;
    std::map<std::string, CodeLines> byCode;
    for (const PlaceLine& line : lines) {
        if (line.standing == Standing::NoCode) {
            ++result.unplaced;
            continue;
        }
        const std::string key = codeKey(line.code);
        CodeLines& code = byCode[key];
        if (code.first == nullptr) code = {key, 0, 0, &line, townOf(key)};
        ++code.count;
        if (line.standing == Standing::Guessed) ++code.guessed;
    }

    std::vector<const CodeLines*> pending;
    for (const auto& [key, code] : byCode) {
        if (code.count >= minimum)
            result.groups.push_back(joined({&code}, key));
        else
            pending.push_back(&code);
    }
    // Pending stays ordered by code, so a region's codes lie together.
    for (const std::size_t digits : {std::size_t{2}, std::size_t{1}}) {
        std::vector<const CodeLines*> left;
        for (auto from = pending.begin(); from != pending.end();) {
            const std::string region = (*from)->code.substr(0, digits);
            auto to = std::find_if(from, pending.end(),
                                   [&](const CodeLines* code) { return code->code.substr(0, digits) != region; });
            std::size_t count = 0;
            for (auto it = from; it != to; ++it) count += (*it)->count;
            if (count >= minimum)
                result.groups.push_back(joined({from, to}, region));
            else
                left.insert(left.end(), from, to);
            from = to;
        }
        pending = std::move(left);
    }
    for (const CodeLines* code : pending) result.unplaced += code->count;
    std::sort(result.groups.begin(), result.groups.end(),
              [](const RegionGroup& a, const RegionGroup& b) { return a.code < b.code; });
    return result;
}

}  // namespace seite
