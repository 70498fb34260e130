#pragma once
// The map of index.html as inline SVG: the outline north up, one marker per
// place or cluster, each a link with its label; and the legend's symbols,
// drawn by the same rules.
#include <string>
#include <string_view>
#include <vector>

#include "page/index_content.h"
#include "places/town_labels.h"

namespace seite {

// What a marker's label says, on hover and focus and to screen readers.
std::string markerLabel(const IndexContent& content, const Marker& marker);

// How many of the largest towns are named at most, on a phone and on a
// wide screen.
inline constexpr std::size_t kPhoneTowns = 12, kWideTowns = 24;
// How many of the largest towns a map is offered to name from.
inline constexpr std::size_t kTownsOffered = 80;

// The <svg> element, ending with a line end: the outline, the towns' names
// and both sets of markers, each marker leading to its card.
std::string mapSvg(const IndexContent& content);

// The legend: a marker of each kind and what it stands for; the guessed
// kinds only where the map shows such a marker.
std::string legend(bool guessedPlace = true, bool guessedCrowd = true);

// The pieces both kinds of index.html draw with: the border's rings as a
// path in the north-up picture's pixels; a marker's hit box, circles and
// count; its label above it (below it at the picture's top), kept within
// the picture's sides; and a marker of the legend.
std::string outlinePath(const BorderFrame& border);
std::string markerShapes(const Marker& marker, double hitSize);
// The radius of a marker's disc, and of all that is drawn of it (ring and
// stroke), in picture pixels.
double discRadius(const Marker& marker, double hitSize);
double drawnRadius(const Marker& marker, double hitSize);
std::string markerName(const Marker& marker, const std::string& label, double hitSize, double width);
std::string legendSymbol(std::string_view cls, std::string_view inner);

// At most `most` names beneath the markers by mapLabels(): the markers'
// places (`places`, one for each of `markers`) and then the towns (largest
// first), clear of the hit boxes, of each other and of the border line;
// `attributes` go into the group's start tag.
std::string townNamesGroup(const std::vector<MarkedPlace>& places, const std::vector<Town>& towns,
                           const BorderFrame& border, const std::vector<Marker>& markers, double hitSize,
                           std::size_t most, double fontSize, const std::string& attributes);

// The places of a page's markers, as their headings name them.
std::vector<MarkedPlace> markedPlaces(const IndexContent& content, const std::vector<Marker>& markers);

}  // namespace seite
