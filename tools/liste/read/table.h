#pragma once
// The table, whichever of its formats the file holds.
#include <optional>
#include <string>

#include "read/errors.h"
#include "read/limits.h"
#include "read/row.h"
#include "read/sheets.h"

namespace liste {

// Reads TABELLE, a CSV file, an .xlsx or an .ods workbook (told apart by
// their contents; the name only makes a broken workbook's message clearer).
// `sheet`: that of a workbook, as chosenSheet() takes it; a CSV file has none.
void readTable(const std::string& path, const Limits& limits, RowSink& sink, const std::string& sheet = {});

// What readTable reads `path` as, told as it tells it; none when the file
// cannot be opened or is a broken archive, which readTable then reports.
std::optional<TableKind> kindOfTable(const std::string& path, const Limits& limits);

}  // namespace liste
