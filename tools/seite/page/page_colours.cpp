/*
 * Derives the page's colours from one ink and one background. Both the light and the dark set go
 * through coloursOn(), which picks the text colour first, because links fall back to it and the
 * quiet colour is blended from it. Pictures take the set of pageColours(), not the dark one.
 * Parsing and printing of hex colours stand beside this.
 */
#include "page/page_colours.h"

#include <charconv>

#include "map/bitmap.h"

namespace seite {
namespace {

constexpr Rgb kDefaultInk{0x1f, 0x5a, 0xa6};
constexpr Rgb kDefaultBackground{0xff, 0xff, 0xff};
constexpr Rgb kDark{0x1a, 0x1a, 0x1a};
constexpr Rgb kLight{0xff, 0xff, 0xff};
constexpr Rgb kDarkBackground{0x16, 0x19, 0x1d};
constexpr Rgb kDarkInk{0x7f, 0xb2, 0xff};

double luminance(Rgb c) { return lokator::relativeLuminance(c.red, c.green, c.blue); }

Rgb blend(Rgb from, Rgb to, double share)
{
    const auto mix = [&](std::uint8_t a, std::uint8_t b) {
        // The cast truncates, so the added 0.5 rounds to nearest: 26 toward 255 at share 0.5 gives
        // 141. A share within 0 to 1 keeps the result in a byte.
        return static_cast<std::uint8_t>(a + (static_cast<double>(b) - a) * share + 0.5);
    };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

Rgb quietText(Rgb text, Rgb background);

PageColours coloursOn(Rgb ink, Rgb background)
{
    PageColours c;
    c.ink = ink;
    c.background = background;
    c.text = contrastRatio(kDark, c.background) >= contrastRatio(kLight, c.background) ? kDark : kLight;
    c.link = contrastRatio(c.ink, c.background) >= 4.5 ? c.ink : c.text;
    c.quiet = quietText(c.text, c.background);
    return c;
}

}  // namespace

double contrastRatio(Rgb a, Rgb b) { return lokator::luminanceContrast(luminance(a), luminance(b)); }

namespace {

Rgb quietText(Rgb text, Rgb background)
{
    // Tries shares from 0.50 down to 0.05, so the first that passes is the palest. If none does,
    // the text colour itself is returned.
    for (int step = 10; step > 0; --step) {
        const Rgb quiet = blend(text, background, step * 0.05);
        if (contrastRatio(quiet, background) >= 4.6) return quiet;
    }
    return text;
}

}  // namespace

PageColours pageColours(const PageStyle& style)
{
    return coloursOn(style.ink.value_or(kDefaultInk), style.background.value_or(kDefaultBackground));
}

std::optional<PageColours> darkColours(const PageStyle& style)
{
    if (style.background) return std::nullopt;
    // An ink between 3 and 4.5 is kept for the markers, while coloursOn() gives links the text
    // colour.
    const Rgb ink = style.ink && contrastRatio(*style.ink, kDarkBackground) >= 3 ? *style.ink : kDarkInk;
    return coloursOn(ink, kDarkBackground);
}

std::optional<Rgb> parseColour(std::string_view text)
{
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint8_t parts[3];
    for (int i = 0; i < 3; ++i) {
        const char* from = text.data() + 2 * i;
        const auto [end, error] = std::from_chars(from, from + 2, parts[i], 16);
        // Both digits must be consumed: "1g" parses as 1 but stops early, so the end check rejects
        // it.
        if (error != std::errc() || end != from + 2) return std::nullopt;
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

std::string colourText(Rgb colour)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "#";
    for (std::uint8_t v : {colour.red, colour.green, colour.blue}) {
        text += kHex[v >> 4];
        text += kHex[v & 15];
    }
    return text;
}

void applyColours(Picture& picture, const PageStyle& style)
{
    const PageColours colours = pageColours(style);
    picture.palette[kInkColour] = colours.ink;
    picture.palette[0] = colours.background;
}

}  // namespace seite
