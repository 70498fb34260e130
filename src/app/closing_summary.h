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
    // The list's name (code page 437) when it is a table given as a list
    // (looksLikeTable).
    std::string tableName;
    bool smallestMarkers = false;  // '{1,1}': no smaller radius would help
};

// Whether a line is the header of a table: fields split at ';', ',' or TAB,
// one of them named like a postal-code column.
bool looksLikeTableHeader(std::string_view line);

// Whether the list is a table given as a list: one of its first 20 lines is
// a table's header (below a title, as a spreadsheet exports it), and below
// it most lines found no code (`mostWithoutCode`) or are split into fields
// at the header's separator. False when it cannot be read.
bool looksLikeTable(const FileName& list, bool mostWithoutCode);

// A line on standard error for each hint that applies, after the run's last line.
void printClosingSummary(Console& console, const RunTally& tally);

}  // namespace lokator
