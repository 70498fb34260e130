/*
 * Builds the print-only list in one pass over the phone markers, with one item for each marker.
 * Heading and guessed count come from the same helpers as the screen list, so both name a place
 * alike.
 */
#include "page/print_list.h"

#include "page/page_text.h"

namespace seite {

std::string printList(const IndexContent& content)
{
    std::size_t placed = 0;
    for (const Group& group : content.groups) placed += group.lines.size();
    std::string html = "<section class=\"druckliste\">\n<h2>Alle Orte</h2>\n<p>" +
                       totalLine(content.lines.size(), placed) + "; je Ort eine Zeile mit Anzahl und PLZ.</p>\n<ol>\n";
    for (const Marker& marker : content.phone.markers) {
        // Each marker must hold at least one group, since front() of an empty vector is undefined.
        const Group& first = content.groups[marker.groups.front()];
        const std::string heading = markerHeading(content, marker);
        html += "<li><b>" + escapeText(heading) + "</b>";
        if (marker.groups.size() == 1 && heading != first.key) html += " " + escapeText(first.key);
        html += " \xC2\xB7 " + entries(marker.count);
        // With a count of one the guessed line is the whole entry, so no number is given.
        if (const std::size_t guessed = guessedLines(content, marker); guessed > 0)
            html +=
                marker.count == 1 ? ", gesch\xC3\xA4tzt" : ", davon " + std::to_string(guessed) + " gesch\xC3\xA4tzt";
        if (marker.groups.size() > 1) {
            html += ": ";
            for (std::size_t i = 0; i < marker.groups.size(); ++i) {
                const Group& group = content.groups[marker.groups[i]];
                html += (i > 0 ? ", " : "") + escapeText(group.key);
                // A code with a single line stands bare, as in "10115 (3), 10117".
                if (group.lines.size() > 1) html += " (" + std::to_string(group.lines.size()) + ")";
            }
        }
        html += "</li>\n";
    }
    return html + "</ol>\n</section>\n";
}

}  // namespace seite
