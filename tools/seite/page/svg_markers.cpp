#include "page/svg_markers.h"

#include <algorithm>

#include "map/north_up.h"
#include "page/page_text.h"
#include "places/crop.h"

namespace seite {

std::string outlinePath(const BorderFrame& border)
{
    std::string d;
    for (const std::vector<lokator::PlanePoint>& line : visibleOutline(border)) {
        std::string last;
        bool first = true;
        for (const lokator::PlanePoint& at : line) {
            std::string pair = pixels(at.x) + " " + pixels(at.y);
            if (pair == last) continue;  // the same pixel to a tenth
            d += first ? "M" : " ";
            d += pair;
            last = std::move(pair);
            first = false;
        }
    }
    return d;
}

namespace {

// Every marker leads to its card: a tap names the place before it leaves
// the page.
std::string markerStart(const IndexContent& content, const MarkerSet& set, const Marker& marker, const std::string& n)
{
    const bool cluster = marker.groups.size() > 1;
    std::string svg = "<a id=\"" + std::string(set.marker) + n + "\" class=\"ort";
    if (cluster) svg += " c";
    if (anyGuessed(content, marker)) svg += cluster ? " gg" : " g";
    return svg + "\" href=\"#" + std::string(set.card) + n + "\" target=\"_self\">";  // SVG links take no base target
}

}  // namespace

std::string markerShapes(const Marker& marker, double hitSize)
{
    const std::string x = pixels(marker.x), y = pixels(marker.y);
    std::string svg = "<rect class=\"hit\" x=\"" + pixels(marker.x - hitSize / 2) + "\" y=\"" +
                      pixels(marker.y - hitSize / 2) + "\" width=\"" + pixels(hitSize) + "\" height=\"" +
                      pixels(hitSize) + "\"/>";
    // Drawn for a hit box of 34 pixels, the turned layout's; a wide picture
    // is drawn smaller, and its markers grow with their boxes.
    const double scale = hitSize / 34;
    const double radius = scale * (marker.count == 1 ? 5 : marker.count < 10 ? 8.5 : marker.count < 100 ? 10.5 : 13);
    if (marker.groups.size() > 1)
        svg += "<circle class=\"ring\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + pixels(radius + 3 * scale) + "\"/>";
    svg += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + pixels(radius) + "\"/>";
    if (marker.count > 1) {
        // Smaller figures for longer counts, so that they stay in the circle.
        const std::string count = std::to_string(marker.count);
        const char* size = count.size() == 3 ? " d3" : count.size() > 3 ? " d4" : "";
        svg += "<text class=\"n" + std::string(size) + "\" x=\"" + x + "\" y=\"" + y + "\">" + count + "</text>";
    }
    return svg;
}

std::string markerName(const Marker& marker, const std::string& label, double hitSize, double width)
{
    const char* anchor = marker.x < width / 4 ? "start" : marker.x > width * 3 / 4 ? "end" : "middle";
    const double above = marker.y - hitSize / 2 - 4 < 16 ? marker.y + hitSize / 2 + 16 : marker.y - hitSize / 2 - 4;
    return "<text class=\"name\" x=\"" + pixels(marker.x) + "\" y=\"" + pixels(above) + "\" text-anchor=\"" + anchor +
           "\">" + label + "</text>";
}

namespace {

std::string markerElement(const IndexContent& content, const MarkerSet& set, const Marker& marker, std::size_t id,
                          double width)
{
    const std::string n = std::to_string(id);
    const std::string label = escapeText(markerLabel(content, marker));
    return markerStart(content, set, marker, n) + "<title>" + label + "</title>" + markerShapes(marker, set.hitSize) +
           markerName(marker, label, set.hitSize, width) + "</a>\n";
}

std::string townNames(const IndexContent& content, const MarkerSet& set, std::size_t most, double fontSize)
{
    return townNamesGroup(content.towns, content.border.frame, set.markers, set.hitSize, most, fontSize,
                          " class=\"" + std::string(set.cls) + "\"");
}

std::string markerGroup(const IndexContent& content, const MarkerSet& set, double width)
{
    const std::size_t count = set.markers.size();
    std::string svg = "<g class=\"" + std::string(set.cls) + "\" role=\"group\" aria-label=\"" + std::to_string(count) +
                      (count == 1 ? " Markierung" : " Markierungen") + "\">\n";
    for (std::size_t i = 0; i < count; ++i) svg += markerElement(content, set, set.markers[i], i + 1, width);
    return svg + "</g>\n";
}

}  // namespace

std::string townNamesGroup(const std::vector<Town>& towns, const lokator::MapFrame& frame,
                           const std::vector<Marker>& markers, double hitSize, std::size_t most, double fontSize,
                           const std::string& attributes)
{
    std::vector<lokator::PlanePoint> points;
    for (const Marker& m : markers) points.push_back({m.x, m.y});
    const std::vector<Town> first(towns.begin(),
                                  towns.begin() + static_cast<std::ptrdiff_t>(std::min(most, towns.size())));
    std::string svg = "<g" + attributes + " aria-hidden=\"true\">";
    for (const TownLabel& town : placeTownNames(first, frame, points, hitSize, fontSize))
        svg += "<text class=\"st\" x=\"" + pixels(town.x) + "\" y=\"" + pixels(town.y) + "\">" + escapeText(town.name) +
               "</text>";
    return svg + "</g>\n";
}

std::string legendSymbol(std::string_view cls, std::string_view inner)
{
    std::string svg = "<svg viewBox=\"0 0 34 34\" aria-hidden=\"true\"><g class=\"ort";
    if (!cls.empty()) svg += " " + std::string(cls);
    svg += "\">";
    svg += inner;
    return svg + "</g></svg>";
}

std::string markerLabel(const IndexContent& content, const Marker& marker)
{
    constexpr std::size_t kLongest = 60;
    const Group& first = content.groups[marker.groups.front()];
    std::string label;
    const std::size_t guessed = guessedLines(content, marker);
    if (marker.count == 1) {
        // The line's own text is shortened alone, so that its isolation
        // stays whole and the mark of a guess is always seen.
        const PlaceLine& line = content.lines[first.lines.front()];
        const std::string place = placeOf(content, first);
        const std::string tail =
            " · " + first.key + (place.empty() ? "" : " " + place) + (guessed > 0 ? " (geschätzt)" : "");
        const std::size_t used = characterCount(tail);
        const std::size_t room = used < kLongest ? kLongest - used : 1;
        return isolated(shortened(line.label.empty() ? line.link : line.label, room)) + tail;
    }
    label = markerHeading(content, marker) + (marker.groups.size() == 1 ? " " + first.key : std::string()) + " · " +
            entries(marker.count);
    if (guessed > 0) label += ", " + std::to_string(guessed) + " geschätzt";
    return shortened(label, kLongest);
}

std::string mapSvg(const IndexContent& content)
{
    const lokator::MapFrame& frame = content.border.frame;
    const double width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    std::string svg =
        "<svg viewBox=\"0 0 " + pixels(width) + " " + pixels(height) + "\" role=\"group\" aria-label=\"Karte\">\n";
    svg += "<path class=\"grenze\" d=\"" + outlinePath(content.border) + "\"/>\n";
    // Names a little smaller in the picture where it is drawn wider.
    const double fontSize = 13, wideFontSize = 13 * content.wide.hitSize / content.phone.hitSize;
    svg += townNames(content, content.phone, kPhoneTowns, fontSize);
    svg += townNames(content, content.wide, kWideTowns, wideFontSize);
    svg += markerGroup(content, content.phone, width) + markerGroup(content, content.wide, width);
    return svg + "</svg>\n";
}

std::string legend()
{
    std::string html = "<ul class=\"legende\">";
    html += "<li>" + legendSymbol("", "<circle cx=\"17\" cy=\"17\" r=\"5\"/>") + " ein Eintrag</li>";
    html += "<li>" +
            legendSymbol("", "<circle cx=\"17\" cy=\"17\" r=\"10.5\"/><text class=\"n\" x=\"17\" y=\"17\">3</text>") +
            " Einträge mit derselben PLZ</li>";
    html += "<li>" +
            legendSymbol("c",
                         "<circle class=\"ring\" cx=\"17\" cy=\"17\" r=\"13.5\"/><circle cx=\"17\" cy=\"17\" "
                         "r=\"10.5\"/><text class=\"n\" x=\"17\" y=\"17\">9</text>") +
            " nahe beieinander, zusammengefasst</li>";
    html += "<li>" + legendSymbol("g", "<circle cx=\"17\" cy=\"17\" r=\"5\"/>") +
            " geschätzt: die PLZ steht nicht in der Tabelle</li>";
    html += "<li>" +
            legendSymbol("c gg",
                         "<circle class=\"ring\" cx=\"17\" cy=\"17\" r=\"13.5\"/><circle cx=\"17\" cy=\"17\" "
                         "r=\"10.5\"/><text class=\"n\" x=\"17\" y=\"17\">9</text>") +
            " zusammengefasst, mit geschätzten</li>";
    return html + "</ul>\n";
}

}  // namespace seite
