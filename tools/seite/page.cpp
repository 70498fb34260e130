#include "page.h"

namespace seite {
namespace {

std::string attribute(std::string_view name, std::string_view value)
{
    std::string text = " ";
    text += name;
    text += "=\"";
    text += value;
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
    page += title;
    page +=
        "</title>\n"
        "<style>\n"
        "body { margin: 1em; font-family: sans-serif; }\n"
        "img { display: block; border: 0; }\n"
        "footer { margin-top: 1em; font-size: small; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<main>\n"
        "<h1>";
    page += title;
    page += "</h1>\n<img";
    page += attribute("src", picture.file);
    page += attribute("width", std::to_string(picture.width));
    page += attribute("height", std::to_string(picture.height));
    page += attribute("alt", title);
    page += attribute("usemap", "#" + map.name);
    page += ">\n<map";
    page += attribute("name", map.name);
    page += ">\n";
    for (const Area& area : map.areas) page += areaElement(area);
    page += "</map>\n";
    page += note;
    page += "</main>\n";
    page += kPageFooter;
    return page;
}

}  // namespace seite
