#pragma once
// The list of index.html under the map: an entry per marker, in the markers'
// order, with every line of its groups; then the lines without a code.
#include <string>
#include <vector>

#include "page/index_content.h"

namespace seite {

// The section "Alle Orte": how many lines, how many on the map and
// guessed, and entry i (from 1) as "m<i>", headed by its place and leading to
// its own card "l<i>".
void appendPlaceList(std::string& html, const IndexContent& content);

// The section of the lines without a code; empty when every line has one.
std::string linesWithoutCode(const std::vector<PlaceLine>& lines);

}  // namespace seite
