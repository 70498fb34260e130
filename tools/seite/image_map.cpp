#include "image_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/cp437.h"
#include "platform/line_ends.h"
#include "platform/utf8.h"

namespace seite {
namespace {

using lokator::isValidUtf8;

constexpr std::string_view kClosingLine = "</map>";
constexpr std::string_view kFallbackCoords = "1,1,240,320";

bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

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
        attributes.push_back({std::string(line.substr(0, n)), std::string(line.substr(n + 2, close - n - 2))});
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

std::optional<Circle> circleOf(const Area& area)
{
    const std::string* shape = area.find("shape");
    const std::string* coords = area.find("coords");
    if (shape == nullptr || *shape != "circle" || coords == nullptr) return std::nullopt;
    const std::string_view text = *coords;
    const auto first = text.find(','), second = text.find(',', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto x = number(text.substr(0, first)), y = number(text.substr(first + 1, second - first - 1)),
               r = number(text.substr(second + 1));
    if (!x || !y || !r) return std::nullopt;
    return Circle{*x, *y, *r};
}

bool forbiddenControl(char32_t cp) { return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F); }

std::string pageText(std::string_view bytes, bool isUtf8)
{
    const std::string utf8 = isUtf8 ? std::string(bytes) : lokator::cp437ToUtf8(bytes);
    std::string clean;
    clean.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const lokator::Utf8Char c = lokator::decodeUtf8(std::string_view(utf8).substr(i));
        if (forbiddenControl(c.codePoint))
            clean += "\xEF\xBF\xBD";
        else
            clean.append(utf8, i, c.length);
        i += c.length;
    }
    return clean;
}

// Ink of the colour 15 in the square around a point, at most a ring's width
// beyond the marker radius (the area radius is two less). The square is cut
// to the screen while still in double: coordinates far off, or not numbers
// at all, would not fit an int and could make the loop endless.
int inkAround(const Picture& screen, double x, double y, double areaRadius)
{
    const double reach = std::ceil(areaRadius) + 3;
    const double left = std::max(std::floor(x) - reach, 0.0),
                 right = std::min(std::floor(x) + reach, screen.width - 1.0);
    const double top = std::max(std::floor(y) - reach, 0.0),
                 bottom = std::min(std::floor(y) + reach, screen.height - 1.0);
    if (!(left <= right && top <= bottom)) return 0;  // a NaN fails here as well
    int ink = 0;
    for (int py = static_cast<int>(top); py <= static_cast<int>(bottom); ++py)
        for (int px = static_cast<int>(left); px <= static_cast<int>(right); ++px)
            if (screen.at(px, py) == kInkColour) ++ink;
    return ink;
}

}  // namespace

const std::string* Area::find(std::string_view name) const
{
    for (const Attribute& a : attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

std::string* Area::find(std::string_view name)
{
    return const_cast<std::string*>(static_cast<const Area&>(*this).find(name));
}

std::vector<Circle> ImageMap::circles() const
{
    std::vector<Circle> found;
    for (const Area& area : areas)
        if (const auto circle = circleOf(area)) found.push_back(*circle);
    return found;
}

ImageMap parseImageMap(std::string_view bytes, std::string_view file)
{
    const std::string name(file);
    // As lokator reads its text files: the first line end decides.
    const std::vector<std::string_view> lines = lokator::splitLines(bytes);
    if (lines.empty()) throw InputError(name + " is empty: the map run did not get to write it");
    // A run that ended early leaves the file without its closing line, and
    // perhaps with half an area line before it.
    std::size_t closing = 1;
    while (closing < lines.size() && lines[closing] != kClosingLine) ++closing;
    if (closing >= lines.size())
        throw InputError(name + " lacks its closing line </map>: the map run that wrote it ended early");
    for (std::size_t line = closing + 1; line < lines.size(); ++line)
        if (!lines[line].empty())
            throw InputError(name + " line " + std::to_string(line + 1) + " follows the closing line </map>");

    // The name is written into the page as well, so it is page text too.
    const bool utf8 = isValidUtf8(bytes);
    ImageMap map;
    if (const auto opening = parseTag(lines[0], "map")) {
        const Area element{*opening};
        if (const std::string* mapName = element.find("name")) map.name = pageText(*mapName, utf8);
    }
    if (map.name.empty()) throw InputError(name + " does not begin with the line <map name=...> of an image map");

    for (std::size_t line = 1; line < closing; ++line) {
        const std::string where = name + " line " + std::to_string(line + 1);
        auto attributes = parseTag(lines[line], "area");
        if (!attributes) throw InputError(where + " is not an area line as a map run writes it");
        Area area{std::move(*attributes)};
        for (Attribute& a : area.attributes) a.value = pageText(a.value, utf8);
        const std::string* shape = area.find("shape");
        if (shape == nullptr || area.find("coords") == nullptr)
            throw InputError(where + " is an area without shape or coordinates");
        if (*shape == "circle" && !circleOf(area)) throw InputError(where + " has no circle coordinates x,y,radius");
        map.areas.push_back(std::move(area));
    }
    return map;
}

std::string textAsUtf8(std::string_view bytes) { return pageText(bytes, isValidUtf8(bytes)); }

Layout inferLayout(const std::vector<Circle>& circles, const Picture& screen)
{
    // Turned, the areas address 480 x 640; wide, 640 x 480.
    auto inside = [](const Circle& c, double width, double height) {
        return c.x >= 0 && c.y >= 0 && c.x <= width && c.y <= height;
    };
    const double across = screen.height, down = screen.width;
    bool onlyTurned = false, onlyWide = false;
    for (const Circle& c : circles) {
        const bool turned = inside(c, across, down), wide = inside(c, down, across);
        onlyTurned = onlyTurned || (turned && !wide);
        onlyWide = onlyWide || (wide && !turned);
    }
    if (onlyTurned != onlyWide) return onlyWide ? Layout::Wide : Layout::Turned;

    long turnedInk = 0, wideInk = 0;
    for (const Circle& c : circles) {
        turnedInk += inkAround(screen, screen.width - c.y, c.x, c.radius);
        wideInk += inkAround(screen, c.x, c.y, c.radius);
    }
    return wideInk > turnedInk ? Layout::Wide : Layout::Turned;
}

void fitFallbackArea(ImageMap& halfMap, int width, int height)
{
    for (Area& area : halfMap.areas) {
        const std::string* shape = area.find("shape");
        std::string* coords = area.find("coords");
        if (shape != nullptr && *shape == "rect" && coords != nullptr && *coords == kFallbackCoords)
            *coords = "1,1," + std::to_string(width) + "," + std::to_string(height);
    }
}

}  // namespace seite
