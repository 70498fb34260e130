#include "places/regions.h"

#include <algorithm>
#include <map>

namespace seite {
namespace {

struct CodeLines {
    std::string code;
    std::size_t count = 0;
    const PlaceLine* first = nullptr;  // where the code stands
};

// More lines first, then the lower code.
bool larger(const CodeLines* a, const CodeLines* b)
{
    return a->count != b->count ? a->count > b->count : a->code < b->code;
}

RegionGroup joined(std::vector<const CodeLines*> codes, std::string_view region, const PlaceNameOf& nameOf)
{
    std::stable_sort(codes.begin(), codes.end(), larger);
    // A code the base data does not know (a guessed one) stands between its
    // neighbours and has no place to name: one that it knows leads.
    const CodeLines* leader = codes.front();
    std::string name;
    for (const CodeLines* code : codes) {
        name = nameOf(code->code);
        if (!name.empty()) {
            leader = code;
            break;
        }
    }
    RegionGroup group;
    group.code = leader->code;
    group.codes = codes.size();
    group.lon = leader->first->lon;
    group.lat = leader->first->lat;
    group.lonText = leader->first->lonText;
    group.latText = leader->first->latText;
    for (const CodeLines* code : codes) group.count += code->count;
    if (codes.size() == 1)
        group.name = name.empty() ? "PLZ " + leader->code : name;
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

RegionGrouping groupByRegion(const std::vector<PlaceLine>& lines, std::size_t minimum, const PlaceNameOf& nameOf)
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
        if (code.first == nullptr) code = {key, 0, &line};
        ++code.count;
    }

    std::vector<const CodeLines*> pending;
    for (const auto& [key, code] : byCode) {
        if (code.count >= minimum)
            result.groups.push_back(joined({&code}, key, nameOf));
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
                result.groups.push_back(joined({from, to}, region, nameOf));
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
