#include "page/place_list.h"

#include <map>
#include <string_view>
#include <utility>

#include "page/cards.h"
#include "page/page_text.h"
#include "textio/link_rule.h"

namespace seite {
namespace {

constexpr std::string_view kGuessedMark = " <em class=\"g\">geschätzt</em>";

void appendLine(std::string& html, const PlaceLine& line) { html += lineHtml(line); }

// The lines of a group, a label with the same link once, with how often
// it stands under the code: each on a line of its own in one element, as
// pre-line text, not an element with a bullet each, which a list of many
// thousand lines would pay for in layout.
// A group of one line takes it on its own line unless `inLine`.
void appendLines(std::string& html, const IndexContent& content, const Group& group, bool inLine = true)
{
    if (group.lines.size() == 1 && inLine) {
        html += ' ';
        appendLine(html, content.lines[group.lines.front()]);
        return;
    }
    std::vector<std::pair<std::size_t, std::size_t>> shown;  // line, times
    std::map<std::pair<std::string_view, std::string_view>, std::size_t> seen;
    for (std::size_t l : group.lines) {
        const PlaceLine& line = content.lines[l];
        const auto [at, fresh] = seen.try_emplace({line.label, line.link}, shown.size());
        if (fresh)
            shown.push_back({l, 1});
        else
            ++shown[at->second].second;
    }
    for (const auto& [l, times] : shown) {
        if (inLine || &l != &shown.front().first) html += '\n';
        appendLine(html, content.lines[l]);
        if (times > 1) html += " (" + std::to_string(times) + "×)";
    }
}

// A group's count (in a crowd its list of lines tells it) and its mark
// when guessed.
void appendGroupFacts(std::string& html, const Group& group, bool counted)
{
    if (counted && group.lines.size() > 1) html += " · " + entries(group.lines.size());
    if (group.guessed) html += kGuessedMark;
}

// The codes of a crowd, each heading its lines.
void appendCodes(std::string& html, const IndexContent& content, const Marker& marker, const std::string& id)
{
    html += id.empty() ? "<ul>" : "<ul id=\"" + id + "\">";
    for (std::size_t g : marker.groups) {
        const Group& group = content.groups[g];
        html += "<li>" + escapeText(group.key);
        appendGroupFacts(html, group, false);
        appendLines(html, content, group);
        html += "</li>";
    }
    html += "</ul>";
}

// Folded, the lines wait behind a summary that names their count; the
// link to them opens them.
void appendFolded(std::string& html, const IndexContent& content, const Marker& marker, const std::string& n)
{
    html += "<details><summary>Alle " + entries(marker.count) + "</summary>";
    if (marker.groups.size() > 1) {
        appendCodes(html, content, marker, "e" + n);
    } else {
        html += "<p id=\"e" + n + "\">";
        appendLines(html, content, content.groups[marker.groups.front()], false);
        html += "</p>";
    }
    html += "</details>";
}

// An entry is headed by its place and leads to its card, which shows its
// marker's card where the list is read, on a phone as on a wide screen.
void appendEntry(std::string& html, const IndexContent& content, const Marker& marker, std::size_t id, bool folded)
{
    const std::string n = std::to_string(id);
    const Group& first = content.groups[marker.groups.front()];
    const std::string heading = markerHeading(content, marker);
    html += "<li id=\"m" + n + "\"><a class=\"k\" href=\"#l" + n + "\" target=\"_self\">" + escapeText(heading) +
            "</a>" + listCard(content, id);
    if (marker.groups.size() == 1) {
        if (heading != first.key) html += " " + escapeText(first.key);
        appendGroupFacts(html, first, true);
        if (folded && marker.count > 1)
            appendFolded(html, content, marker, n);
        else
            appendLines(html, content, first);
    } else {
        html += " · " + entries(marker.count);
        const std::size_t guessed = guessedLines(content, marker);
        if (guessed > 0) html += ", davon " + std::to_string(guessed) + " geschätzt";
        // The codes alone: a place name for each would cost a long list
        // more than it tells.
        if (folded)
            appendFolded(html, content, marker, n);
        else
            appendCodes(html, content, marker, {});
    }
    html += "</li>\n";
}

std::size_t countOf(const std::vector<PlaceLine>& lines, Standing standing)
{
    std::size_t count = 0;
    for (const PlaceLine& line : lines) count += line.standing == standing;
    return count;
}

}  // namespace

bool foldedList(const IndexContent& content) { return content.lines.size() > kFoldAbove; }

std::string entryTarget(const IndexContent& content, std::size_t entry)
{
    const bool folded = foldedList(content) && content.phone.markers[entry - 1].count > 1;
    return (folded ? "e" : "m") + std::to_string(entry);
}

std::string lineHtml(const PlaceLine& line)
{
    // A link is isolated by the style sheet, which saves a long list a
    // <bdi> in every line.
    if (lokator::isPublishedLink(line.link))
        return "<a href=\"" + escapeText(line.link) + "\">" + escapeText(line.label.empty() ? line.link : line.label) +
               "</a>";
    const std::string label = line.label.empty() ? std::string() : "<bdi>" + escapeText(line.label) + "</bdi>";
    std::string html = label.empty() && line.link.empty() ? "(ohne Namen)" : label;
    if (!line.link.empty())
        html += (label.empty() ? "" : " ") + ("<span class=\"u\" dir=\"auto\">" + escapeText(line.link) + "</span>");
    return html;
}

void appendPlaceList(std::string& html, const IndexContent& content)
{
    const std::size_t all = content.lines.size(), guessed = countOf(content.lines, Standing::Guessed);
    html += "<section aria-labelledby=\"orte\">\n<h2 id=\"orte\">Alle Orte</h2>\n<p>" + entries(all) +
            " in der Liste, " + std::to_string(all - countOf(content.lines, Standing::NoCode)) + " davon auf der Karte";
    if (guessed > 0) html += ", " + std::to_string(guessed) + " geschätzt";
    html += ".</p>\n<ol class=\"orte\">\n";
    const bool folded = foldedList(content);
    for (std::size_t i = 0; i < content.phone.markers.size(); ++i)
        appendEntry(html, content, content.phone.markers[i], i + 1, folded);
    html += "</ol>\n</section>\n";
}

std::string linesWithoutCode(const std::vector<PlaceLine>& lines)
{
    const std::size_t noCode = countOf(lines, Standing::NoCode);
    if (noCode == 0) return {};
    std::string html = "<section aria-labelledby=\"ohne\">\n<h2 id=\"ohne\">Keine PLZ</h2>\n<p>" +
                       std::string(noCode == 1 ? "Diese Zeile hat" : "Diese Zeilen haben") +
                       " keine Postleitzahl und steh" + (noCode == 1 ? "t" : "en") +
                       " nicht auf der Karte.</p>\n<ul class=\"orte\">\n";
    for (const PlaceLine& line : lines) {
        if (line.standing != Standing::NoCode) continue;
        html += "<li>Zeile " + std::to_string(line.number);
        if (!line.code.empty()) html += " (<span class=\"u\">" + escapeText(line.code) + "</span>)";
        html += ": ";
        appendLine(html, line);
        html += "</li>\n";
    }
    return html + "</ul>\n</section>\n";
}

}  // namespace seite
