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
// and of the wide screen's markers, whose figures and names grow with them.
struct SheetInput {
    PageColours colours;
    std::optional<PageColours> dark;
    const lokator::MapFrame& frame;
    double hitSize = 0, wideHitSize = 0;
};

std::string styleSheet(const SheetInput& input);
// One set of markers, in the colours given alone.
std::string styleSheet(const PageColours& colours, const lokator::MapFrame& frame, double hitSize);

// The least width the map is drawn at on a wide screen, whose markers are
// joined for it, and the least window width that counts as wide.
inline constexpr double kWideDrawnWidth = 540;
inline constexpr int kWideWindow = 600;

}  // namespace seite
