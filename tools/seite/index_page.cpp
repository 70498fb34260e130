#include "index_page.h"

#include "data/workbook.h"
#include "drawn/page.h"
#include "page/cards.h"
#include "page/index_content.h"
#include "page/page_text.h"
#include "page/place_list.h"
#include "page/print_list.h"
#include "page/sha256.h"
#include "page/style_sheet.h"
#include "page/svg_markers.h"

namespace seite {
namespace {

std::size_t placedLines(const std::vector<Group>& groups)
{
    std::size_t count = 0;
    for (const Group& group : groups) count += group.lines.size();
    return count;
}

}  // namespace

std::string pageHead(const std::string& title, const std::string& css)
{
    const auto digest = sha256(css);
    return "<!DOCTYPE html>\n"
           "<html lang=\"de\">\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-" +
           base64(digest.data(), digest.size()) +
           "'; base-uri 'none'; form-action 'none'\">\n"
           "<title>" +
           title +
           "</title>\n"
           // Embedded in a frame, a link opens in the window around it; the
           // page's own fragments say _self.
           "<base target=\"_top\">\n"
           "<style>" +
           css +
           "</style>\n"
           "</head>\n";
}

namespace {

std::string link(std::string_view file, std::string_view text, std::string_view type = {})
{
    std::string html = "<a href=\"" + std::string(file) + "\"";
    if (!type.empty()) html += " type=\"" + std::string(type) + "\"";
    return html + ">" + std::string(text) + "</a>";
}

// The other files of the site.
std::string moreFiles()
{
    return "<nav aria-label=\"Weitere Dateien\">\n<h2>Mehr</h2>\n<ul>\n<li>" +
           link(kLargePage, "Die gezeichnete Karte") + " und " + link(kSmallPage, "die kleine Karte") +
           "</li>\n<li>Die Orte als Daten: " + link(kGeoJson, kGeoJson, "application/geo+json") +
           " (GeoJSON, für GIS-Programme), " + link(kCsv, kCsv, "text/csv") + " (Tabelle, UTF-8) und " +
           link(kWorkbook, kWorkbook, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") +
           " (Arbeitsmappe)</li>\n" + "</ul>\n</nav>\n";
}

void appendBody(std::string& html, const IndexContent& content, const std::string& title, bool printEveryLine)
{
    const bool compact = !printEveryLine && content.lines.size() > kShortPrint;
    html += "<body>\n<a class=\"skip\" href=\"#orte\" target=\"_self\">Zur Liste der Orte</a>\n<header><h1>" + title +
            "</h1></header>\n<main" + (compact ? " class=\"knapp\"" : "") + ">\n<figure class=\"karte\">\n" +
            mapSvg(content) + "</figure>\n" + nameHints(content);
    html += markerCards(content);
    bool guessedPlace = false, guessedCrowd = false;
    for (const MarkerSet* set : {&content.phone, &content.wide})
        for (const Marker& marker : set->markers)
            if (looksGuessed(content, marker)) (marker.groups.size() > 1 ? guessedCrowd : guessedPlace) = true;
    html += legend(guessedPlace, guessedCrowd);
    html += printedTotal(content.lines.size(), placedLines(content.groups));
    html +=
        "<p>Eine Markierung zeigt ihre Karte mit Ort, PLZ und Links; von dort führt sie zu ihrem Eintrag in der "
        "Liste. Der Name zeigt sich auch, wenn der Zeiger auf ihr ruht oder sie den Fokus hat; Esc blendet ihn "
        "aus.</p>\n";
    appendPlaceList(html, content);
    if (compact) html += printList(content);
    html += linesWithoutCode(content.lines);
    html += moreFiles();
    html += "</main>\n";
    html += kPageFooter;
}

}  // namespace

IndexFiles buildIndexFiles(const std::vector<PlaceLine>& lines, const BorderFrame& border, const PageStyle& style,
                           const lokator::PlaceNames& names, const std::vector<Town>& towns)
{
    const double hitSize = hitSizeFor(border.frame, kSmallestDrawnWidth);
    const double wideHitSize = hitSizeFor(border.frame, kWideDrawnWidth);
    // The groups are placed for the phone's larger boxes: a place beyond the
    // picture stays reachable in both sets.
    const std::vector<Group> groups = groupLines(lines, border.frame, hitSize);
    const std::vector<Marker> markers = clusterGroups(groups, hitSize);
    const std::vector<Marker> wideMarkers = clusterGroups(groups, wideHitSize);
    const IndexContent content{
        lines, groups, border, {markers, hitSize, "k", "p", "s1"}, {wideMarkers, wideHitSize, "w", "q", "s2"},
        names, towns};
    const std::string title = escapeText(style.title.empty() ? std::string(kDefaultTitle) : style.title);
    const std::string css =
        styleSheet({pageColours(style), darkColours(style), border.frame, hitSize, wideHitSize, markerRules(content)});
    // The page grows in one string: a long list is not copied.
    std::string page = pageHead(title, css);
    appendBody(page, content, title, style.printEveryLine);
    return {std::move(page),
            slideOf(border, groups, markers, hitSize, style.title.empty() ? kDefaultTitle : style.title,
                    pageColours(style), false, towns, markedPlaces(content, markers),
                    totalLine(lines.size(), groups.empty() ? 0 : placedLines(groups)))};
}

}  // namespace seite
