/*
 * Builds the top page for a folder of groups: a list with one link per group and its row count.
 * groupIndexPage puts the whole page together as one string, and linkPart encodes each folder name
 * before it goes into a link.
 */
#include "group_index.h"

#include "seite/index_page.h"
#include "seite/page/page_text.h"

namespace karte {

std::string linkPart(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string part;
    for (const char c : name) {
        // Without the unsigned byte, a UTF-8 byte above 127 could be negative and index outside
        // kHex. "Süd" becomes "S%C3%BCd": 0xC3 gives digits 12 and 3.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            part += c;
        } else {
            part += '%';
            part += kHex[byte >> 4];
            part += kHex[byte & 15];
        }
    }
    return part;
}

std::string groupIndexPage(const std::vector<GroupEntry>& groups, const seite::PageStyle& style)
{
    const seite::PageColours colours = seite::pageColours(style);
    const std::string css =
        "body{font-family:system-ui,sans-serif;margin:0 auto;max-width:48rem;padding:1rem;"
        "color:" +
        seite::colourText(colours.text) + ";background:" + seite::colourText(colours.background) +
        "}a{color:" + seite::colourText(colours.link) +
        ";display:inline-block;min-height:24px;padding:2px 0}"
        "ul{padding-left:1.2rem;line-height:1.6}";
    const std::string title = seite::escapeText(style.title.empty() ? std::string(seite::kDefaultTitle) : style.title);
    std::string page = seite::pageHead(title, css);
    page += "<body>\n<main>\n<h1>" + title + "</h1>\n<ul>\n";
    for (const GroupEntry& group : groups) {
        // The slash is added after linkPart, which would encode it as %2F. An empty group value is
        // shown as "ohne", as in the group's own page title.
        page += "<li><a href=\"" + linkPart(group.folder) + "/index.html\">" +
                seite::escapeText(group.value.empty() ? std::string("ohne") : group.value) + "</a> \xC2\xB7 " +
                seite::entries(group.rows) + "</li>\n";
    }
    page += "</ul>\n</main>\n</body>\n</html>\n";
    return page;
}

}  // namespace karte
