#pragma once
// The markers of the vector map: the lines of one code at one place are one
// group, and groups whose hit boxes would overlap at the smallest size the
// page is drawn at are one cluster.
#include <cstddef>
#include <string>
#include <vector>

#include "map/map_frame.h"
#include "map/north_up.h"
#include "places/places.h"

namespace seite {

struct Group {
    std::string key;                 // codeKey of its lines
    std::vector<std::size_t> lines;  // indices into the place lines, in list order
    double x = 0, y = 0;             // in the north-up picture
    bool guessed = false;
    std::size_t guessedLines = 0;  // of its lines, those placed by a guess
};

struct Marker {
    std::vector<std::size_t> groups;  // indices into the groups, by code
    std::size_t count = 0;            // lines of all its groups
    double x = 0, y = 0;              // the place of its largest group
};

// A marker looks guessed only when most of its lines are: one guessed
// line among many is told in its card and entry ("davon 1 geschätzt"), not
// by the look of a marker that stands where its lines are.
inline bool mostlyGuessed(std::size_t guessed, std::size_t lines) { return 2 * guessed > lines; }

// One group per code and place for the lines that have a code, ordered by
// code. Places beyond the picture are drawn at its edge, a hit box's half
// inside, so that they can still be reached.
std::vector<Group> groupLines(const std::vector<PlaceLine>& lines, const lokator::MapFrame& frame, double hitSize);

// Joins groups whose square hit boxes of side `hitSize` would overlap: the
// largest group (on a tie, the lower code) takes every group within a box's
// side of its place, and the marker stands at that place; so on with the
// largest group left. No two markers' boxes overlap. Ordered by first code.
std::vector<Marker> clusterGroups(const std::vector<Group>& groups, double hitSize);

// The side of a hit box in picture pixels: at least 24 CSS pixels when the
// picture is drawn `drawnWidth` CSS pixels wide.
// The lines of a marker's groups placed by a guess.
std::size_t guessedLines(const std::vector<Group>& groups, const Marker& marker);

double hitSizeFor(const lokator::MapFrame& frame, double drawnWidth);

}  // namespace seite
