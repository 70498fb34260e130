#pragma once
// Which part of the country a cropped map shows: the bulk of the run's
// places, a range of codes, or a federal state; and the lines that lie
// outside it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/border_frame.h"
#include "places/places.h"

namespace seite {

// The share of the lines that a frame around the bulk holds at least.
inline constexpr double kBulkShare = 0.95;

// Ranges of codes by their first digits: "8,9" is every code from 8, "80-87"
// those from 80 to 87.
struct CodeRange {
    std::size_t digits = 1;
    unsigned low = 0, high = 0;
    bool holds(std::string_view code) const;
};

// The ranges of a text as `--ausschnitt=` takes it; none when it is no
// list of ranges (then it may name a state).
std::optional<std::vector<CodeRange>> parseCodeRanges(std::string_view text);

// The places that the smallest box holds which holds at least `share` of
// the lines (each line counted once, at its place): its indices into
// `lines`, the lines without a code left out. The lines far from the rest
// are the ones left out; of two as far, the one of fewer lines.
std::vector<std::size_t> bulkOfPlaces(const std::vector<PlaceLine>& lines, double share = kBulkShare);

// The codes of the base data's table (LOKATOR.PLZ, its bytes) that the
// ranges hold, or (LOKATOR.BND, its bytes, code page 437) that lie in the
// state (UTF-8, in any case of its letters), each as a line at its place:
// what a frame by hand is set around.
std::vector<PlaceLine> tableCodes(std::string_view table, const std::vector<CodeRange>& ranges);
std::vector<PlaceLine> stateCodes(std::string_view table, std::string_view states, std::string_view state);

// The lines with a code whose place lies outside the frame's picture.
std::vector<std::size_t> outsideFrame(const std::vector<PlaceLine>& lines, const lokator::MapFrame& frame);

// "3 Einträge außerhalb des Ausschnitts: 20095, 24103, 80331": each code
// once, in order, the first ten of them.
std::string outsideNote(const std::vector<PlaceLine>& lines, const std::vector<std::size_t>& outside);

}  // namespace seite
