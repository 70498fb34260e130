#include "page/cards.h"

#include <map>
#include <utility>

#include "page/page_text.h"
#include "page/place_list.h"

namespace seite {
namespace {

// The lines of a marker, each label with its link once, with how often it
// stands there; at most `most`.
std::vector<std::pair<std::size_t, std::size_t>> distinctLines(const IndexContent& content, const Marker& marker,
                                                               std::size_t most)
{
    std::vector<std::pair<std::size_t, std::size_t>> shown;  // line, times
    std::map<std::pair<std::string_view, std::string_view>, std::size_t> seen;
    for (std::size_t g : marker.groups)
        for (std::size_t l : content.groups[g].lines) {
            const PlaceLine& line = content.lines[l];
            const auto [at, fresh] = seen.try_emplace({line.label, line.link}, shown.size());
            if (!fresh) {
                if (at->second < shown.size()) ++shown[at->second].second;
            } else if (shown.size() < most) {
                shown.push_back({l, 1});
            } else {
                return shown;  // more than the card shows
            }
        }
    return shown;
}

std::string facts(const IndexContent& content, const Marker& marker)
{
    const Group& first = content.groups[marker.groups.front()];
    std::string text;
    if (marker.groups.size() > 1) {
        text = entries(marker.count) + " · PLZ " + first.key + " bis " + content.groups[marker.groups.back()].key;
    } else {
        const std::string place = marker.count == 1 ? placeOf(content, first) : std::string();
        text = "PLZ " + first.key + (place.empty() ? "" : " " + place);
        if (marker.count > 1) text += " · " + entries(marker.count);
    }
    const std::size_t guessed = guessedLines(content, marker);
    if (guessed > 0) text += marker.count == 1 ? " · geschätzt" : " · davon " + std::to_string(guessed) + " geschätzt";
    return escapeText(text);
}

std::string heading(const IndexContent& content, const Marker& marker)
{
    if (marker.count > 1) return markerHeading(content, marker);
    const PlaceLine& line = content.lines[content.groups[marker.groups.front()].lines.front()];
    return line.label.empty() ? (line.link.empty() ? "(ohne Namen)" : line.link) : line.label;
}

// A marker's card "<id>": it leads to list entry `entry` (none for 0) and
// closes onto `back`; `beside` its marker on a wide screen.
std::string card(const IndexContent& content, const Marker& marker, const std::string& id, std::size_t entry,
                 const std::string& back, bool beside = false)
{
    // Beside its marker the card is drawn by an element of its own: the
    // target then has no box, and the page does not scroll to it.
    std::string html = std::string(beside ? "<div class=\"info b\"" : "<div class=\"info\"") + " id=\"" + id +
                       "\" tabindex=\"-1\" role=\"group\" aria-labelledby=\"" + id + "h\">" +
                       (beside ? "<div class=\"neben\">" : "") + "<h2 id=\"" + id + "h\">" +
                       (marker.count > 1 ? escapeText(heading(content, marker))
                                         : "<bdi>" + escapeText(heading(content, marker)) + "</bdi>") +
                       "</h2><p>" + facts(content, marker) + "</p>";
    // A crowd of more lines than the card shows leaves them to the list.
    const auto lines = distinctLines(content, marker, kCardLines + 1);
    if (lines.size() <= kCardLines) {
        html += "<ul>";
        for (const auto& [line, times] : lines) {
            html += "<li>" + lineHtml(content.lines[line]);
            if (times > 1) html += " (" + std::to_string(times) + "×)";
            html += "</li>";
        }
        html += "</ul>";
    }
    if (entry > 0)
        html += "<p><a href=\"#" + entryTarget(content, entry) + "\" target=\"_self\">" +
                (marker.count > 1 ? "Alle " + entries(marker.count) : std::string("Der Eintrag")) +
                " in der Liste</a></p>";
    html += "<a class=\"zu\" href=\"#" + back + "\" target=\"_self\" aria-label=\"Schließen\">×</a>";
    // The mark on the marker's box while the card is open, out of the card
    // that is moved beside it.
    return html + (beside ? "</div>" : "") + "<span class=\"wo\"></span></div>";
}

std::string markerCard(const IndexContent& content, const MarkerSet& set, std::size_t i, std::size_t entry)
{
    const std::string n = std::to_string(i + 1);
    return card(content, set.markers[i], std::string(set.card) + n, entry, std::string(set.marker) + n,
                &set == &content.wide) +
           "\n";
}

}  // namespace

std::string markerCards(const IndexContent& content)
{
    // The list has an entry per marker of the phone's set; a wide screen's
    // marker leads to the entry that holds its largest group.
    std::vector<std::size_t> entryOf(content.groups.size(), 1);
    for (std::size_t i = 0; i < content.phone.markers.size(); ++i)
        for (std::size_t g : content.phone.markers[i].groups) entryOf[g] = i + 1;
    std::string html = "<div class=\"karten\">\n";
    for (std::size_t i = 0; i < content.phone.markers.size(); ++i) html += markerCard(content, content.phone, i, i + 1);
    for (std::size_t i = 0; i < content.wide.markers.size(); ++i) {
        const Group& lead = leadGroup(content, content.wide.markers[i]);
        html += markerCard(content, content.wide, i, entryOf[static_cast<std::size_t>(&lead - content.groups.data())]);
    }
    return html + "</div>\n";
}

std::string listCard(const IndexContent& content, std::size_t entry)
{
    const std::string n = std::to_string(entry);
    return card(content, content.phone.markers[entry - 1], "l" + n, 0, "m" + n);
}

}  // namespace seite
