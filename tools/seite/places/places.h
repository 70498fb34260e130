#pragma once
// The input lines of a map run as the vector page needs them: the code and
// its coordinates from LOKATOR.KOO, label and link from LOKATOR.MAP (the only
// file that holds the texts of the list: lokator-seite is not told the name
// of the list, and LOKATOR2.MAP holds the same texts), and from LOKATOR.LOG
// which lines were guessed or had no code. All three hold one entry per input
// line, in the order of the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_frame.h"
#include "places/image_map.h"

namespace seite {

enum class Standing { Found, Guessed, NoCode };

struct PlaceLine {
    std::uint64_t number = 0;      // in the list, from 1
    std::string code;              // UTF-8, the characters as written
    std::string label, link;       // UTF-8 plain text: references resolved, nothing escaped
    std::string lonText, latText;  // as LOKATOR.KOO writes them, blanks dropped
    double lon = 0, lat = 0;
    Standing standing = Standing::Found;
};

// The bytes of LOKATOR.KOO and LOKATOR.LOG, and LOKATOR.MAP as read for the
// drawn pages. Files that do not belong to one complete map run throw
// InputError.
std::vector<PlaceLine> readPlaces(std::string_view coordinates, std::string_view log, const ImageMap& fullMap);

// Every line with a code has a place in the frame's projection: coordinates
// beyond it (11e57 fits the column) throw InputError naming the line of
// LOKATOR.KOO, where the projection would end the run with its overflow.
void checkPlacesInFrame(const std::vector<PlaceLine>& lines, const lokator::MapFrame& frame);

// The code as the lookup compares it: digits are one number, "1067" is
// "01067"; anything else stays as written.
std::string codeKey(std::string_view code);

}  // namespace seite
