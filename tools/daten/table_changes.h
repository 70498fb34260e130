#pragma once
// What a new postal-code table changes against the one in use: codes new,
// codes gone, and codes whose centre moved farther than kMovedKilometres.
#include <string>
#include <string_view>
#include <vector>

#include "lookup/place_names.h"

namespace daten {

struct MovedCode {
    std::string code;
    double kilometres = 0;
};

struct TableChanges {
    std::vector<std::string> added, gone;  // ascending
    std::vector<MovedCode> moved;          // ascending by code
    bool empty() const { return added.empty() && gone.empty() && moved.empty(); }
};

// Both tables as LOKATOR.PLZ holds them; `oldTable` may be empty (no table
// in use). A malformed line ends the run as the lookup's reading of it does.
TableChanges compareTables(std::string_view oldTable, std::string_view newTable);

// The lines that show the changes (code page 437), each code with a place
// name of the table it is in.
std::vector<std::string> describeChanges(const TableChanges& changes, const lokator::PlaceNames& oldNames,
                                         const lokator::PlaceNames& newNames);

}  // namespace daten
