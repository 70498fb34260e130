#include "page/svg_markers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
    if (looksGuessed(content, marker)) svg += cluster ? " gg" : " g";
    // The link's interest shows the marker's name (nameHints()).
    return svg + "\" href=\"#" + std::string(set.card) + n + "\" target=\"_self\" interestfor=\"n" +
           std::string(set.marker) + n + "\">";  // SVG links take no base target
}

// A share of the picture's width or height, to four places, as CSS takes
// it: "0.4321", "1", "0".
std::string share(double value)
{
    char buffer[32];
    const double rounded = std::round(std::clamp(value, 0.0, 1.0) * 10000) / 10000;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 4).ptr;
    std::string text(buffer, static_cast<std::size_t>(end - buffer));
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

double cssPixel(double hitSize) { return (hitSize - 1) / 24; }

double markerRadius(std::size_t count, double hitSize)
{
    if (count <= 1) return 5 * hitSize / 34;
    return 5.25 * std::sqrt(1 + std::log2(static_cast<double>(count))) * cssPixel(hitSize);
}

double drawnRadius(const Marker& marker, double hitSize)
{
    // The disc, its ring and their stroke.
    return markerRadius(marker.count, hitSize) + (marker.groups.size() > 1 ? 2.5 : 0) * cssPixel(hitSize) +
           cssPixel(hitSize);
}

std::string markerShapes(const Marker& marker, double hitSize)
{
    const std::string x = pixels(marker.x), y = pixels(marker.y);
    std::string svg = "<rect class=\"hit\" x=\"" + pixels(marker.x - hitSize / 2) + "\" y=\"" +
                      pixels(marker.y - hitSize / 2) + "\" width=\"" + pixels(hitSize) + "\" height=\"" +
                      pixels(hitSize) + "\"/>";
    const double radius = markerRadius(marker.count, hitSize);
    if (marker.groups.size() > 1)
        svg += "<circle class=\"ring\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" +
               pixels(radius + 2.5 * cssPixel(hitSize)) + "\"/>";
    svg += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + pixels(radius) + "\"/>";
    return svg;
}

std::string markerCount(const Marker& marker, bool guessed)
{
    if (marker.count < 2) return {};
    return std::string(guessed ? "<text class=\"n g\" x=\"" : "<text class=\"n\" x=\"") + pixels(marker.x) + "\" y=\"" +
           pixels(marker.y) + "\">" + std::to_string(marker.count) + "</text>";
}

std::string countsGroup(const std::string& texts, std::string_view cls)
{
    return "<g class=\"" + std::string(cls) + (cls.empty() ? "" : " ") + "zahlen\" aria-hidden=\"true\">" + texts +
           "</g>\n";
}

std::string nameHint(std::string_view id, const std::string& label)
{
    return "<div id=\"n" + std::string(id) + "\" popover=\"hint\" class=\"nm\">" + label + "</div>\n";
}

std::string markerPlaces(std::string_view id, std::string_view cards, const Marker& marker, double hitSize,
                         const lokator::MapFrame& frame, bool beside)
{
    const double width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    const double half = hitSize / 2, gap = 3 * cssPixel(hitSize);
    // The name stands over the marker's box, under it where the picture's
    // top leaves no room for a line; its share of its own width left of
    // the marker is the marker's share of the map's, so that it ends at
    // neither edge.
    const bool below = marker.y - half < 30 * cssPixel(hitSize);
    std::string css = "#n" + std::string(id) + "{--nx:" + share(marker.x / width) +
                      ";--ny:" + share((below ? marker.y + half + gap : marker.y - half - gap) / height) +
                      (below ? ";--nt:0%" : "") + "}";
    if (cards.empty()) return css;
    // The marker's box, which its open card marks; beside the marker, on
    // the side with more room, as far above the marker's place as the place
    // lies down the map.
    css +=
        std::string(cards) + "{--mx:" + share((marker.x - half) / width) + ";--my:" + share((marker.y - half) / height);
    if (beside) {
        const bool left = marker.x > width / 2;
        css += ";--cx:" + share((left ? marker.x - half - gap : marker.x + half + gap) / width);
        if (left) css += ";--cl:1";
        css += ";--cy:" + share(marker.y / height);
    }
    return css + "}";
}

namespace {

std::string markerElement(const IndexContent& content, const MarkerSet& set, const Marker& marker, std::size_t id)
{
    const std::string n = std::to_string(id);
    const std::string label = escapeText(markerLabel(content, marker));
    return markerStart(content, set, marker, n) + "<title>" + label + "</title>" + markerShapes(marker, set.hitSize) +
           "</a>\n";
}

std::string townNames(const IndexContent& content, const MarkerSet& set, std::size_t most, double fontSize)
{
    return townNamesGroup(markedPlaces(content, set.markers), content.towns, content.border, set.markers, set.hitSize,
                          most, fontSize, " class=\"" + std::string(set.cls) + "\"");
}

std::string markerGroup(const IndexContent& content, const MarkerSet& set)
{
    const std::size_t count = set.markers.size();
    std::string svg = "<g class=\"" + std::string(set.cls) + "\" role=\"group\" aria-label=\"" + std::to_string(count) +
                      (count == 1 ? " Markierung" : " Markierungen") + "\">\n";
    std::string counts;
    for (std::size_t i = 0; i < count; ++i) {
        const Marker& marker = set.markers[i];
        svg += markerElement(content, set, marker, i + 1);
        counts += markerCount(marker, marker.groups.size() == 1 && looksGuessed(content, marker));
    }
    // The counts over every circle, which can grow past their boxes into
    // their neighbours'.
    return svg + "</g>\n" + countsGroup(counts, set.cls);
}

}  // namespace

