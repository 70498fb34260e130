#pragma once
// index.html, the page to publish: the outline as inline SVG with one marker
// per place or cluster, the list of every line under it, and the data files
// beside it. Nothing in it depends on the clock or on the bitmap's random
// palette: the same run gives the same bytes.
#include <string>
#include <string_view>
#include <vector>

#include "lookup/place_names.h"
#include "page/output_names.h"
#include "page/page_colours.h"
#include "places/border_frame.h"
#include "places/places.h"
#include "places/towns.h"
#include "slides/slide.h"

namespace seite {

// The page and its slide; the data files beside it are made on their own
// (data/exports.h), so that a long list is not held in all of them at once.
struct IndexFiles {
    std::string page;
    Slide slide;  // the page's map alone
};

inline constexpr std::string_view kDefaultTitle = "Karte der Orte";

// The head: nothing but the page's own style may load or run.
std::string pageHead(const std::string& title, const std::string& css);

// From the place lines and the border file of one run, with the base
// data's place names and its largest towns (largestTowns()).
IndexFiles buildIndexFiles(const std::vector<PlaceLine>& lines, const BorderFrame& border, const PageStyle& style,
                           const lokator::PlaceNames& names = {}, const std::vector<Town>& towns = {});

}  // namespace seite
