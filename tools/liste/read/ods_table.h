#pragma once
// The first table of an OpenDocument spreadsheet (.ods), read with libzip and expat.
#include <cstddef>

#include "read/table.h"
#include "read/workbook_archive.h"

namespace liste {

// The cells of the first table as the spreadsheet shows them, like those of
// an .xlsx: texts as written, numbers as stored (office:value), truth values
// as WAHR and FALSCH. Repeated cells and rows are unfolded only where they
// hold something, so that the million empty rows a sheet ends with cost
// nothing. A text:a in a cell gives the cell its target (Row::links).
void readOds(Archive& archive, const Limits& limits, RowSink& sink);

// A count as written (a repeat, a run of blanks); 1 when there is none,
// and never more than `cap`.
std::size_t countOf(const char* text, std::size_t cap);

}  // namespace liste
