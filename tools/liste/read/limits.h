#pragma once
// What one table may cost, and where its header row is looked for.
#include <cstddef>
#include <cstdint>

#include "common/spreadsheet_limits.h"

namespace liste {

// Bounds on what one table may cost. Exports of real lists lie far below
// them; a file beyond them is refused rather than read into memory.
struct Limits {
    std::uint64_t fileBytes = 256u << 20;        // the table file itself
    std::uint64_t entryBytes = 256u << 20;       // one unpacked part of a workbook
    std::uint64_t smallEntryBytes = 4u << 20;    // the workbook's index and relations
    std::size_t fieldBytes = 128u << 10;         // one cell (a spreadsheet cell holds 32767 characters)
    std::size_t rowBytes = 1u << 20;             // one row, all its cells together
    std::size_t columns = tools::kSheetColumns;  // a spreadsheet's widest row
    std::size_t sharedStrings = 2u << 20;        // distinct texts of a workbook
    // All cells of a workbook as they are handed on, a shared text or a
    // repeated cell counted at each of its places: what a small file may
    // unfold into.
    std::uint64_t cellBytes = 256u << 20;
    std::size_t linkedCells = 1u << 20;     // cells that a workbook's hyperlinks cover
    std::uint64_t listBytes = 256u << 20;   // the list written
    std::uint64_t addedBytes = 256u << 20;  // what a table written back adds to the table read
};

// The header row is looked for among this many rows at the top of a sheet.
inline constexpr std::size_t kHeaderRows = 20;

}  // namespace liste
