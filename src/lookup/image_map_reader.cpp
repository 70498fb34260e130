#include "lookup/image_map_reader.h"

#include <charconv>
#include <cmath>

#include "lookup/image_maps.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/line_ends.h"
#include "platform/run_error.h"
#include "platform/utf8.h"
#include "textio/char_references.h"
#include "textio/link_rule.h"

namespace lokator {
namespace {

struct Attribute {
    std::string_view name, value;  // as written
};

const std::string_view* valueOf(const std::vector<Attribute>& attributes, std::string_view name)
{
    // As a browser takes it: the first of the name counts.
    for (const Attribute& a : attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

bool isNameChar(char c) { return isAsciiLetter(c) || c == '-'; }

void skipBlanks(std::string_view& text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// `<tag name="value" ...>` alone on the line, values without a double quote.
std::optional<std::vector<Attribute>> parseTag(std::string_view line, std::string_view tag)
{
    skipBlanks(line);
    if (!line.starts_with("<") || !line.substr(1).starts_with(tag)) return std::nullopt;
    line.remove_prefix(1 + tag.size());
    std::vector<Attribute> attributes;
    while (true) {
        const bool separated = !line.empty() && line.front() == ' ';
        skipBlanks(line);
        if (line == ">") return attributes;
        std::size_t n = 0;
        while (n < line.size() && isNameChar(line[n])) ++n;
        if (!separated || n == 0 || line.substr(n, 2) != "=\"") return std::nullopt;
        const auto close = line.find('"', n + 2);
        if (close == std::string_view::npos) return std::nullopt;
        attributes.push_back({line.substr(0, n), line.substr(n + 2, close - n - 2)});
        line.remove_prefix(close + 1);
    }
}

std::optional<double> number(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "x,y,r" or "l,t,r,b": `count` finite numbers.
std::optional<std::vector<double>> numbers(std::string_view text, std::size_t count)
{
    std::vector<double> values;
    while (true) {
        const auto comma = text.find(',');
        const auto value = number(text.substr(0, comma));
        if (!value || !std::isfinite(*value)) return std::nullopt;
        values.push_back(*value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

bool forbiddenControl(char32_t cp) { return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F); }

std::string pageText(std::string_view bytes, bool isUtf8)
{
    const std::string utf8 = isUtf8 ? std::string(bytes) : cp437ToUtf8(bytes);
    std::string clean;
    clean.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = decodeUtf8(std::string_view(utf8).substr(i));
        if (forbiddenControl(c.codePoint))
            clean += "\xEF\xBF\xBD";
        else
            clean.append(utf8, i, c.length);
        i += c.length;
    }
    return clean;
}

// An area's text as the pages take it: TAB, the one control character that
// page text keeps, and every reference that a browser would read as a
// control character (C0, DEL, C1) become U+FFFD; all else stays as written.
std::string areaText(std::string_view bytes, bool isUtf8)
{
    const std::string text = pageText(bytes, isUtf8);
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\t') {
            clean += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (text[i] == '&')
            if (const auto reference = referenceAt(std::string_view(text).substr(i))) {
                if (isControlCharacter(reference->first) || reference->first == 0) {
                    clean += "\xEF\xBF\xBD";
                    i += reference->second;
                    continue;
                }
            }
        clean += text[i++];
    }
    return clean;
}

}  // namespace

std::vector<Circle> ImageMap::circles() const
{
    std::vector<Circle> found;
    for (const Area& area : areas)
        if (area.shape == Shape::Circle) found.push_back({area.coords[0], area.coords[1], area.coords[2]});
    return found;
}

ImageMap parseImageMap(std::string_view bytes, std::string_view file)
{
    const std::string name(file);
    // As lokator reads its text files: the first line end decides.
    const std::vector<std::string_view> lines = splitLines(bytes);
    if (lines.empty()) throw FormatError(name + " ist leer: der Kartenlauf kam nicht dazu, sie zu schreiben");
    // A run that ended early leaves the file without its closing line, and
    // perhaps with half an area line before it.
    std::size_t closing = 1;
    while (closing < lines.size() && lines[closing] != kMapClosingLine) ++closing;
    if (closing >= lines.size())
        throw FormatError(name + " hat keine Schlusszeile </map>: der Kartenlauf, der sie schrieb, endete vorzeitig");
    for (std::size_t line = closing + 1; line < lines.size(); ++line)
        if (!lines[line].empty())
            throw FormatError(name + " Zeile " + std::to_string(line + 1) + " folgt der Schlusszeile </map>");

    // The name is written into the page as well, so it is page text too.
    // Each line is decoded on its own: one label cut in the middle of a
    // character must not turn the umlauts of every other into code page 437.
    ImageMap map;
    if (const auto opening = parseTag(lines[0], "map"))
        if (const std::string_view* mapName = valueOf(*opening, "name"))
            map.name = pageText(*mapName, isValidUtf8(lines[0]));
    if (map.name.empty()) throw FormatError(name + " beginnt nicht mit der Zeile <map name=...> einer Image-Map");

    for (std::size_t line = 1; line < closing; ++line) {
        const std::string where = name + " Zeile " + std::to_string(line + 1);
        const bool utf8 = isValidUtf8(lines[line]);
        const auto attributes = parseTag(lines[line], "area");
        if (!attributes)
            throw FormatError(where +
                              " ist keine Zeile einer Fl\xC3\xA4"
                              "che, wie ein Kartenlauf sie schreibt");
        const std::string_view* shape = valueOf(*attributes, "shape");
        const std::string_view* coords = valueOf(*attributes, "coords");
        if (shape == nullptr || coords == nullptr)
            throw FormatError(where +
                              " ist eine Fl\xC3\xA4"
                              "che ohne Form oder Koordinaten");
        Area area;
        if (*shape == "circle") {
            area.shape = Shape::Circle;
            auto values = numbers(*coords, 3);
            if (!values) throw FormatError(where + " hat keine Kreiskoordinaten x,y,Radius");
            area.coords = std::move(*values);
        } else if (*shape == "rect") {
            area.shape = Shape::Rect;
            auto values = numbers(*coords, 4);
            if (!values) throw FormatError(where + " hat keine Rechteckkoordinaten links,oben,rechts,unten");
            area.coords = std::move(*values);
        } else {
            throw FormatError(where + " hat die Form '" + pageText(*shape, utf8) +
                              "', ein Kartenlauf schreibt nur circle und rect");
        }
        if (const std::string_view* alt = valueOf(*attributes, "alt")) area.alt = areaText(*alt, utf8);
        if (const std::string_view* title = valueOf(*attributes, "title")) area.title = areaText(*title, utf8);
        // Decided on the bytes, on the page text and on what a browser reads
        // in it, so that no step in between can make a scheme.
        if (const std::string_view* href = valueOf(*attributes, "href")) {
            const std::string text = pageText(*href, utf8);
            if (isAllowedLink(*href) && isAllowedLink(text) && isAllowedLink(decodeCharacterReferences(text)))
                area.href = areaText(*href, utf8);
        }
        map.areas.push_back(std::move(area));
    }
    return map;
}

std::string textAsUtf8(std::string_view bytes) { return pageText(bytes, isValidUtf8(bytes)); }

std::string coordinateText(double value)
{
    // Fixed, as lokator writes them: no exponent. The longest double fits.
    char buffer[512];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    if (text.starts_with("0.")) text.erase(0, 1);
    if (text.starts_with("-0.")) text.erase(1, 1);
    return text;
}

void fitFallbackArea(ImageMap& halfMap, int width, int height)
{
    static const std::vector<double> fallbackCoords = *numbers(kFallbackAreaCoords, 4);
    for (Area& area : halfMap.areas)
        if (area.shape == Shape::Rect && area.coords == fallbackCoords)
            area.coords = {1, 1, static_cast<double>(width), static_cast<double>(height)};
}

}  // namespace lokator
