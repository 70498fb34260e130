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

// The legend: a marker of each kind and what it stands for (the guessed
// kinds only where the map shows such a marker), and how the markers' size
// grows with their count.
std::string legend(bool guessedPlace = true, bool guessedCrowd = true);
std::string legendScale();

// The names shown on hover and focus: a hint popover "n<marker id>" per
// marker of both sets, each shown by its marker's interest; and the rules
// that place them and the wide screen's cards by their markers, and mark
// the marker whose card is open.
std::string nameHints(const IndexContent& content);
std::string markerRules(const IndexContent& content);

// The pieces both kinds of index.html draw with: the border's rings as a
// path in the north-up picture's pixels; a marker's hit box and circles;
// its name's hint; the rules that place the name over the marker
// (under it at the picture's top), within the picture's sides, and give
// the marker's `cards` (a selector, or empty) the marker's box to mark and,
// with `beside`, their place beside the marker on a wide screen; and a
// marker of the legend.
std::string outlinePath(const BorderFrame& border);
std::string markerShapes(const Marker& marker, double hitSize);
// A marker's count (none for one line), drawn apart from the marker in a
// group of them all over the markers: `guessed` in the colours of a guessed
// marker's disc.
std::string markerCount(const Marker& marker, bool guessed);
std::string countsGroup(const std::string& texts, std::string_view cls);
std::string nameHint(std::string_view id, const std::string& label);
std::string markerPlaces(std::string_view id, std::string_view cards, const Marker& marker, double hitSize,
                         const lokator::MapFrame& frame, bool beside);
std::string legendSymbol(std::string_view cls, std::string_view inner);

// Picture pixels per CSS pixel where a set of markers with boxes of
// `hitSize` is drawn narrowest.
double cssPixel(double hitSize);
// A marker's radius in picture pixels: a dot for one line, and for more a
// circle whose area grows with the logarithm of the count, so that a few
// thousand stand out from a hundred and their figures fit.
double markerRadius(std::size_t count, double hitSize);

// The radius of all that is drawn of a marker (disc, ring and stroke), in
// picture pixels: what a name may not cover.
double drawnRadius(const Marker& marker, double hitSize);

// At most `most` names by mapLabels(): the markers' places (`places`, one
// for each of `markers`) and then the towns (largest first), clear of the
// markers, of each other and of the border line; `attributes` go into the
// group's start tag.
std::string townNamesGroup(const std::vector<MarkedPlace>& places, const std::vector<Town>& towns,
                           const BorderFrame& border, const std::vector<Marker>& markers, double hitSize,
                           std::size_t most, double fontSize, const std::string& attributes);

// The places of a page's markers, as their headings name them.
std::vector<MarkedPlace> markedPlaces(const IndexContent& content, const std::vector<Marker>& markers);

}  // namespace seite
