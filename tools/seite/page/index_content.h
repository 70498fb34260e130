#pragma once
// What every part of index.html is made of: the run's place lines, their
// groups by code and place, the markers the groups are joined into (one set
// for a phone, a finer one for a wide screen), the base data's place names
// and the towns named on the map.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/place_names.h"
#include "places/border_frame.h"
#include "places/clusters.h"
#include "places/places.h"
#include "places/towns.h"

namespace seite {

// The page is decided for a phone 390 CSS pixels wide: the body's padding
// takes 8 on each side, and 15 more are kept for a scrollbar that takes room.
inline constexpr double kSmallestDrawnWidth = 390 - 2 * 8 - 15;

// One set of markers and the names its elements take: marker i (from 1) is
// "<marker><i>", its card "<card><i>"; the set's SVG groups have the class
// `cls`, which the style sheet shows or hides by the window's width.
struct MarkerSet {
    const std::vector<Marker>& markers;
    double hitSize = 0;  // a marker's hit box, in picture pixels
    std::string_view marker, card, cls;
};

struct IndexContent {
    const std::vector<PlaceLine>& lines;
    const std::vector<Group>& groups;
    const BorderFrame& border;
    MarkerSet phone, wide;
    const lokator::PlaceNames& names;
    const std::vector<Town>& towns;
};

// The links of a marker's lines that the page may hold, each once.
std::vector<std::string> markerLinks(const IndexContent& content, const Marker& marker);
// Drawn as guessed: most of its lines are (mostlyGuessed()).
bool looksGuessed(const IndexContent& content, const Marker& marker);
std::size_t guessedLines(const IndexContent& content, const Marker& marker);

// The group with the most lines (on a tie, the lower code): the one the
// marker stands at.
const Group& leadGroup(const IndexContent& content, const Marker& marker);
// The base data's first name of a group's code; empty when it has none.
std::string placeOf(const IndexContent& content, const Group& group);
// What heads a marker: "Berlin und Umgebung" for a crowd, the place of its
// one code else, the code where the base data names none.
std::string markerHeading(const IndexContent& content, const Marker& marker);

}  // namespace seite
