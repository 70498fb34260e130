/*
 * Picks places by code range, by state or by where the bulk of the lines lies, and tells which
 * lines a given frame leaves out. Ranges and states both go through one reader of the code table,
 * which yields codes with their coordinates; the bulk is found from the run's own lines and comes
 * back as indexes into them. outsideFrame() gives such indexes as well, and outsideNote() needs
 * them together with the same lines.
 */
#include "places/frame_choice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

#include "map/north_up.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace seite {
namespace {

bool digitsOnly(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits. The ranges parsed below have at most five, which fit; a number too large would
// leave 0.
unsigned number(std::string_view digits)
{
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Moves `rest` past what it read, so that two calls in a row take longitude and then latitude.
bool readNumber(std::string_view& rest, double& value)
{
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}

// Each line of a base file without its line end.
template <typename Take>
void eachLine(std::string_view bytes, Take take)
{
    // A last line without a line end is taken too: find() gives npos, and the rest of the text is
    // the line. Empty lines are passed on, so `take` must bear them.
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        take(line);
    }
}

// The table's codes with their places, those that `keep` keeps.
template <typename Keep>
std::vector<PlaceLine> codesOfTable(std::string_view table, Keep keep)
{
    std::vector<PlaceLine> codes;
    eachLine(table, [&](std::string_view line) {
        // A line such as "80331 11.57 48.14": five digits, a space, longitude, latitude. Lines of
        // another shape are skipped without a word.
        if (line.size() < 7 || line[5] != ' ' || !digitsOnly(line.substr(0, 5))) return;
        const std::string_view code = line.substr(0, 5);
        if (!keep(code)) return;
        std::string_view rest = line.substr(6);
        PlaceLine place;
        if (!readNumber(rest, place.lon) || !readNumber(rest, place.lat)) return;
        place.code = std::string(code);
        codes.push_back(std::move(place));
    });
    return codes;
}

// The lower case of the ASCII letters: "bayern" is "Bayern".
std::string folded(std::string_view text) { return lokator::asciiLowered(text); }

}  // namespace

// Compares the leading digits alone: the range 80 to 87 with two digits holds 80331 and 87999, but
// not 88000.
bool CodeRange::holds(std::string_view code) const
{
    if (code.size() < digits || !digitsOnly(code.substr(0, digits))) return false;
    const unsigned value = number(code.substr(0, digits));
    return value >= low && value <= high;
}

// "80-87,9" gives {2, 80, 87} and {1, 9, 9}. Both ends need the same number of digits, as that
// number says how much of a code is compared; "01-09" keeps its two. Empty items, blanks and a
// second dash refuse the whole text.
std::optional<std::vector<CodeRange>> parseCodeRanges(std::string_view text)
{
    std::vector<CodeRange> ranges;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        const std::string_view from = item.substr(0, dash);
        const std::string_view to = dash == std::string_view::npos ? from : item.substr(dash + 1);
        if (!digitsOnly(from) || !digitsOnly(to) || from.size() != to.size() || from.size() > 5) return std::nullopt;
        const CodeRange range{from.size(), number(from), number(to)};
        if (range.low > range.high) return std::nullopt;
        ranges.push_back(range);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return ranges;
}

// Starts with the box around all usable places and takes away one place at its ends at a time, as
// long as at least `share` of the lines stay. Each step takes the best gain at that moment, so the
// box need not be the smallest possible.
std::vector<std::size_t> bulkOfPlaces(const std::vector<PlaceLine>& lines, double share)
{
    // The lines of each place together: a place goes out whole or not at all.
    std::map<std::pair<double, double>, std::vector<std::size_t>> byPlace;
    std::size_t total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PlaceLine& line = lines[i];
        // NaN has no order and would upset the map's keys; an infinite value would spoil the mean
        // latitude.
        if (line.standing == Standing::NoCode || !std::isfinite(line.lon) || !std::isfinite(line.lat)) continue;
        byPlace[{line.lon, line.lat}].push_back(i);
        ++total;
    }
    struct Place {
        double x, y;  // km-like: longitude shortened by its latitude
        std::size_t lines;
        const std::vector<std::size_t>* members;
    };
    std::vector<Place> places;
    double meanLat = 0;
    for (const auto& [at, members] : byPlace) meanLat += at.second * static_cast<double>(members.size());
    meanLat = total > 0 ? meanLat / static_cast<double>(total) : 0;
    // One factor for all places, from the mean latitude weighted by lines, so that places of equal
    // longitude keep an equal x. At 51 degrees it is about 0.63.
    const double shrink = std::cos(meanLat * std::numbers::pi / 180);
    for (const auto& [at, members] : byPlace)
        places.push_back({at.first * shrink, at.second, members.size(), &members});