std::vector<MarkedPlace> markedPlaces(const IndexContent& content, const std::vector<Marker>& markers)
{
    std::vector<MarkedPlace> places;
    for (const Marker& m : markers) places.push_back({placeOfHeading(markerHeading(content, m)), {m.x, m.y}, m.count});
    return places;
}

std::string townNamesGroup(const std::vector<MarkedPlace>& places, const std::vector<Town>& towns,
                           const BorderFrame& border, const std::vector<Marker>& markers, double hitSize,
                           std::size_t most, double fontSize, const std::string& attributes)
{
    std::vector<lokator::PlanePoint> points;
    std::vector<double> radii;
    for (const Marker& m : markers) {
        points.push_back({m.x, m.y});
        radii.push_back(drawnRadius(m, hitSize));
    }
    const auto outline = visibleOutline(border);
    std::string svg = "<g" + attributes + " aria-hidden=\"true\">";
    for (const TownLabel& town :
         mapLabels(places, towns, {border.frame, points, hitSize, fontSize, outline, radii}, most))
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
    if (guessed > 0) label += ", davon " + std::to_string(guessed) + " geschätzt";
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
    svg += markerGroup(content, content.phone) + markerGroup(content, content.wide);
    // The towns' names over the markers, which can grow past their boxes.
    svg += townNames(content, content.phone, kPhoneTowns, fontSize);
    svg += townNames(content, content.wide, kWideTowns, wideFontSize);
    return svg + "</svg>\n";
}

std::string nameHints(const IndexContent& content)
{
    std::string html = "<div class=\"namen\">\n";
    for (const MarkerSet* set : {&content.phone, &content.wide})
        for (std::size_t i = 0; i < set->markers.size(); ++i)
            html += nameHint(std::string(set->marker) + std::to_string(i + 1),
                             escapeText(markerLabel(content, set->markers[i])));
    return html + "</div>\n";
}

std::string markerRules(const IndexContent& content)
{
    const double width = lokator::northUpWidth(content.border.frame),
                 height = lokator::northUpHeight(content.border.frame);
    std::string css;
    for (const MarkerSet* set : {&content.phone, &content.wide}) {
        const bool wide = set == &content.wide;
        css += std::string(wide ? ".info.b" : ".info") + "{--mw:" + share(set->hitSize / width) +
               ";--mh:" + share(set->hitSize / height) + "}";
        for (std::size_t i = 0; i < set->markers.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            const std::string cards = wide ? "#q" + n : "#p" + n + ",#l" + n;
            css += markerPlaces(std::string(set->marker) + n, cards, set->markers[i], set->hitSize,
                                content.border.frame, wide);
        }
    }
    return css + "\n";
}

std::string legend(bool guessedPlace, bool guessedCrowd)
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
    if (guessedPlace)
        html += "<li>" + legendSymbol("g", "<circle cx=\"17\" cy=\"17\" r=\"5\"/>") +
                " geschätzt: die PLZ steht nicht in der Tabelle</li>";
    if (guessedCrowd)
        html += "<li>" +
                legendSymbol("c gg",
                             "<circle class=\"ring\" cx=\"17\" cy=\"17\" r=\"13.5\"/><circle cx=\"17\" cy=\"17\" "
                             "r=\"10.5\"/><text class=\"n\" x=\"17\" y=\"17\">9</text>") +
                " zusammengefasst, die meisten geschätzt</li>";
    html += "<li>" + legendScale() + "</li>";
    return html + "</ul>\n";
}

std::string legendScale()
{
    // Drawn at one CSS pixel a unit, as a phone draws the map's markers.
    constexpr double kCssHitSize = 25;
    std::string svg = "<svg class=\"skala\" viewBox=\"0 0 96 36\" aria-hidden=\"true\"><g class=\"ort\">";
    double x = 1;
    for (std::size_t count : {10, 100, 1000}) {
        const double r = markerRadius(count, kCssHitSize);
        const std::string cx = pixels(x + r);
        svg += "<circle cx=\"" + cx + "\" cy=\"18\" r=\"" + pixels(r) + "\"/><text class=\"n\" x=\"" + cx +
               "\" y=\"18\">" + std::to_string(count) + "</text>";
        x += 2 * r + 4;
    }
    return svg + "</g></svg> die Fläche wächst mit der Zahl der Einträge";
}

}  // namespace seite
