#pragma once
// The place line: written by the raw import into LOKATOR.PLZ (first stage),
// sorted into LOKATOR.TMP, copied into LOKATOR.ORT and read by the centres.
//
//   columns 1-5    postal code
//   columns 6-13   longitude through "###.####"
//   columns 14-21  latitude through "###.####"
//   column 22      a blank
//   from 23        place name, blank, place part, blank, sub-part, as cut
#include <string>
#include <string_view>

namespace lokator {

std::string placeLine(std::string_view postalCode, float longitude, float latitude, std::string_view placeName,
                      std::string_view placePart, std::string_view placeSubPart);

std::string_view placeLineCode(std::string_view line);
// The text values of the coordinate columns; a short line gives what it has.
double placeLineLongitude(std::string_view line);
double placeLineLatitude(std::string_view line);

// Fields 8 and 9 both "-" with their leading blanks leave "  -  -" in the
// line; the test looks at the whole line, as stored files were built so.
bool isCentralPlaceLine(std::string_view line);

}  // namespace lokator
