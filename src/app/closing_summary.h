#pragma once
// The closing hints of a run that looked its codes up: what the user would
// otherwise learn only from LOKATOR.LOG or from a look at the picture.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host_paths.h"

namespace lokator {

class Console;

struct RunTally {
    std::uint64_t lineCount = 0;     // input lines, and in a map run markers
    std::uint64_t loggedCount = 0;   // lines in LOKATOR.LOG: without a code of their own
    std::uint64_t outsideCount = 0;  // markers stored outside the picture
    // The list's name (code page 437) when most of its lines found no code
    // and one of its first lines is a table's header: a spreadsheet given as
    // a list.
    std::string tableName;
    bool smallestMarkers = false;  // '{1,1}': no smaller radius would help
};

// Whether a line is the header of a table: fields split at ';', ',' or TAB,
// one of them named like a postal-code column.
bool looksLikeTableHeader(std::string_view line);

// Whether one of the list's first 20 lines is a table's header: below a
// title, as a spreadsheet's export has it. False when it cannot be read.
bool hasTableHeader(const FileName& list);

// A line on standard error for each hint that applies, after the run's last line.
void printClosingSummary(Console& console, const RunTally& tally);

}  // namespace lokator
