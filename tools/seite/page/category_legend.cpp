#include "page/category_legend.h"

#include "page/category_marks.h"
#include "page/page_text.h"
#include "page/svg_markers.h"

namespace seite {

std::string categoryFilter(const IndexContent& content)
{
    const Categories& categories = content.categories;
    if (categories.list.empty()) return {};
    std::string html =
        "<fieldset class=\"kategorien\"><legend>" + escapeText(categories.column) + ": anzeigen</legend>\n<ul>\n";
    for (std::size_t i = 0; i < categories.list.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string name = escapeText(categories.list[i].name);
        html += "<li><input type=\"checkbox\" id=\"fk" + n + "\" checked><label for=\"fk" + n + "\">" +
                legendSymbol("ka" + n, shapeSvg(i, 17, 17, 8)) + " <bdi>" + name + "</bdi> · " +
                std::to_string(categories.list[i].lines) + "</label> <span class=\"nur\"><input type=\"radio\" " +
                "name=\"nur\" id=\"nur" + n + "\"><label for=\"nur" + n + "\">nur diese<span class=\"vh\"> (" + name +
                ")</span></label></span></li>\n";
    }
    html +=
        "<li class=\"nur\"><input type=\"radio\" name=\"nur\" id=\"nur0\" checked><label for=\"nur0\">alle "
        "ausgewählten</label></li>\n";
    return html + "</ul>\n</fieldset>\n";
}

}  // namespace seite
