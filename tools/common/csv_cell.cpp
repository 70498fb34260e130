/*
 * Guards a cell against being read as a formula, then decides on quotes from the guarded text.
 */
#include "common/csv_cell.h"

#include "common/spreadsheet_cells.h"

namespace tools {

void appendCsvCell(std::string& out, std::string_view cell, char separator)
{
    const std::string guarded = lokator::readAsFormula(cell) ? "'" + std::string(cell) : std::string();
    const std::string_view text = guarded.empty() ? cell : std::string_view(guarded);
    // No terminating null here, hence the explicit size in the search below. With quotes, a"b
    // comes out as "a""b".
    const char special[] = {'"', '\r', '\n', separator};
    const bool quote = text.find_first_of(std::string_view(special, sizeof special)) != std::string_view::npos ||
                       text.starts_with(' ') || text.ends_with(' ');
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace tools
