#pragma once
// Cells of the tables the programs write for spreadsheets.
#include <string_view>

namespace lokator {

// A cell that a spreadsheet would take for a formula (or turn into one, as
// some do with a leading TAB or CR) is written with a "'" in front, as OWASP
// advises: what the tables hold are the lists' texts, never calculations.
inline bool readAsFormula(std::string_view cell)
{
    return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

}  // namespace lokator
