#pragma once
// index.html for places grouped by region: markers, hover texts and entries
// name places of the base data and counts, nothing of a line.
#include <cstddef>
#include <vector>

#include "index_page.h"
#include "places/border_frame.h"
#include "places/regions.h"

namespace seite {

// `lines`: all the lines of the list; `minimum` as the grouping took it;
// `towns` named on the map as on the page of every line.
IndexFiles buildGroupedIndexFiles(const RegionGrouping& grouping, std::size_t lines, std::size_t minimum,
                                  const BorderFrame& border, const PageStyle& style,
                                  const std::vector<Town>& towns = {});

}  // namespace seite
