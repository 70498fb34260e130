#pragma once
// The names of the files lokator-seite writes beside the run's files; every
// page that links another takes its name from here.
#include <string_view>

namespace seite {

inline constexpr std::string_view kIndexPage = "index.html";
inline constexpr std::string_view kGeoJson = "orte.geojson";
inline constexpr std::string_view kCsv = "orte.csv";
inline constexpr std::string_view kWorkbook = "orte.xlsx";
inline constexpr std::string_view kLargePicture = "karte.png";
inline constexpr std::string_view kSmallPicture = "karte-klein.png";
inline constexpr std::string_view kLargePage = "karte.html";
inline constexpr std::string_view kSmallPage = "karte-klein.html";
// The clustered map of index.html alone, for slides.
inline constexpr std::string_view kSlideSvg = "karte.svg";
inline constexpr std::string_view kSlidePng = "karte-gross.png";
inline constexpr std::string_view kPrintedMap = "karte.pdf";  // with --druck

}  // namespace seite
