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

// A list of more lines than this folds each entry's lines, which the
// browser's find, a link to them and a press on the entry's summary open:
// laying out every line at once would keep a long page from showing.
inline constexpr std::size_t kFoldAbove = 1000;
bool foldedList(const IndexContent& content);

// Where a link to list entry i (from 1) leads: the entry, or in a folded
// list its lines, which opens them.
std::string entryTarget(const IndexContent& content, std::size_t entry);

// The section "Alle Orte": how many lines, how many on the map and
// guessed, and entry i (from 1) as "m<i>", headed by its place and leading to
// its own card "l<i>".
void appendPlaceList(std::string& html, const IndexContent& content);

// The section of the lines without a code; empty when every line has one.
std::string linesWithoutCode(const std::vector<PlaceLine>& lines);

}  // namespace seite
