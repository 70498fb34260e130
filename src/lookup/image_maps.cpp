#include "lookup/image_maps.h"

#include <algorithm>
#include <cmath>

#include "map/map_frame.h"
#include "map/north_up.h"
#include "platform/ascii_case.h"
#include "platform/files.h"
#include "textio/file_names.h"
#include "textio/link_rule.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

bool isAsciiLetterOrDigit(char c) { return isAsciiLetter(c) || isAsciiDigit(c); }
bool isDigit(char c) { return isAsciiDigit(c); }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "&name;", "&#digits;" or "&#xhex;" at the start of the text.
bool beginsCharacterReference(std::string_view text)
{
    std::size_t i = 1;
    bool (*allowed)(char) = isAsciiLetterOrDigit;
    if (text.size() > 1 && text[1] == '#') {
        i = 2;
        allowed = isDigit;
        if (text.size() > 2 && (text[2] == 'x' || text[2] == 'X')) {
            i = 3;
            allowed = isHexDigit;
        }
    }
    const std::size_t first = i;
    while (i < text.size() && allowed(text[i])) ++i;
    return i > first && i < text.size() && text[i] == ';';
}

std::string quoted(std::string_view text)
{
    std::string value(quoteChar);
    value += text;
    value += quoteChar;
    return value;
}

std::string mapOpeningLine(std::string_view name) { return "<map name=" + quoted(name) + " id=" + quoted(name) + ">"; }

// Halves round upwards, from the unrounded single.
float halfSize(double value) { return storedSingle(std::floor(value / 2 + 0.5), "coords"); }

std::string areaLine(float a, float b, std::int16_t radius, const AreaTexts& texts)
{
    const std::string coords = areaCoordinate(a) + "," + areaCoordinate(b) + "," + shortNumberText(radius);
    std::string line = " <area shape=" + quoted("circle") + " coords=" + quoted(coords) +
                       " alt=" + quoted(attributeValue(texts.altText));
    // Decided on the link as written too, so that lokator-seite, which reads
    // it from here, keeps it.
    const std::string href = attributeValue(texts.hrefText);
    if (!href.empty() && isAllowedLink(texts.hrefText) && isAllowedLink(href)) line += " href=" + quoted(href);
    line += ">";
    return line;
}

}  // namespace

AreaTexts splitAreaTexts(std::string_view inputText)
{
    const auto tab = inputText.find(tabChar);
    if (tab == std::string_view::npos) return {inputText, {}};
    return {inputText.substr(0, tab), inputText.substr(tab + tabChar.size())};
}

std::string attributeValue(std::string_view text)
{
    std::string value;
    value.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '"':
            value += "&quot;";
            break;
        case '<':
            value += "&lt;";
            break;
        case '>':
            value += "&gt;";
            break;
        case '&':
            value += beginsCharacterReference(text.substr(i)) ? "&" : "&amp;";
            break;
        default:
            value += text[i];
        }
    }
    return value;
}

std::string areaCoordinate(float value)
{
    std::string text = numberText(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string fullAreaLine(float mapX, float mapY, std::int16_t markerRadius, const MapFrame& frame,
                         const AreaTexts& texts)
{
    const PlanePoint at = northUp(northUpTurn(frame), mapX, mapY);
    // Across the turned picture the place is a new number, which must still
    // be a single; the wide one keeps the marker's own.
    const float b = frame.wideLayout ? static_cast<float>(at.y) : storedSingle(at.y, "coords");
    return areaLine(static_cast<float>(at.x), b, areaRadius(markerRadius), texts);
}

std::string halfAreaLine(float mapX, float mapY, std::int16_t markerRadius, const MapFrame& frame,
                         const AreaTexts& texts)
{
    const PlanePoint at = northUp(northUpTurn(frame), mapX, mapY);
    return areaLine(halfSize(at.x), halfSize(at.y), halfAreaRadius(markerRadius), texts);
}

ImageMaps openImageMaps()
{
    FileWriter full(files::kImageMap, OutputKind::kReplacing);
    full.printLine(mapOpeningLine("LOKATOR"));
    FileWriter half(files::kHalfImageMap, OutputKind::kReplacing);
    half.printLine(mapOpeningLine("LOKATOR2"));
    return {std::move(full), std::move(half)};
}

void writeAreaLines(ImageMaps& maps, float mapX, float mapY, std::int16_t markerRadius, const MapFrame& frame,
                    std::string_view inputText)
{
    const AreaTexts texts = splitAreaTexts(inputText);
    maps.full.printLine(fullAreaLine(mapX, mapY, markerRadius, frame, texts));
    maps.half.printLine(halfAreaLine(mapX, mapY, markerRadius, frame, texts));
}

void closeImageMaps(ImageMaps& maps)
{
    maps.full.printLine(kMapClosingLine);
    maps.full.close();
    const std::string fallback = " <area shape=" + quoted("rect") + " coords=" + quoted(kFallbackAreaCoords) +
                                 " alt=" + quoted("Klick f&uuml;r gro&szlig;e interaktive Karte") +
                                 " title=" + quoted("Karte der Orte") + " href=" + quoted(files::kLargeMapPage) + ">";
    maps.half.printLine(fallback);
    maps.half.printLine(kMapClosingLine);
    maps.half.close();
}

}  // namespace lokator
