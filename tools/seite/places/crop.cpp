#include "places/crop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "places/clusters.h"

namespace seite {
namespace {

constexpr double kLeastLatSpan = 0.36;  // degrees, about 40 km
constexpr double kMargin = 0.08;        // of the span, on each side, before the frame's own

struct Box {
    double x0, y0, x1, y1;
    bool inside(lokator::PlanePoint p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// The part of the segment from a to b inside the box (Liang-Barsky); false
// when none of it is.
bool clipSegment(const Box& box, lokator::PlanePoint& a, lokator::PlanePoint& b)
{
    double from = 0, to = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to) return false;
    }
    const lokator::PlanePoint start{a.x + from * dx, a.y + from * dy}, end{a.x + to * dx, a.y + to * dy};
    a = start;
    b = end;
    return true;
}

}  // namespace

lokator::BorderFrame aroundPlaces(const lokator::BorderFrame& border, const std::vector<PlaceLine>& lines)
{
    double lonMin = INFINITY, lonMax = -INFINITY, latMin = INFINITY, latMax = -INFINITY;
    for (const PlaceLine& line : lines) {
        if (line.standing == Standing::NoCode || !std::isfinite(line.lon) || !std::isfinite(line.lat)) continue;
        lonMin = std::min(lonMin, line.lon);
        lonMax = std::max(lonMax, line.lon);
        latMin = std::min(latMin, line.lat);
        latMax = std::max(latMax, line.lat);
    }
    if (lonMin > lonMax) return border;
    double lonSpan = lonMax - lonMin, latSpan = std::max(latMax - latMin, kLeastLatSpan);
    // A degree of longitude is shorter than one of latitude by this much.
    const double shrink = std::cos((latMin + latMax) / 2 * std::numbers::pi / 180);
    lonSpan = std::max(lonSpan, kLeastLatSpan / shrink);
    // The layout the frame will take: wide when the places are wider than
    // tall, else (a square too) turned, 3:4; filled out to its proportions, so that the
    // places fill the picture in the direction they are longer in.
    const double across = shrink * lonSpan / latSpan;
    // (A hair over 4:3 for the wide one, which the frame takes only when
    // its proportion is not below 4:3 in single precision.)
    const double proportion = across > 1 ? 4.0 / 3 * 1.0005 : 3.0 / 4;
    if (across > proportion)
        latSpan = shrink * lonSpan / proportion;
    else
        lonSpan = proportion * latSpan / shrink;
    lonSpan *= 1 + 2 * kMargin;
    latSpan *= 1 + 2 * kMargin;
    const double lonMid = (lonMin + lonMax) / 2, latMid = (latMin + latMax) / 2;

    lokator::BorderFrame cropped;
    cropped.rings = border.rings;
    lokator::takeBorderBounds(cropped.frame, static_cast<float>(lonMid - lonSpan / 2),
                              static_cast<float>(lonMid + lonSpan / 2), static_cast<float>(latMid - latSpan / 2),
                              static_cast<float>(latMid + latSpan / 2), "Ausschnitt");
    lokator::widenFrame(cropped.frame, "Ausschnitt");
    cropped.frame.borderPointCount = border.frame.borderPointCount;
    lokator::widenSpans(cropped.frame, "Ausschnitt");
    return cropped;
}

std::vector<std::vector<lokator::PlanePoint>> visibleOutline(const lokator::BorderFrame& border)
{
    const Box box{0, 0, lokator::northUpWidth(border.frame), lokator::northUpHeight(border.frame)};
    std::vector<std::vector<lokator::PlanePoint>> lines;
    for (const auto& ring : border.rings) {
        std::vector<lokator::PlanePoint> line;
        bool open = false;  // the last point taken ends `line`
        lokator::PlanePoint last{};
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const lokator::PlanePoint point = lokator::northUpPoint(border.frame, ring[i].lon, ring[i].lat);
            if (i == 0) {
                if (box.inside(point)) {
                    line.push_back(point);
                    open = true;
                }
                last = point;
                continue;
            }
            lokator::PlanePoint a = last, b = point;
            last = point;
            if (!clipSegment(box, a, b)) {
                open = false;
                continue;
            }
            if (!open) {
                if (line.size() > 1) lines.push_back(std::move(line));
                line.clear();
                line.push_back(a);
            }
            line.push_back(b);
            // Cut short at the box's edge: the ring leaves the frame here.
            open = b.x == point.x && b.y == point.y;
        }
        if (line.size() > 1) lines.push_back(std::move(line));
    }
    // A stretch that enters and leaves the frame over a small corner holds
    // no land worth showing: a loose bit of border.
    const double least = 0.05 * std::hypot(box.x1, box.y1);
    const auto onEdge = [&](lokator::PlanePoint p) {
        return p.x <= box.x0 || p.x >= box.x1 || p.y <= box.y0 || p.y >= box.y1;
    };
    std::erase_if(lines, [&](const std::vector<lokator::PlanePoint>& line) {
        if (!onEdge(line.front()) || !onEdge(line.back())) return false;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const lokator::PlanePoint& p : line) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return std::hypot(x1 - x0, y1 - y0) < least;
    });
    return lines;
}

std::vector<Town> townsWithin(const std::vector<Town>& towns, const lokator::MapFrame& frame, std::size_t most)
{
    const Box box{0, 0, lokator::northUpWidth(frame), lokator::northUpHeight(frame)};
    std::vector<Town> within;
    for (const Town& town : towns) {
        if (within.size() == most) break;
        if (box.inside(lokator::northUpPoint(frame, town.lon, town.lat))) within.push_back(town);
    }
    return within;
}

}  // namespace seite
