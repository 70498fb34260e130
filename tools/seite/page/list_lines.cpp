#include "page/list_lines.h"

#include "page/page_text.h"
#include "textio/link_rule.h"

namespace seite {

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

}  // namespace seite
