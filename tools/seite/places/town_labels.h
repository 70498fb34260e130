#pragma once
// Which places a map names and where their names stand: the same rule on
// every page, slide and frame. The places of the markers are named first,
// the largest first, each beside its marker; then the largest towns that
// are not named yet. No name covers a marker, another name, the border line
// or the picture's edge.
#include <cstddef>
#include <string>
#include <vector>

#include "map/map_frame.h"
#include "map/north_up.h"
#include "places/towns.h"

namespace seite {

struct MarkedPlace {
    std::string name;  // UTF-8; empty: a marker the base data names nowhere
    lokator::PlanePoint at;
    std::size_t count = 0;  // lines
};

struct LabelRoom {
    const lokator::MapFrame& frame;
    const std::vector<lokator::PlanePoint>& markers;  // every marker's place, each a hit box of `hitSize`
    double hitSize = 0;
    double fontSize = 0;  // picture pixels
    // Lines a name may not cross (the visible border), in picture pixels.
    const std::vector<std::vector<lokator::PlanePoint>>& outline;
    // What a name may not cover of each marker: the radius of what is drawn
    // of it, ring and stroke included; none given, its hit box.
    const std::vector<double>& radii;
};

// The place a marker's name comes from: "Region Dresden" and "Dresden und
// Umgebung" are Dresden; a code alone ("PLZ 99999") names no place.
std::string placeOfHeading(std::string_view heading);

// At most `most` names: the places of markers of two lines or more (more
// lines first, then in the order given), each to the right of its marker,
// else to its left, above or below it; then the towns given (largest first)
// whose name is not on the map yet, at the town, else a line or two above or
// below it. A name with no room is left out.
std::vector<TownLabel> mapLabels(const std::vector<MarkedPlace>& places, const std::vector<Town>& towns,
                                 const LabelRoom& room, std::size_t most);

}  // namespace seite
