#include "places/town_labels.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace seite {
namespace {

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool holds(lokator::PlanePoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Whether the segment from a to b meets the box: an end inside, or a
// crossing of one of its sides.
bool crosses(const Box& box, lokator::PlanePoint a, lokator::PlanePoint b)
{
    if (box.holds(a) || box.holds(b)) return true;
    if (std::max(a.x, b.x) < box.left || std::min(a.x, b.x) > box.right || std::max(a.y, b.y) < box.top ||
        std::min(a.y, b.y) > box.bottom)
        return false;
    // Both ends outside: it crosses when the box's corners are not all on
    // one side of its line.
    const auto side = [&](double x, double y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    const double s[4] = {side(box.left, box.top), side(box.right, box.top), side(box.left, box.bottom),
                         side(box.right, box.bottom)};
    const bool anyAbove = std::any_of(s, s + 4, [](double v) { return v > 0; });
    const bool anyBelow = std::any_of(s, s + 4, [](double v) { return v < 0; });
    return anyAbove && anyBelow;
}

class Room {
public:
    explicit Room(const LabelRoom& room)
        : room_(room), width_(lokator::northUpWidth(room.frame)), height_(lokator::northUpHeight(room.frame))
    {
        for (std::size_t i = 0; i < room.markers.size(); ++i) {
            const lokator::PlanePoint m = room.markers[i];
            const double half = i < room.radii.size() ? room.radii[i] : room.hitSize / 2;
            taken_.push_back({m.x - half, m.y - half, m.x + half, m.y + half});
        }
    }

    // Takes the box when it is free.
    bool take(const Box& box)
    {
        if (box.left < 0 || box.top < 0 || box.right > width_ || box.bottom > height_) return false;
        if (std::any_of(taken_.begin(), taken_.end(), [&](const Box& t) { return t.overlaps(box); })) return false;
        for (const auto& line : room_.outline)
            for (std::size_t i = 1; i < line.size(); ++i)
                if (crosses(box, line[i - 1], line[i])) return false;
        taken_.push_back(box);
        return true;
    }

private:
    const LabelRoom& room_;
    double width_, height_;
    std::vector<Box> taken_;
};

}  // namespace

std::string placeOfHeading(std::string_view heading)
{
    constexpr std::string_view kRegion = "Region ", kAround = " und Umgebung";
    if (heading.starts_with("PLZ")) return {};
    if (heading.starts_with(kRegion)) heading.remove_prefix(kRegion.size());
    if (heading.ends_with(kAround)) heading.remove_suffix(kAround.size());
    if (!heading.empty() && heading.find_first_not_of("0123456789") == std::string_view::npos) return {};
    return std::string(heading);
}

std::vector<TownLabel> mapLabels(const std::vector<MarkedPlace>& places, const std::vector<Town>& towns,
                                 const LabelRoom& room, std::size_t most)
{
    Room free(room);
    std::vector<TownLabel> labels;
    std::set<std::string, std::less<>> named;
    const double font = room.fontSize, tall = font * 0.7, gap = font * 0.3;
    // A little wider than the font's mean letter, so that no real name runs
    // out of its box.
    const auto halfWidth = [&](std::string_view name) { return 0.34 * font * static_cast<double>(characters(name)); };

    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return places[a].count > places[b].count; });
    // A marker over none of the towns offered keeps its own place's name
    // only among the largest: a village that heads a crowd of a few lines
    // tells less than a large town.
    const std::size_t ownNames = std::max<std::size_t>(most / 3, 1);
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const std::size_t i = order[rank];
        const MarkedPlace& place = places[i];
        if (labels.size() == most) return labels;
        if (place.count < 2) break;
        // A marker over a large town is named by the town: a crowd is
        // headed by its fullest code, which may be a village beside it.
        const lokator::PlanePoint at = place.at;
        const double hit = room.hitSize / 2, drawn = i < room.radii.size() ? room.radii[i] : hit;
        std::string name = rank < ownNames ? place.name : std::string();
        for (const Town& town : towns) {
            const lokator::PlanePoint t = northUpPoint(room.frame, town.lon, town.lat);
            if (std::abs(t.x - at.x) <= hit && std::abs(t.y - at.y) <= hit) {
                name = town.name;
                break;
            }
        }
        if (name.empty() || named.count(name) > 0) continue;
        const double half = halfWidth(name);
        // Beside it, then above or below it, then at its corners; then the
        // same a little further out.
        for (const double reach : {0.0, tall}) {
            const double side = drawn + gap + reach + half, level = drawn + gap + reach + tall;
            const lokator::PlanePoint centres[] = {{at.x + side, at.y},         {at.x - side, at.y},
                                                   {at.x, at.y - level},        {at.x, at.y + level},
                                                   {at.x + side, at.y - level}, {at.x - side, at.y - level},
                                                   {at.x + side, at.y + level}, {at.x - side, at.y + level}};
            const auto free_at = std::find_if(std::begin(centres), std::end(centres), [&](lokator::PlanePoint c) {
                return free.take({c.x - half, c.y - tall, c.x + half, c.y + tall});
            });
            if (free_at == std::end(centres)) continue;
            labels.push_back({name, free_at->x, free_at->y});
            named.insert(name);
            break;
        }
    }
    for (const Town& town : towns) {
        if (labels.size() == most) break;
        if (named.count(town.name) > 0) continue;
        const lokator::PlanePoint at = northUpPoint(room.frame, town.lon, town.lat);
        const double half = halfWidth(town.name);
        for (const double dy : {0.0, -1.4 * font, 1.4 * font, -2.8 * font, 2.8 * font}) {
            if (!free.take({at.x - half, at.y + dy - tall, at.x + half, at.y + dy + tall})) continue;
            labels.push_back({town.name, at.x, at.y + dy});
            named.insert(town.name);
            break;
        }
    }
    return labels;
}

}  // namespace seite
