#pragma once
// The border file of a map run, LOKATOR.PLG, read back for a page: the frame
// the map run fixed from it (so the layout is the map run's, never guessed)
// and the outline's rings in degrees, for a vector map that lines up with
// the bitmap.
#include <string_view>
#include <vector>

#include "map/map_frame.h"

namespace seite {

struct BorderFrame {
    lokator::MapFrame frame;                           // as the map run fixes it
    std::vector<std::vector<lokator::Degrees>> rings;  // in the order of the file
};

// The bytes of LOKATOR.PLG. Numbers are read as lokator reads them. A file
// with fewer numbers than its point count announces, a bound beyond the
// single range, or bounds without an area throw InputError.
BorderFrame readBorderFrame(std::string_view bytes);

// Screen pixels of the north-up picture (480 x 640 for the turned layout,
// 640 x 480 for the wide one), unrounded.
struct PagePoint {
    double x = 0, y = 0;
};
PagePoint northUpPoint(const lokator::MapFrame& frame, double lon, double lat);

}  // namespace seite
