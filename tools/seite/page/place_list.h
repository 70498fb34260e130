#pragma once
// The list of index.html under the map: an entry per marker, in the markers'
// order, with every line of its groups; then the lines without a code.
#include <string>
#include <vector>

#include "page/index_content.h"

namespace seite {

// One line: its label as the link where it has one the page may hold; any
// other link is shown as text. Both are isolated (a link by the style
// sheet), so that no direction mark in them turns the text around them.
std::string lineHtml(const PlaceLine& line);

// The section "Alle Orte": how many lines, how many on the map and
// guessed, and entry i (from 1) as "m<i>", headed by its place and leading to the card of
// the phone's marker i.
std::string placeList(const IndexContent& content);

// The section of the lines without a code; empty when every line has one.
std::string linesWithoutCode(const std::vector<PlaceLine>& lines);

}  // namespace seite
