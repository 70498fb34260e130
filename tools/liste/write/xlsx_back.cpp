// The table written back as an .xlsx workbook, through libxlsxwriter.
#include <xlsxwriter.h>

#include <cmath>
#include <cstdlib>

#include "common/error_text.h"
#include "common/spreadsheet_limits.h"
#include "common/workbook_file.h"
#include "write/table_back.h"

namespace liste {
namespace {

// A cell the input stored as a number goes back as one; a text that only
// looks like a number ("01067", "12345" kept as text) stays a text.
bool writtenAsNumber(const BackRow& row, std::size_t column)
{
    if (column >= row.numbers.size() || !row.numbers[column]) return false;
    const std::string& text = row.cells[column];
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

class Sheet {
public:
    explicit Sheet(lxw_workbook* book) : sheet_(workbook_add_worksheet(book, "Tabelle1"))
    {
        if (!sheet_) throw FileError("Die Mappe kann nicht angelegt werden.");
    }

    void put(std::size_t row, std::size_t column, const std::string& text, bool asNumber)
    {
        if (text.empty()) return;
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(column);
        check(asNumber ? worksheet_write_number(sheet_, r, c, std::strtod(text.c_str(), nullptr), nullptr)
                       : worksheet_write_string(sheet_, r, c, text.c_str(), nullptr),
              row);
    }

private:
    static void check(lxw_error error, std::size_t row)
    {
        if (error != LXW_NO_ERROR) throw TableError("Zeile " + std::to_string(row + 1) + ": " + lxw_strerror(error));
    }

    lxw_worksheet* sheet_;
};

// The words of lokator-liste for a step of the book that failed.
[[noreturn]] void failed(const tools::WorkbookError& error, const std::string& output)
{
    using Step = tools::WorkbookError::Step;
    switch (error.step()) {
    case Step::kScratchFile:
        throw FileError(output + " kann nicht geschrieben werden: " + tools::errorText(error.error()));
    case Step::kOpen:
        throw FileError("Die Mappe kann nicht angelegt werden.");
    case Step::kClose:
        throw FileError(std::string("Die Mappe kann nicht geschrieben werden: ") + lxw_strerror(error.library()));
    case Step::kReadBack:
        break;
    }
    throw FileError(output + " kann nicht gelesen werden: " + tools::errorText(error.error()));
}

}  // namespace

std::string workbookBack(const std::vector<BackRow>& rows, const std::string& output)
{
    std::size_t width = 0;
    for (const BackRow& row : rows) width = std::max(width, row.width);
    if (width + 3 > tools::kSheetColumns)
        throw TableError("Die Mappe hat keinen Platz für drei Spalten mehr (höchstens " +
                         std::to_string(tools::kSheetColumns) + " Spalten).");
    try {
        return tools::workbookBytes(output, [&](lxw_workbook* book) {
            Sheet sheet(book);
            for (const BackRow& row : rows) {
                const std::size_t r = row.number - 1;
                for (std::size_t c = 0; c < row.cells.size(); ++c)
                    sheet.put(r, c, row.cells[c], writtenAsNumber(row, c));
                const bool named = row.added == BackRow::Added::kHeaders;
                sheet.put(r, width, row.lon, !named);
                sheet.put(r, width + 1, row.lat, !named);
                sheet.put(r, width + 2, row.status, false);
            }
        });
    } catch (const tools::WorkbookError& error) {
        failed(error, output);
    }
}

}  // namespace liste
