#pragma once
// The columns of a table, chosen from its header row by the options or by
// the headers the columns have in real exports.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace liste {

// A header as it is compared: without blanks, in small letters.
std::string normalHeader(std::string_view header);

struct Columns {
    std::size_t code = 0;  // from 0
    std::vector<std::size_t> text;
    std::optional<std::size_t> link;
    std::optional<std::size_t> country;  // checked against Germany
    std::optional<std::size_t> place;    // checked against the code's places
    std::optional<std::size_t> consent;  // --zustimmung
    std::optional<std::size_t> group;    // --gruppe
};

// The columns named by the options, or found by their headers. A column
// that is not there is a TableError that lists the headers there are.
Columns chooseColumns(const std::vector<std::string>& headers, const Options& options);

// Whether these cells would be the header row: one of them names the code
// column, by a header known for it or as --plz names it.
bool namesCodeColumn(const std::vector<std::string>& cells, const Options& options);

}  // namespace liste
