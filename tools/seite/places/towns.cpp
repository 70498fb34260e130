#include "places/towns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "map/north_up.h"
#include "places/clusters.h"

namespace seite {
namespace {

// Codes of one name this near each other, chained, are one place: a city's
// codes lie a few km apart, and places that share a common name lie far
// enough apart not to be taken for one.
constexpr double kSamePlaceKm = 25;

struct Code {
    std::string_view code;
    double lon = 0, lat = 0;
    bool placed = false;
};

double kilometres(const Code& a, const Code& b)
{
    constexpr double kDegree = 111.32;
    const double dx = (a.lon - b.lon) * std::cos((a.lat + b.lat) / 2 * std::numbers::pi / 180) * kDegree;
    const double dy = (a.lat - b.lat) * kDegree;
    return std::sqrt(dx * dx + dy * dy);
}

std::size_t root(std::vector<std::size_t>& parent, std::size_t i)
{
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// The places of one name, each at the mean of its own placed codes; a code
// the table does not place counts for the place whose codes share its
// first two digits, else for none.
void placesOf(const std::string& name, const std::vector<Code>& codes, std::vector<Town>& towns,
              std::vector<std::pair<std::string_view, std::size_t>>& ofCode)
{
    std::vector<std::size_t> parent(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) parent[i] = i;
    for (std::size_t i = 0; i < codes.size(); ++i)
        for (std::size_t j = i + 1; j < codes.size(); ++j)
            if (codes[i].placed && codes[j].placed && kilometres(codes[i], codes[j]) <= kSamePlaceKm)
                parent[root(parent, j)] = root(parent, i);
    std::map<std::size_t, std::size_t> townOf;  // a place's root, its index in `towns`
    std::map<std::size_t, std::size_t> placed;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!codes[i].placed) continue;
        const std::size_t r = root(parent, i);
        const auto [at, added] = townOf.try_emplace(r, towns.size());
        if (added) towns.push_back({name, 0, 0, 0});
        Town& town = towns[at->second];
        ofCode.emplace_back(codes[i].code, at->second);
        town.lon += codes[i].lon;
        town.lat += codes[i].lat;
        ++town.codes;
        ++placed[at->second];
    }
    for (const auto& [index, count] : placed) {
        towns[index].lon /= static_cast<double>(count);
        towns[index].lat /= static_cast<double>(count);
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i].placed) continue;
        for (std::size_t j = 0; j < codes.size(); ++j)
            if (codes[j].placed && codes[j].code.substr(0, 2) == codes[i].code.substr(0, 2)) {
                const std::size_t town = townOf.at(root(parent, j));
                ++towns[town].codes;
                ofCode.emplace_back(codes[i].code, town);
                break;
            }
    }
}

bool readNumber(std::string_view& rest, double& value)
{
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}

// Each table line's code and coordinates; a line that does not read is no
// town's business.
template <typename Take>
void eachTableLine(std::string_view table, Take take)
{
    while (!table.empty()) {
        const auto end = table.find('\n');
        std::string_view line = table.substr(0, end);
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
        if (line.size() < 7 || line[5] != ' ') continue;
        std::string_view rest = line.substr(6);
        double lon = 0, lat = 0;
        if (readNumber(rest, lon) && readNumber(rest, lat)) take(line.substr(0, 5), lon, lat);
    }
}

std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

}  // namespace

TownIndex townIndex(const lokator::PlaceNames& names, std::string_view table)
{
    std::map<std::string_view, std::pair<double, double>, std::less<>> positions;
    eachTableLine(table, [&](std::string_view code, double lon, double lat) { positions[code] = {lon, lat}; });
    std::map<std::string, std::vector<Code>, std::less<>> byName;
    for (const auto& [code, its] : names.byCode()) {
        Code c{code};
        if (const auto at = positions.find(code); at != positions.end()) {
            c.placed = true;
            std::tie(c.lon, c.lat) = at->second;
        }
        byName[its.front()].push_back(c);
    }
    std::vector<Town> towns;
    std::vector<std::pair<std::string_view, std::size_t>> ofCode;
    for (const auto& [name, codes] : byName) placesOf(name, codes, towns, ofCode);
    std::vector<std::size_t> order(towns.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return towns[a].codes > towns[b].codes; });
    std::vector<std::size_t> rank(towns.size());
    TownIndex index;
    for (std::size_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = i;
        index.towns.push_back(std::move(towns[order[i]]));
    }
    for (const auto& [code, town] : ofCode) index.ofCode.emplace(std::string(code), rank[town]);
    return index;
}

const Town* TownIndex::of(std::string_view code) const
{
    const auto found = ofCode.find(code);
    return found == ofCode.end() ? nullptr : &towns[found->second];
}

std::vector<Town> largestTowns(const lokator::PlaceNames& names, std::string_view table, std::size_t count)
{
    std::vector<Town> towns = townIndex(names, table).towns;
    if (towns.size() > count) towns.resize(count);
    return towns;
}

std::vector<TownLabel> placeTownNames(const std::vector<Town>& towns, const lokator::MapFrame& frame,
                                      const std::vector<lokator::PlanePoint>& markers, double hitSize, double fontSize)
{
    std::vector<Box> taken;
    for (const lokator::PlanePoint& m : markers)
        taken.push_back({m.x - hitSize / 2, m.y - hitSize / 2, m.x + hitSize / 2, m.y + hitSize / 2});
    const double width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    std::vector<TownLabel> labels;
    for (const Town& town : towns) {
        const lokator::PlanePoint at = northUpPoint(frame, town.lon, town.lat);
        // A little wider than the font's mean letter, so that no real name
        // runs out of its box.
        const double half = 0.34 * fontSize * static_cast<double>(characters(town.name)), tall = fontSize * 0.7;
        for (const double dy : {0.0, -1.4 * fontSize, 1.4 * fontSize, -2.8 * fontSize, 2.8 * fontSize}) {
            const Box box{at.x - half, at.y + dy - tall, at.x + half, at.y + dy + tall};
            if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height) continue;
            if (std::any_of(taken.begin(), taken.end(), [&](const Box& t) { return t.overlaps(box); })) continue;
            taken.push_back(box);
            labels.push_back({town.name, at.x, at.y + dy});
            break;
        }
    }
    return labels;
}

}  // namespace seite
