#pragma once
// One cell of a CSV table as the tools write them for spreadsheets.
#include <string>
#include <string_view>

namespace tools {

// `cell` appended to `out`: in quotes where it holds the separator, a quote
// or a line end, or begins or ends with a blank (a reader drops those of a
// cell without quotes), its quotes doubled; a cell a spreadsheet would take
// for a formula gets a "'" in front first.
void appendCsvCell(std::string& out, std::string_view cell, char separator);

}  // namespace tools
