#pragma once
// index.html, the page to publish: the outline as inline SVG with one marker
// per place or cluster, the list of every line under it, and the data files
// beside it. Nothing in it depends on the clock or on the bitmap's random
// palette: the same run gives the same bytes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "border_frame.h"
#include "picture.h"
#include "places.h"

namespace seite {

inline constexpr std::string_view kIndexPage = "index.html";
inline constexpr std::string_view kGeoJson = "orte.geojson";
inline constexpr std::string_view kCsv = "orte.csv";

// What the command line sets; unset colours take the fixed defaults.
struct PageStyle {
    std::string title;  // UTF-8; empty: the default title
    std::optional<Rgb> ink, background;
};

// The colours in use: given, or the defaults, which pass 4.5:1 for text and
// 3:1 for outline and markers against the background.
struct PageColours {
    Rgb ink, background, text, link;
};
PageColours pageColours(const PageStyle& style);
double contrastRatio(Rgb a, Rgb b);

// "RRGGBB", with or without "#"; nullopt for anything else.
std::optional<Rgb> parseColour(std::string_view text);

// The pictures carry the page's colours, given or the defaults: palette
// entry 15 (outline and markers) and 0 (the ground).
void applyColours(Picture& picture, const PageStyle& style);

struct IndexFiles {
    std::string page, geoJson, csv;
};

// From the place lines and the border file of one run.
IndexFiles buildIndexFiles(const std::vector<PlaceLine>& lines, const BorderFrame& border, const PageStyle& style);

}  // namespace seite
