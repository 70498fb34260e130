#pragma once
// index.html for places grouped by region: markers, hover texts and entries
// name places of the base data and counts, nothing of a line.
#include <cstddef>
#include <vector>

#include "index_page.h"
#include "map/border_reader.h"
#include "places/categories.h"
#include "places/regions.h"

namespace seite {

// `lines`: all the lines of the list; `minimum` as the grouping took it;
// `towns` named on the map as on the page of every line.
// The run's categories as the groups publish them: `withheld` groups
// have none, since one of theirs stood for too few lines.
struct GroupedCategories {
    const Categories* categories = nullptr;
    std::size_t withheld = 0;
};

IndexFiles buildGroupedIndexFiles(const RegionGrouping& grouping, std::size_t lines, std::size_t minimum,
                                  const lokator::BorderFrame& border, const PageStyle& style,
                                  const std::vector<Town>& towns = {}, const GroupedCategories& shown = {});

}  // namespace seite
