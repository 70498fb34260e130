#pragma once
// A table into an input list for lokator: the columns chosen from the header
// row, then one list line per usable row, and a report of what was changed.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "table.h"

namespace liste {

// A header as it is compared: without blanks, in small letters.
std::string normalHeader(std::string_view header);

struct Columns {
    std::size_t code = 0;  // from 0
    std::vector<std::size_t> text;
    std::optional<std::size_t> link;
};

// The columns named by the options, or found by their headers. A column
// that is not there is a TableError that lists the headers there are.
Columns chooseColumns(const std::vector<std::string>& headers, const Options& options);

class LineWriter {
public:
    virtual ~LineWriter() = default;
    virtual void write(std::string_view line) = 0;
};

struct Counts {
    std::size_t written = 0;
    std::size_t leftOut = 0;
};

// Reads the table and writes the list; every row left out or changed gets
// a line on `report`, and so does the sum at the end.
Counts makeList(const Options& options, const Limits& limits, LineWriter& out, std::FILE* report);

}  // namespace liste
