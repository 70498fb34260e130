#pragma once
// The large towns that a visitor finds their way by, named on the vector
// map beneath the markers.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/place_names.h"
#include "places/border_frame.h"

namespace seite {

struct Town {
    std::string name;  // UTF-8
    double lon = 0, lat = 0;
    std::size_t codes = 0;  // how many codes of the base data it has
};

// The towns with the most codes, most first (on a tie, by name), at most
// `count`: a code belongs to the first of its names in LOKATOR.STT, and a
// town is one place: the codes of a name that lie within about 25 km of
// each other in LOKATOR.PLZ (`table`, its bytes), chained, standing at the
// mean of their coordinates. A name that many places share is so many
// towns. A code the table does not hold counts for the place of its name
// whose codes share its first two digits, and places nothing; a name
// without any place is left out.
std::vector<Town> largestTowns(const lokator::PlaceNames& names, std::string_view table, std::size_t count);

// Every town of the base data as largestTowns() finds them, and the town
// each code belongs to.
struct TownIndex {
    std::vector<Town> towns;  // most codes first
    std::map<std::string, std::size_t, std::less<>> ofCode;

    // The town of a code (as codeKey gives it); none when the base data
    // names or places it nowhere.
    const Town* of(std::string_view code) const;
};
TownIndex townIndex(const lokator::PlaceNames& names, std::string_view table);

struct TownLabel {
    std::string name;
    double x = 0, y = 0;  // the middle of the name, in the north-up picture
};

// The names in the order given, each where its box (a font of `fontSize`
// picture pixels) lies within the picture and overlaps no marker's hit box
// (side `hitSize`, centred on `markers`) and no name placed before; at its
// town, else a line or two above or below it, else not at all.
std::vector<TownLabel> placeTownNames(const std::vector<Town>& towns, const lokator::MapFrame& frame,
                                      const std::vector<lokator::PlanePoint>& markers, double hitSize, double fontSize);

}  // namespace seite
