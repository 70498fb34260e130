#pragma once
// The style sheet of index.html, held in the page (its hash goes into the
// page's content security policy).
#include <optional>
#include <string>

#include "map/map_frame.h"
#include "page/page_colours.h"

namespace seite {

// What the sheet is drawn for: the colours (and those of a dark page, where
// there are any), the frame's proportions, and the hit boxes of the phone's
// and of the wide screen's markers, whose figures grow with them, and the
// rules of each marker.
struct SheetInput {
    PageColours colours;
    std::optional<PageColours> dark;
    const lokator::MapFrame& frame;
    double hitSize = 0, wideHitSize = 0;
    std::string markerRules;  // markerRules() of the page's markers
};

std::string styleSheet(const SheetInput& input);

// The least width the map is drawn at on a wide screen, whose markers are
// joined for it, and the least window width that counts as wide.
inline constexpr double kWideDrawnWidth = 540;
inline constexpr int kWideWindow = 600;

}  // namespace seite
