#pragma once
// The places of a run grouped so that none stands for fewer than a minimum
// of lines: what a club may publish of where its members live.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/place_names.h"
#include "places/places.h"
#include "places/towns.h"

namespace seite {

// What the lines without a place are shown under.
inline constexpr std::string_view kUnplaced = "ohne Ort auf der Karte";

inline constexpr std::size_t kLeastMinimum = 2, kGreatestMinimum = 1000;

// The place of a code (as codeKey gives it) in the base data; empty when the
// base data does not know the code.
using PlaceNameOf = std::function<std::string(std::string_view code)>;

// The first of a code's names in LOKATOR.STT, the place itself before its parts.
PlaceNameOf firstPlaceNames(const lokator::PlaceNames& names);

// The town of a code in the base data (towns.h); none when the base data
// does not know the code. A town without a place (no LOKATOR.PLZ) has NaN
// coordinates.
using TownOfCode = std::function<std::optional<Town>(std::string_view code)>;

// The towns of the index, else a town of the code's first name without a
// place.
TownOfCode townsOfCodes(const TownIndex& index, const lokator::PlaceNames& names);

struct RegionGroup {
    std::string name;       // its principal town; "Region ..." when it joins several codes
    std::string code;       // the first of its codes in that town: what it is ordered by
    std::size_t count = 0;  // lines
    std::size_t codes = 0;  // codes joined
    double lon = 0, lat = 0;
    std::string lonText, latText;  // as LOKATOR.KOO writes them
    std::size_t guessed = 0;       // lines whose code was guessed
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
// A group is named by its principal town: of the towns of its codes, the
// one with the most codes in the base data (on a tie, the first by name),
// and stands at that town's centre, never at a member's code: the same
// members give the same name and place, however their lines are spread
// over the codes. A group whose codes have no town with a place stands at
// the mean of its codes' places; one the base data names nowhere is named
// "PLZ" and the code or the region's digits.
RegionGrouping groupByRegion(const std::vector<PlaceLine>& lines, std::size_t minimum, const TownOfCode& townOf);
// The same with the names alone: each group at the mean of its codes.
RegionGrouping groupByRegion(const std::vector<PlaceLine>& lines, std::size_t minimum, const PlaceNameOf& nameOf);

}  // namespace seite
