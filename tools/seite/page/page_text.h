#pragma once
// The small text rules every part of index.html writes with.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/xml_text.h"

namespace seite {

// Text and attribute values of HTML and SVG: & < > " as references.
using tools::escapeText;

// Picture pixels to one decimal, without a ".0": finer than any screen
// shows the map.
std::string pixels(double value);

// The characters of UTF-8 text.
std::size_t characterCount(std::string_view text);

// At most `limit` characters, with "…" for the rest; UTF-8 stays whole.
std::string shortened(std::string_view text, std::size_t limit);

// A text of the list between the marks that isolate it (U+2068, U+2069),
// where no element can: in hover texts and SVG text, a direction mark in a
// label then turns nothing around it.
std::string isolated(std::string_view text);

// "1 Eintrag", "3 Einträge".
std::string entries(std::size_t count);

// A count with a point between its thousands: "20.000".
std::string thousands(std::size_t count);

// The total line of a map: "20.000 Einträge, 19.612 auf der Karte".
std::string totalLine(std::size_t lines, std::size_t placed);

// The total and the credit under the legend, shown in print only, so that
// the first printed page holds what a handout needs.
std::string printedTotal(std::size_t lines, std::size_t placed);

}  // namespace seite
