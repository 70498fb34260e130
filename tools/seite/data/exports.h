#pragma once
// The places of the page as data for other programs: GeoJSON for GIS tools,
// CSV for spreadsheets. Both in UTF-8, one entry per input line, in the
// order of the list.
#include <string>
#include <vector>

#include "places/places.h"
#include "places/regions.h"

namespace seite {

// RFC 7946: a FeatureCollection of one Point per line that has a code, with
// the properties "zeile", "plz", "name", "link" (null when there is none)
// and "geschätzt". Coordinates as LOKATOR.KOO has them, in their shortest
// form (0.50 is 0.5).
std::string geoJson(const std::vector<PlaceLine>& lines);

// RFC 4180 with a byte-order mark, so that spreadsheets read it as UTF-8:
// the header "zeile,plz,name,link,lon,lat,geschätzt", then one row per
// line; a line without a code has no coordinates and an empty "geschätzt",
// the others "ja" or "nein". A text cell that begins with "=", "+", "-",
// "@", TAB or CR begins with "'" before it, so that no spreadsheet takes it
// for a formula; so do the cells of the grouped table.
std::string csvTable(const std::vector<PlaceLine>& lines);

// The same for a page of groups: one Point per group with the properties
// "ort" and "anzahl" and nothing of its lines.
std::string groupGeoJson(const RegionGrouping& grouping);

// The header "Ort,Anzahl,Länge,Breite", a row per group, and the lines that
// are not placed as a last row without coordinates, so that the counts add
// up to the list.
std::string groupCsvTable(const RegionGrouping& grouping);

}  // namespace seite
