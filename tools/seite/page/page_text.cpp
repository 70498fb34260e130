#include "page/page_text.h"

#include <charconv>
#include <cmath>

namespace seite {

std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string pixels(double value)
{
    char buffer[32];
    const double rounded = std::round(value * 10) / 10;
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded, std::chars_format::fixed, 1).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.ends_with(".0")) text.remove_suffix(2);
    return std::string(text);
}

std::size_t characterCount(std::string_view text)
{
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

std::string shortened(std::string_view text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++characters > limit) return std::string(text.substr(0, i)) + "\xE2\x80\xA6";
    }
    return std::string(text);
}

std::string isolated(std::string_view text) { return "\xE2\x81\xA8" + std::string(text) + "\xE2\x81\xA9"; }

std::string entries(std::size_t count) { return std::to_string(count) + (count == 1 ? " Eintrag" : " Einträge"); }

std::string thousands(std::size_t count)
{
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
    return digits;
}

std::string totalLine(std::size_t lines, std::size_t placed)
{
    return thousands(lines) + (lines == 1 ? " Eintrag, " : " Einträge, ") + thousands(placed) + " auf der Karte";
}

std::string printedTotal(std::size_t lines, std::size_t placed)
{
    return "<p class=\"druck\">" + totalLine(lines, placed) +
           ". Postleitzahlen und Orte: GeoNames (CC BY 4.0); Grenze: Natural Earth (gemeinfrei).</p>\n";
}

}  // namespace seite
