#pragma once
// The places of a run grouped so that none stands for fewer than a minimum
// of lines: what a club may publish of where its members live.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/place_names.h"
#include "places/places.h"

namespace seite {

// What the lines without a place are shown under.
inline constexpr std::string_view kUnplaced = "ohne Ort auf der Karte";

inline constexpr std::size_t kLeastMinimum = 2, kGreatestMinimum = 1000;

// The place of a code (as codeKey gives it) in the base data; empty when the
// base data does not know the code.
using PlaceNameOf = std::function<std::string(std::string_view code)>;

// The first of a code's names in LOKATOR.STT, the place itself before its parts.
PlaceNameOf firstPlaceNames(const lokator::PlaceNames& names);

struct RegionGroup {
    std::string name;       // the place of its largest code; "Region ..." when it joins several codes
    std::string code;       // the code it stands at and is named by
    std::size_t count = 0;  // lines
    std::size_t codes = 0;  // codes joined
    double lon = 0, lat = 0;
    std::string lonText, latText;  // as LOKATOR.KOO writes them
};

struct RegionGrouping {
    std::vector<RegionGroup> groups;  // by code
    // Lines without a code, and those of codes that did not reach the
    // minimum even with their first digit's region: counted, not placed.
    std::size_t unplaced = 0;
};

// A code with at least `minimum` lines is a group of its own. The others
// are joined with the others of their two-digit region; what stays below
// the minimum there is joined with the rest of its first digit's region.
// A group stands at its largest code that the base data names (more lines,
// then the lower code) and takes that name; when it names none of them, at
// its largest code, named "PLZ" and the code or the region's digits.
RegionGrouping groupByRegion(const std::vector<PlaceLine>& lines, std::size_t minimum, const PlaceNameOf& nameOf);

}  // namespace seite
