#pragma once
// The card of every marker: what a tap on it shows, on the page and without
// a script (the card is the target of the marker's link), with the place,
// the code, the count, what was guessed and its lines with their links; it
// leads to the marker's entry in the list and closes back onto the marker.
#include <string>

#include "page/index_content.h"

namespace seite {

// How many distinct lines a card shows at most; a marker of more shows
// none of them, and the list holds them all.
inline constexpr std::size_t kCardLines = 4;

// The cards of both sets, each "<card><i>" for marker "<marker><i>".
std::string markerCards(const IndexContent& content);

// The card of the list's entry i (from 1), "l<i>": the phone's marker i
// as its own card shows it, placed in the entry, so that Tab goes on from
// it into the entry and it closes back onto the entry.
std::string listCard(const IndexContent& content, std::size_t entry);

}  // namespace seite
