#pragma once
// The lines of the list as its entries and the cards show them, and where
// a link to an entry leads.
#include <cstddef>
#include <string>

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

}  // namespace seite
