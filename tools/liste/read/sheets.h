#pragma once
// The sheets of a workbook: which one is read, and how the others are named.
#include <cstddef>
#include <string>
#include <vector>

#include "read/row.h"

namespace liste {

// The sheet that --blatt names among a workbook's: digits are its number
// from 1, anything else its name (exactly, else in any case); empty: the
// first. A name or number the workbook lacks is a TableError that names
// its sheets.
std::size_t chosenSheet(const std::vector<std::string>& sheets, const std::string& wanted, const std::string& table);

// "Die Mappe hat 2 Blätter: 1 „Deckblatt“, 2 „Mitglieder“; ..." for a
// message on the sheet read, when there are others; else empty.
std::string otherSheetsNote(const TableInfo& info);

}  // namespace liste
