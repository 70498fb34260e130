#pragma once
// The categories of a list's lines, in a file beside the list. The list
// itself keeps its lines as lokator reads them ("PLZ label TAB link"): a
// further field there would reach lokator's own files (LOKATOR.MAP holds
// the label and link as they stand), so the category travels on its own,
// under a name that follows from the list's, and carries the size and
// checksum of the list it belongs to, so that a list edited or written
// anew since is not shown with categories of another.
//
// Its lines (LF, UTF-8):
//   "LOKATOR-Kategorien 1"
//   "Spalte: " and the column the categories come from
//   "Liste: " and the list's size in bytes and its checksum
//   a line per line of the list: its category (empty: none)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct CategoryFile {
    std::string column;
    std::uint64_t listSize = 0;
    std::string listChecksum;  // lokator::Checksum::text()
    std::vector<std::string> values;
};

// "LISTE.TXT" gives "LISTE.KAT", "orte" gives "orte.KAT"; a list that
// ends in ".KAT" itself has none (an empty name).
std::string categoryFileName(const std::string& list);

// A category as the file holds it: line ends and tabs become blanks.
std::string categoryValue(std::string_view value);

std::string categoryFileText(const CategoryFile& file);
// None when the bytes are not such a file.
std::optional<CategoryFile> parseCategoryFile(std::string_view bytes);

}  // namespace tools
