#include "drawn/page.h"

#include "page/page_text.h"
#include "places/char_references.h"

namespace seite {
namespace {

// A numeric reference to no character (NUL, a surrogate, beyond U+10FFFF)
// is an error of the page; it stands as the browser would read it, U+FFFD.
// Every other reference stays as the image map writes it.
std::string withCharactersReferenced(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size();) {
        const auto reference =
            value[i] == '&' && value.substr(i + 1).starts_with('#') ? referenceAt(value.substr(i)) : std::nullopt;
        const char32_t cp = reference ? reference->first : 0;
        if (reference && (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            text += "&#xFFFD;";
            i += reference->second;
        } else {
            text += value[i++];
        }
    }
    return text;
}

std::string attribute(std::string_view name, std::string_view value)
{
    std::string text = " ";
    text += name;
    text += "=\"";
    text += withCharactersReferenced(value);
    text += '"';
    return text;
}

std::string coordsOf(const Area& area)
{
    std::string text;
    for (const double value : area.coords) {
        if (!text.empty()) text += ',';
        text += coordinateText(value);
    }
    return text;
}

// Made of the values read alone. An area without a link can take no alt
// text, so its label goes into the title alone. A link without a label is
// named by itself: a link needs a name, and the title of an area is what
// the hover shows.
std::string areaElement(const Area& area)
{
    std::string label = area.alt.value_or("");
    if (label.empty() && area.href) label = *area.href;
    std::string element = "<area";
    element += attribute("shape", area.shape == Shape::Circle ? "circle" : "rect");
    element += attribute("coords", coordsOf(area));
    if (area.href) {
        element += attribute("alt", label);
        element += attribute("title", area.title.value_or(label));
        element += attribute("href", *area.href);
    } else if (area.title || !label.empty()) {
        element += attribute("title", area.title.value_or(label));
    }
    return element + ">\n";
}

bool outside(const Area& area, const PagePicture& picture)
{
    const auto& c = area.coords;
    if (area.shape == Shape::Circle)
        return c[0] + c[2] < 0 || c[0] - c[2] > picture.width || c[1] + c[2] < 0 || c[1] - c[2] > picture.height;
    return c[2] < 0 || c[0] > picture.width || c[3] < 0 || c[1] > picture.height;
}

}  // namespace

std::string mapPage(const ImageMap& map, const PagePicture& picture, std::string_view title, std::string_view note)
{
    std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"de\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>";
    const std::string shownTitle = escapeText(title);
    page += shownTitle;
    page +=
        "</title>\n"
        "<style>\n"
        "body { margin: 1em; font-family: sans-serif; }\n"
        "img { display: block; border: 0; max-width: none; }\n"
        ".rahmen { max-width: 100%; width: max-content; overflow: auto; }\n"
        ".rahmen:focus-visible { outline: 3px solid; }\n"
        "footer { margin-top: 1em; font-size: small; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<main>\n"
        "<h1>";
    page += shownTitle;
    page +=
        "</h1>\n"
        "<p><a href=\"index.html\">Zur \xC3\x9C"
        "bersicht mit allen Orten</a></p>\n"
        "<section class=\"rahmen\" tabindex=\"0\" aria-label=\"Karte, verschiebbar\">\n<img";
    page += attribute("src", picture.file);
    page += attribute("width", std::to_string(picture.width));
    page += attribute("height", std::to_string(picture.height));
    page += attribute("alt", shownTitle);
    page += attribute("usemap", "#" + map.name);
    page += ">\n<map";
    page += attribute("name", map.name);
    page += ">\n";
    for (const Area& area : map.areas)
        if (!outside(area, picture)) page += areaElement(area);
    page += "</map>\n</section>\n";
    page += note;
    page += "</main>\n";
    page += kPageFooter;
    return page;
}

}  // namespace seite
