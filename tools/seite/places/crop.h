#pragma once
// A map drawn around the places of a run instead of the whole border, and
// the border as the part of it that a frame shows.
#include <vector>

#include "places/border_frame.h"
#include "places/places.h"
#include "places/towns.h"

namespace seite {

// The frame taken as the map run takes it from a border file's bounds, here
// the bounds of the lines that have a code, widened by a margin, to no less
// than about 40 km north to south, and to the proportions of the layout the
// frame then takes, so that the map is not stretched. The rings stay the
// border's. Without a line that has a code, the border as it is.
BorderFrame aroundPlaces(const BorderFrame& border, const std::vector<PlaceLine>& lines);

// The rings in the frame's north-up picture, cut where they leave it: one
// line per stretch inside (a ring that stays inside is one line).
std::vector<std::vector<lokator::PlanePoint>> visibleOutline(const BorderFrame& border);

// As many towns as the base data has.
inline constexpr std::size_t kAllTowns = 1'000'000;

// The first `most` of the towns (largest first) that lie in the frame's
// picture: the towns of the part a cropped map shows.
std::vector<Town> townsWithin(const std::vector<Town>& towns, const lokator::MapFrame& frame, std::size_t most);

}  // namespace seite