    // Sets of the places by each axis; the box is their ends.
    std::set<std::pair<double, std::size_t>> byX, byY;
    for (std::size_t i = 0; i < places.size(); ++i) {
        byX.insert({places[i].x, i});
        byY.insert({places[i].y, i});
    }
    // The small deduction catches rounding: 0.55 * 100 comes out a hair above 55, and ceil() would
    // ask for 56 lines.
    const auto least = static_cast<std::size_t>(std::ceil(share * static_cast<double>(total) - 1e-9));
    std::size_t kept = total;
    const auto area = [&]() {
        return (std::prev(byX.end())->first - byX.begin()->first) * (std::prev(byY.end())->first - byY.begin()->first);
    };
    // Two places at least, since a trial below takes one out and area() needs one left in the
    // sets.
    while (byX.size() > 1) {
        // Of the places at the box's four ends, the one whose leaving
        // shrinks the box the most for each of its lines.
        const std::size_t ends[] = {byX.begin()->second, std::prev(byX.end())->second, byY.begin()->second,
                                    std::prev(byY.end())->second};
        const double before = area();
        double best = 0;
        std::size_t chosen = places.size();
        for (const std::size_t p : ends) {
            // Passes over a place with too many lines to spare; a lighter one at another end may
            // still go.
            if (kept - places[p].lines < least) continue;
            byX.erase({places[p].x, p});
            byY.erase({places[p].y, p});
            // Measured per line: from an area of 12, a place with 2 lines that leaves 6 gains 3,
            // while one with 1 line that leaves 8 gains 4 and goes first.
            const double gain = (before - area()) / static_cast<double>(places[p].lines);
            byX.insert({places[p].x, p});
            byY.insert({places[p].y, p});
            if (gain > best || (gain == best && chosen < places.size() && places[p].lines < places[chosen].lines)) {
                best = gain;
                chosen = p;
            }
        }
        // Without a positive gain nothing is chosen. This also ends the loop when the places lie
        // on one meridian or parallel, where the area is 0 from the start.
        if (chosen == places.size() || best <= 0) break;
        byX.erase({places[chosen].x, chosen});
        byY.erase({places[chosen].y, chosen});
        kept -= places[chosen].lines;
    }
    std::vector<std::size_t> inside;
    for (const auto& [x, p] : byX) inside.insert(inside.end(), places[p].members->begin(), places[p].members->end());
    // The places were gathered from west to east; the indexes go back to list order.
    std::sort(inside.begin(), inside.end());
    return inside;
}

std::vector<PlaceLine> tableCodes(std::string_view table, const std::vector<CodeRange>& ranges)
{
    return codesOfTable(table, [&](std::string_view code) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const CodeRange& r) { return r.holds(code); });
    });
}

// The names in `states` are CP437 and are turned into UTF-8 before the comparison, so `state` must
// be UTF-8. Folding covers ASCII letters: "bayern" matches "Bayern", but a capital umlaut does not
// match a small one. Codes without a place in the table drop out.
std::vector<PlaceLine> stateCodes(std::string_view table, std::string_view states, std::string_view state)
{
    const std::string wanted = folded(state);
    std::set<std::string, std::less<>> codes;
    eachLine(states, [&](std::string_view line) {
        if (line.size() > 6 && line[5] == ' ' && folded(lokator::cp437ToUtf8(line.substr(6))) == wanted)
            codes.insert(std::string(line.substr(0, 5)));
    });
    return codesOfTable(table, [&](std::string_view code) { return codes.count(code) > 0; });
}

std::vector<std::size_t> outsideFrame(const std::vector<PlaceLine>& lines, const lokator::MapFrame& frame)
{
    const double width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].standing == Standing::NoCode) continue;
        const lokator::PlanePoint at = lokator::northUpPoint(frame, lines[i].lon, lines[i].lat);
        // Put as a negation so that NaN, which fails each comparison, counts as outside. A point
        // on the edge is inside.
        if (!(at.x >= 0 && at.x <= width && at.y >= 0 && at.y <= height)) outside.push_back(i);
    }
    return outside;
}

// The number counts entries, the names are distinct codes: 14 entries with 12 codes give "14
// Einträge", the ten lowest codes and "und 2 weitere PLZ".
std::string outsideNote(const std::vector<PlaceLine>& lines, const std::vector<std::size_t>& outside)
{
    if (outside.empty()) return {};
    std::vector<std::string> codes;
    for (const std::size_t i : outside) {
        const std::string code = codeKey(lines[i].code);
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    constexpr std::size_t kNamed = 10;
    // The literals are split after \x9F because the "e" that follows would be read as a further
    // hex digit.
    std::string note = std::to_string(outside.size()) + (outside.size() == 1 ? " Eintrag au\xC3\x9F"
                                                                               "erhalb des Ausschnitts: "
                                                                             : " Eintr\xC3\xA4ge au\xC3\x9F"
                                                                               "erhalb des Ausschnitts: ");
    for (std::size_t i = 0; i < codes.size() && i < kNamed; ++i) note += (i > 0 ? ", " : "") + codes[i];
    if (codes.size() > kNamed) note += " und " + std::to_string(codes.size() - kNamed) + " weitere PLZ";
    return note;
}

}  // namespace seite
