/*
 * Formats the numbers, counts and short texts that the page's builders put into HTML, SVG and CSS.
 * Numbers go through to_chars or to_string, so the global locale doesn't change them. None of
 * these functions escapes markup, so text from the list needs escapeText() as well.
 */
#include "page/page_text.h"

#include <charconv>
#include <cmath>

#include "platform/utf8.h"

namespace seite {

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

std::size_t characterCount(std::string_view text) { return lokator::utf8Length(text); }

std::string shortened(std::string_view text, std::size_t limit)
{
    const std::size_t end = lokator::utf8Prefix(text, limit);
    return end < text.size() ? std::string(text.substr(0, end)) + "\xE2\x80\xA6" : std::string(text);
}

std::string isolated(std::string_view text) { return "\xE2\x81\xA8" + std::string(text) + "\xE2\x81\xA9"; }

std::string entries(std::size_t count) { return std::to_string(count) + (count == 1 ? " Eintrag" : " Einträge"); }

std::string thousands(std::size_t count)
{
    std::string digits = std::to_string(count);
    // Works from the right, so earlier insertions never shift later ones: 1234567 becomes
    // 1234.567, then 1.234.567.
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
