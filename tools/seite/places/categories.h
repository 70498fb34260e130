#pragma once
// The categories of a run's lines, from the file lokator-liste writes
// beside the list (common/category_file.h): found by the list's name as
// the run record tells it, and taken only when that list is still the one
// the categories were written for.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/category_file.h"
#include "places/clusters.h"
#include "places/places.h"
#include "places/regions.h"

namespace seite {

// So many categories get a colour and a shape of their own; the rest are
// shown together as "Sonstige".
inline constexpr std::size_t kOwnCategories = 8;
inline constexpr std::string_view kOtherCategories = "Sonstige";
// An empty cell is a category of its own.
inline constexpr std::string_view kNoCategory = "ohne Angabe";

struct Category {
    std::string name;       // UTF-8 as in the table
    std::size_t lines = 0;  // on the map
};

// In the order of the legend: most lines first (on a tie, by name), and
// "Sonstige" last; a line's `category` indexes it. Empty: no categories.
struct Categories {
    std::string column;
    std::vector<Category> list;
    bool others = false;  // the last one stands for more than one value
};

// The working folder's category file for the list of the map run, or none;
// `note` says why a file that is there is not taken.
std::optional<tools::CategoryFile> readCategoryFile(std::string& note);

// Gives each line its category and returns them; none (and `note` says
// why) when the file does not hold a category for each line.
Categories assignCategories(std::vector<PlaceLine>& lines, const tools::CategoryFile& file, std::string& note);

// A group's categories are published only where each of them stands for
// at least `minimum` lines; the others' are emptied. Returns how many
// groups lost theirs. Without categories, every group loses them.
std::size_t withholdSmallCategories(RegionGrouping& grouping, const Categories& categories, std::size_t minimum);
// "Nord 5, Süd 7": a group's categories, most lines first; empty where it
// has none.
std::string groupCategoriesText(const RegionGroup& group, const Categories& categories, std::string_view between,
                                std::string_view join);

// Notes in each marker the markers of other categories whose hit boxes
// overlap its own: each category is joined on its own, so they can.
void findOverlaps(std::vector<Marker>& markers, double hitSize);

// The marker that heads a set of overlapping markers: the one with the most
// lines (on a tie, the first); each marker without overlaps heads itself.
bool headsOverlaps(const std::vector<Marker>& markers, std::size_t i);

// Each line's category as the table has it (not "Sonstige"), for the data
// files; empty when the lines have none.
std::vector<std::string> lineCategories(const std::vector<PlaceLine>& lines, const Categories& categories,
                                        const tools::CategoryFile& file);

}  // namespace seite
