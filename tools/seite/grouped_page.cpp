#include "grouped_page.h"

#include <algorithm>

#include "drawn/page.h"
#include "page/index_content.h"
#include "page/page_text.h"
#include "page/style_sheet.h"
#include "page/svg_markers.h"
#include "places/clusters.h"

namespace seite {
namespace {

// The groups as the map's clustering takes them: a group's lines stand
// for its count, which is all the clustering reads of them.
std::vector<Group> mapGroups(const RegionGrouping& grouping, const lokator::MapFrame& frame, double hitSize)
{
    const double half = hitSize / 2, width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    std::vector<Group> groups;
    for (const RegionGroup& region : grouping.groups) {
        Group group;
        group.key = region.code;
        group.lines.assign(region.count, groups.size());
        group.guessedLines = region.guessed;
        const lokator::PlanePoint point = lokator::northUpPoint(frame, region.lon, region.lat);
        group.x = point.x >= half ? std::min(point.x, width - half) : half;
        group.y = point.y >= half ? std::min(point.y, height - half) : half;
        groups.push_back(std::move(group));
    }
    return groups;
}

const RegionGroup& largestGroup(const RegionGrouping& grouping, const Marker& marker)
{
    const auto largest = std::max_element(
        marker.groups.begin(), marker.groups.end(),
        [&](std::size_t a, std::size_t b) { return grouping.groups[a].count < grouping.groups[b].count; });
    return grouping.groups[*largest];
}

std::string markerPlace(const RegionGrouping& grouping, const Marker& marker)
{
    return placeOfHeading(largestGroup(grouping, marker).name);
}

std::size_t guessedIn(const RegionGrouping& grouping, const Marker& marker)
{
    std::size_t count = 0;
    for (const std::size_t g : marker.groups) count += grouping.groups[g].guessed;
    return count;
}

// The marker's largest group names it; guessed lines are counted, as on
// the plain page.
std::string markerTitle(const RegionGrouping& grouping, const Marker& marker)
{
    const std::string& name = largestGroup(grouping, marker).name;
    const std::size_t guessed = guessedIn(grouping, marker);
    return (marker.groups.size() > 1 ? name + " und Umgebung" : name) + " · " + entries(marker.count) +
           (guessed > 0 ? ", davon " + std::to_string(guessed) + " gesch\xC3\xA4tzt" : "");
}

// The class of a marker drawn as guessed, as on the plain page.
std::string guessedClass(const RegionGrouping& grouping, const Marker& marker)
{
    if (!mostlyGuessed(guessedIn(grouping, marker), marker.count)) return {};
    return marker.groups.size() > 1 ? " gg" : " g";
}

std::string markerLabel(const RegionGrouping& grouping, const Marker& marker)
{
    return escapeText(shortened(markerTitle(grouping, marker), 60));
}

void appendMarker(std::string& svg, const RegionGrouping& grouping, const Marker& marker, std::size_t id,
                  double hitSize)
{
    const std::string n = std::to_string(id);
    svg += "<a id=\"k" + n + "\" class=\"ort" + (marker.groups.size() > 1 ? " c" : "") +
           guessedClass(grouping, marker) + "\" href=\"#m" + n + "\" target=\"_self\" interestfor=\"nk" + n +
           "\"><title>" + markerLabel(grouping, marker) + "</title>" + markerShapes(marker, hitSize) + "</a>\n";
}

void appendEntry(std::string& html, const RegionGrouping& grouping, const Marker& marker, std::size_t id)
{
    const std::string n = std::to_string(id);
    html += "<li id=\"m" + n + "\"><a class=\"k\" href=\"#k" + n + "\" target=\"_self\">" +
            escapeText(markerTitle(grouping, marker)) + "</a>";
    if (marker.groups.size() > 1) {
        html += "<ul>";
        for (const std::size_t g : marker.groups) {
            const RegionGroup& group = grouping.groups[g];
            html += "<li>" + escapeText(group.name) + " · " + entries(group.count) + "</li>";
        }
        html += "</ul>";
    }
    html += "</li>\n";
}

std::string groupLegend(const RegionGrouping& grouping, const std::vector<Marker>& markers)
{
    std::string guessed;
    for (const char* cls : {" g", " gg"})
        if (std::any_of(markers.begin(), markers.end(),
                        [&](const Marker& m) { return guessedClass(grouping, m) == cls; }))
            guessed += std::string(cls) == " g"
                           ? "<li>" + legendSymbol("g", "<circle cx=\"17\" cy=\"17\" r=\"8.5\"/>") +
                                 " die meisten gesch\xC3\xA4tzt: PLZ nicht in der Tabelle</li>"
                           : "<li>" +
                                 legendSymbol("c gg",
                                              "<circle class=\"ring\" cx=\"17\" cy=\"17\" r=\"13.5\"/><circle "
                                              "cx=\"17\" cy=\"17\" r=\"10.5\"/><text class=\"n\" x=\"17\" "
                                              "y=\"17\">9</text>") +
                                 " zusammengefasst, die meisten gesch\xC3\xA4tzt</li>";
    return "<ul class=\"legende\"><li>" +
           legendSymbol("", "<circle cx=\"17\" cy=\"17\" r=\"10.5\"/><text class=\"n\" x=\"17\" y=\"17\">3</text>") +
           " Zahl der Eintr\xC3\xA4ge eines Ortes oder einer Region</li><li>" +
           legendSymbol("c",
                        "<circle class=\"ring\" cx=\"17\" cy=\"17\" r=\"13.5\"/><circle cx=\"17\" cy=\"17\" "
                        "r=\"10.5\"/><text class=\"n\" x=\"17\" y=\"17\">9</text>") +
           " nahe beieinander, zusammengefasst</li>" + guessed + "<li>" + legendScale() + "</li></ul>\n";
}

}  // namespace

IndexFiles buildGroupedIndexFiles(const RegionGrouping& grouping, std::size_t lines, std::size_t minimum,
                                  const BorderFrame& border, const PageStyle& style, const std::vector<Town>& towns)
{
    const lokator::MapFrame& frame = border.frame;
    const double width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    const double hitSize = hitSizeFor(frame, kSmallestDrawnWidth);
    const std::vector<Group> groups = mapGroups(grouping, frame, hitSize);
    const std::vector<Marker> markers = clusterGroups(groups, hitSize);
    const std::string title = escapeText(style.title.empty() ? std::string(kDefaultTitle) : style.title);

    std::string rules, names;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const std::string id = "k" + std::to_string(i + 1);
        rules += markerPlaces(id, {}, markers[i], hitSize, frame, false);
        names += nameHint(id, markerLabel(grouping, markers[i]));
    }
    rules += "\n";
    // Dark too where the reader asks for it, as the page of every line is.
    const std::string css =
        styleSheet({pageColours(style), darkColours(style), frame, hitSize, hitSize, std::move(rules)});
    std::string html = pageHead(title, css) + "<body>\n<header><h1>" + title + "</h1></header>\n";
    html += "<main>\n<figure class=\"karte\">\n<svg viewBox=\"0 0 " + pixels(width) + " " + pixels(height) +
            "\" role=\"group\" aria-label=\"Karte: " + std::to_string(markers.size()) +
            (markers.size() == 1 ? " Markierung" : " Markierungen") + "\">\n";
    html += "<path class=\"grenze\" d=\"" + outlinePath(border) + "\"/>\n";
    std::vector<MarkedPlace> places;
    for (const Marker& marker : markers)
        places.push_back({markerPlace(grouping, marker), {marker.x, marker.y}, marker.count});
    std::string counts;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        appendMarker(html, grouping, markers[i], i + 1, hitSize);
        counts += markerCount(markers[i], !guessedClass(grouping, markers[i]).empty() && markers[i].groups.size() == 1);
    }
    html += countsGroup(counts, "");
    html += townNamesGroup(places, towns, border, markers, hitSize, kPhoneTowns, 13, "");
    html += "</svg>\n</figure>\n<div class=\"namen\">\n" + names + "</div>\n" + groupLegend(grouping, markers) +
            printedTotal(lines, lines - grouping.unplaced);
    html += "<p>Orte mit weniger als " + std::to_string(minimum) +
            " Eintr\xC3\xA4gen sind mit ihrer Region zusammengefasst. Eine Markierung f\xC3\xBChrt zu ihrem Eintrag "
            "in der Liste; der Name zeigt sich, wenn der Zeiger auf ihr ruht oder sie den Fokus hat, Esc blendet ihn "
            "aus.</p>\n";

    html += "<section aria-labelledby=\"orte\">\n<h2 id=\"orte\">Alle Orte</h2>\n<p>" + entries(lines) +
            " in der Liste, " + std::to_string(lines - grouping.unplaced) + " davon auf der Karte.</p>\n";
    html += "<ol class=\"orte\">\n";
    for (std::size_t i = 0; i < markers.size(); ++i) appendEntry(html, grouping, markers[i], i + 1);
    html += "</ol>\n";
    if (grouping.unplaced > 0)
        html += "<p id=\"ohne\">" + std::string(kUnplaced) + " · " + entries(grouping.unplaced) + "</p>\n";
    html += "</section>\n";
    html +=
        "<nav aria-label=\"Weitere Dateien\">\n<h2>Mehr</h2>\n<ul>\n"
        "<li>Die Orte als Daten: <a href=\"orte.geojson\" type=\"application/geo+json\">orte.geojson</a> "
        "(GeoJSON, f\xC3\xBCr GIS-Programme), <a href=\"orte.csv\" type=\"text/csv\">orte.csv</a> (Tabelle, "
        "UTF-8) und <a href=\"orte.xlsx\">orte.xlsx</a> (Arbeitsmappe)</li>\n"
        "</ul>\n</nav>\n"
        "</main>\n";
    html += kPageFooter;
    return {std::move(html),
            slideOf(border, groups, markers, hitSize, style.title.empty() ? kDefaultTitle : style.title,
                    pageColours(style), true, towns, places, totalLine(lines, lines - grouping.unplaced))};
}

}  // namespace seite
