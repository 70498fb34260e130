#include "page/category_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "page/page_colours.h"
#include "page/page_text.h"

namespace seite {
namespace {

// Corners evenly round (x, y) at `radius`, the first straight up, or
// down with `down`.
std::vector<MarkPoint> polygon(std::size_t corners, double x, double y, double radius, bool down = false)
{
    std::vector<MarkPoint> points;
    for (std::size_t i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(corners);
        points.push_back(
            {x + radius * std::sin(angle), down ? y + radius * std::cos(angle) : y - radius * std::cos(angle)});
    }
    return points;
}

std::string pathOf(const std::vector<MarkPoint>& points)
{
    std::string d;
    for (const MarkPoint& p : points) d += (d.empty() ? "M" : " ") + pixels(p.x) + " " + pixels(p.y);
    return d + "Z";
}

}  // namespace

MarkShape shapeOf(std::size_t category)
{
    return static_cast<MarkShape>(std::min(category, static_cast<std::size_t>(MarkShape::Plus)));
}

std::vector<MarkPoint> shapeCorners(MarkShape shape, double x, double y, double r)
{
    // Each about the area of the circle, so that no category looks larger.
    switch (shape) {
    case MarkShape::Circle:
        return {};
    case MarkShape::Square: {
        const double h = 0.886 * r;
        return {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
    }
    case MarkShape::Triangle:
        return polygon(3, x, y + 0.2 * r, 1.555 * r);
    case MarkShape::Diamond:
        return polygon(4, x, y, 1.253 * r);
    case MarkShape::TriangleDown:
        return polygon(3, x, y - 0.2 * r, 1.555 * r, true);
    case MarkShape::Pentagon:
        return polygon(5, x, y, 1.149 * r);
    case MarkShape::Star: {
        // Ten corners, outer and inner by turns.
        std::vector<MarkPoint> points;
        for (std::size_t i = 0; i < 10; ++i) {
            const double angle = std::numbers::pi * static_cast<double>(i) / 5, radius = (i % 2 == 0 ? 1.45 : 0.62) * r;
            points.push_back({x + radius * std::sin(angle), y - radius * std::cos(angle)});
        }
        return points;
    }
    case MarkShape::Hexagon:
        return polygon(6, x, y, 1.1 * r);
    case MarkShape::Plus: {
        const double a = 1.2 * r, w = 0.45 * r;
        return {{x - w, y - a}, {x + w, y - a}, {x + w, y - w}, {x + a, y - w}, {x + a, y + w}, {x + w, y + w},
                {x + w, y + a}, {x - w, y + a}, {x - w, y + w}, {x - a, y + w}, {x - a, y - w}, {x - w, y - w}};
    }
    }
    return {};
}

std::string shapeSvg(std::size_t category, double x, double y, double r)
{
    const MarkShape shape = shapeOf(category);
    if (shape == MarkShape::Circle)
        return "<circle cx=\"" + pixels(x) + "\" cy=\"" + pixels(y) + "\" r=\"" + pixels(r) + "\"/>";
    return "<path class=\"f\" d=\"" + pathOf(shapeCorners(shape, x, y, r)) + "\"/>";
}

std::string categoryClasses(const IndexContent& content, std::size_t category)
{
    if (content.categories.list.empty()) return {};
    return " kat ka" + std::to_string(category + 1);
}

std::string mixBar(const IndexContent& content, const MarkerSet& set, std::size_t i, double radius, double unit)
{
    const Marker& lead = set.markers[i];
    if (lead.overlaps.empty() || !headsOverlaps(set.markers, i)) return {};
    std::vector<std::size_t> all = lead.overlaps;
    all.push_back(i);
    std::sort(all.begin(), all.end(),
              [&](std::size_t a, std::size_t b) { return set.markers[a].category < set.markers[b].category; });
    std::size_t total = 0;
    for (std::size_t m : all) total += set.markers[m].count;
    const double width = set.hitSize - 2 * unit, height = 4 * unit;
    double x = lead.x - width / 2;
    const double y = lead.y + radius + 3 * unit;
    std::string svg;
    for (std::size_t m : all) {
        const double share = width * static_cast<double>(set.markers[m].count) / static_cast<double>(total);
        svg += "<rect class=\"mix" + categoryClasses(content, set.markers[m].category) + "\" x=\"" + pixels(x) +
               "\" y=\"" + pixels(y) + "\" width=\"" + pixels(share) + "\" height=\"" + pixels(height) + "\"/>";
        x += share;
    }
    return svg;
}

std::string mixLine(const IndexContent& content, const MarkerSet& set, std::size_t i)
{
    const Marker& marker = set.markers[i];
    if (marker.overlaps.empty()) return {};
    std::string html = "<p>Hier auch:";
    for (std::size_t k = 0; k < marker.overlaps.size(); ++k) {
        const Marker& other = set.markers[marker.overlaps[k]];
        html += std::string(k == 0 ? " " : ", ") + "<span class=\"" +
                categoryClasses(content, other.category).substr(1) + "\"><a href=\"#" + std::string(set.card) +
                std::to_string(marker.overlaps[k] + 1) + "\" target=\"_self\">" +
                escapeText(content.categories.list[other.category].name) + " · " + std::to_string(other.count) +
                "</a></span>";
    }
    return html + "</p>";
}

std::string categoryRules(const Categories& categories)
{
    if (categories.list.empty()) return {};
    std::string css =
        ".kategorien{border:1px solid var(--t);margin:0 0 .5rem;padding:.25rem .75rem}\n"
        ".kategorien ul{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:.25rem 1.5rem}\n"
        ".kategorien li{display:flex;align-items:center;gap:.25rem;min-height:24px}\n"
        ".kategorien label{display:inline-flex;align-items:center;gap:.2rem}\n"
        ".kategorien svg{width:24px;height:24px}\n"
        ".kategorien input{width:20px;height:20px;margin:2px}\n"
        ".nur{font-size:.9em}\n"
        ".vh{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);"
        "white-space:nowrap}\n"
        ".ort .f{fill:var(--i);stroke:var(--b);stroke-width:1.5}\n"
        ".ort.g .f{fill:var(--b);stroke:var(--i);stroke-width:2;stroke-dasharray:3 2}\n"
        ".kn{font-size:.9em}\n"
        ".mix{fill:var(--i);stroke:var(--b);stroke-width:.5}\n";
    for (std::size_t i = 0; i < categories.list.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        css += ".ort.ka" + n + ",.mix.ka" + n + "{--i:" + colourText(kCategoryColours[i]) + "}\n";
        css += "body:has(#fk" + n + ":not(:checked)) .kat.ka" + n + "{display:none}\n";
        css += "body:has(#nur" + n + ":checked) .kat:not(.ka" + n + "){display:none}\n";
    }
    // Without :has() the boxes would do nothing: everything is shown, and
    // the legend keeps its names and counts.
    css += "@supports not selector(:has(a)){.kategorien input,.kategorien .nur{display:none}}\n";
    return css;
}

}  // namespace seite
