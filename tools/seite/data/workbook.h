#pragma once
// The places of the page as a workbook, for the people who keep the list in
// a spreadsheet: a German spreadsheet program opens orte.csv as one column.
#include <string>
#include <string_view>
#include <vector>

#include "page/output_names.h"
#include "places/places.h"
#include "places/regions.h"

namespace seite {

// One sheet "Orte": the header Zeile, PLZ, Ort, Name, Link, Länge, Breite,
// geschätzt, then one row per line of the list, in its order. The code is
// text (its leading zero kept), the coordinates are numbers, "geschätzt" is
// "ja" or "nein" and empty for a line without a code, as are its
// coordinates. `places` holds each line's place name (empty where there is
// none), in the order of the lines. The same lines give the same bytes.
// Throws FileError when the workbook cannot be made.
std::string workbookBytes(const std::vector<PlaceLine>& lines, const std::vector<std::string>& places);

// The same for places grouped by region: the header Ort, Anzahl, Länge,
// Breite, a row per group, and the lines not placed last without
// coordinates, as orte.csv has them.
std::string groupWorkbookBytes(const RegionGrouping& grouping);

}  // namespace seite
