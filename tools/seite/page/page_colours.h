#pragma once
// The colours of index.html and of the pictures beside it: given on the
// command line, or fixed defaults that keep the contrasts text and markers
// need.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "places/picture.h"

namespace seite {

// What the command line sets; unset colours take the fixed defaults.
struct PageStyle {
    std::string title;  // UTF-8; empty: the default title
    std::optional<Rgb> ink, background;
    // Printed, a list of more than kShortPrint lines shows a line per place
    // unless every line is asked for.
    bool printEveryLine = false;
};
inline constexpr std::size_t kShortPrint = 200;

// The colours in use: given, or the defaults, which pass 4.5:1 for text and
// 3:1 for outline and markers against the background.
// `quiet` is for the towns' names: as far toward the background as 4.5:1
// allows.
struct PageColours {
    Rgb ink, background, text, link, quiet;
};
PageColours pageColours(const PageStyle& style);
// For a reader who asks for a dark page: a dark ground with the same
// contrasts, the given ink where it stands out on it. None when the
// command line gives a background: the page then keeps that one.
std::optional<PageColours> darkColours(const PageStyle& style);
double contrastRatio(Rgb a, Rgb b);

// "RRGGBB", with or without "#"; nullopt for anything else.
std::optional<Rgb> parseColour(std::string_view text);
// "#rrggbb", as a style sheet takes it.
std::string colourText(Rgb colour);

// The pictures carry the page's colours, given or the defaults: palette
// entry 15 (outline and markers) and 0 (the ground).
void applyColours(Picture& picture, const PageStyle& style);

}  // namespace seite
