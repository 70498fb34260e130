#pragma once
// The map of index.html as inline SVG: the outline north up, one marker per
// place or cluster, each a link with its label; and the legend's symbols,
// drawn by the same rules.
#include <string>
#include <string_view>
#include <vector>

#include "page/index_content.h"

namespace seite {

// What a marker's label says, on hover and focus and to screen readers.
std::string markerLabel(const IndexContent& content, const Marker& marker);

// How many of the largest towns are named at most, on a phone and on a
// wide screen.
inline constexpr std::size_t kPhoneTowns = 12, kWideTowns = 24;

// The <svg> element, ending with a line end: the outline, the towns' names
// and both sets of markers, each marker leading to its card.
std::string mapSvg(const IndexContent& content);

// The legend: a marker of each kind and what it stands for.
std::string legend();

// The pieces both kinds of index.html draw with: the border's rings as a
// path in the north-up picture's pixels; a marker's hit box, circles and
// count; its label above it (below it at the picture's top), kept within
// the picture's sides; and a marker of the legend.
std::string outlinePath(const BorderFrame& border);
std::string markerShapes(const Marker& marker, double hitSize);
std::string markerName(const Marker& marker, const std::string& label, double hitSize, double width);
std::string legendSymbol(std::string_view cls, std::string_view inner);

// The first `most` of the towns (largest first) named beneath the markers,
// clear of their hit boxes and of each other, fewer where the markers are
// larger; `attributes` go into the group's start tag.
std::string townNamesGroup(const std::vector<Town>& towns, const lokator::MapFrame& frame,
                           const std::vector<Marker>& markers, double hitSize, std::size_t most, double fontSize,
                           const std::string& attributes);

}  // namespace seite
