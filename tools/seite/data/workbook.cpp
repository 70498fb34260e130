#include "data/workbook.h"

#include <xlsxwriter.h>

#include <functional>

#include "common/error_text.h"
#include "common/spreadsheet_limits.h"
#include "common/workbook_file.h"
#include "data/exports.h"
#include "places/file_io.h"
#include "places/picture.h"
#include "platform/utf8.h"

namespace seite {
namespace {

// A longer text is cut at the bound of a cell, on a character's boundary.
std::string cellText(std::string_view text)
{
    if (text.size() <= tools::kCellCharacters) return std::string(text);
    return std::string(text.substr(0, lokator::utf8CharStart(text, tools::kCellCharacters)));
}

[[noreturn]] void failed(std::string_view what, int error)
{
    throw FileError(std::string(kWorkbook) + " kann nicht " + std::string(what) +
                    " werden: " + (error != 0 ? tools::errorText(error) : std::string("Fehler in libxlsxwriter")));
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR) throw FileError(std::string(kWorkbook) + ": " + lxw_strerror(error));
}

void writeRow(lxw_worksheet* sheet, lxw_row_t row, const PlaceLine& line, const std::string& place, lxw_format* code)
{
    check(worksheet_write_number(sheet, row, 0, static_cast<double>(line.number), nullptr));
    check(worksheet_write_string(sheet, row, 1, cellText(line.code).c_str(), code));
    check(worksheet_write_string(sheet, row, 2, cellText(place).c_str(), nullptr));
    check(worksheet_write_string(sheet, row, 3, cellText(line.label).c_str(), nullptr));
    check(worksheet_write_string(sheet, row, 4, cellText(publishedLink(line)).c_str(), nullptr));
    if (line.standing == Standing::NoCode) return;
    check(worksheet_write_number(sheet, row, 5, line.lon, nullptr));
    check(worksheet_write_number(sheet, row, 6, line.lat, nullptr));
    check(worksheet_write_string(sheet, row, 7, line.standing == Standing::Guessed ? "ja" : "nein", nullptr));
}

void writeSheet(lxw_workbook* book, const std::vector<PlaceLine>& lines, const std::vector<std::string>& places,
                const std::vector<std::string>& categories)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Orte");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Text, so that a spreadsheet keeps 01067 as it stands.
    lxw_format* code = workbook_add_format(book);
    format_set_num_format(code, "@");
    static constexpr const char* kHeader[] = {"Zeile", "PLZ", "Ort", "Name", "Link", "Länge", "Breite", "geschätzt"};
    for (lxw_col_t col = 0; col < 8; ++col) check(worksheet_write_string(sheet, 0, col, kHeader[col], bold));
    const lxw_col_t last = categories.empty() ? 7 : 8;
    if (!categories.empty()) check(worksheet_write_string(sheet, 0, 8, "Kategorie", bold));
    worksheet_freeze_panes(sheet, 1, 0);
    check(worksheet_set_column(sheet, 1, 1, 8, code));
    check(worksheet_set_column(sheet, 2, 3, 24, nullptr));
    check(worksheet_set_column(sheet, 4, 4, 36, nullptr));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        writeRow(sheet, static_cast<lxw_row_t>(i + 1), lines[i], i < places.size() ? places[i] : std::string(), code);
        if (i < categories.size())
            check(worksheet_write_string(sheet, static_cast<lxw_row_t>(i + 1), 8, cellText(categories[i]).c_str(),
                                         nullptr));
    }
    check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(lines.size()), last));
}

// One row per group as orte.csv has it: no line's code, label or link.
void writeGroupSheet(lxw_workbook* book, const RegionGrouping& grouping, const std::vector<std::string>& categories)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Orte");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    static constexpr const char* kHeader[] = {"Ort", "Anzahl", "Länge", "Breite"};
    for (lxw_col_t col = 0; col < 4; ++col) check(worksheet_write_string(sheet, 0, col, kHeader[col], bold));
    if (!categories.empty()) check(worksheet_write_string(sheet, 0, 4, "Kategorien", bold));
    worksheet_freeze_panes(sheet, 1, 0);
    check(worksheet_set_column(sheet, 0, 0, 32, nullptr));
    lxw_row_t row = 1;
    for (std::size_t i = 0; i < grouping.groups.size(); ++i) {
        const RegionGroup& group = grouping.groups[i];
        if (i < categories.size() && !categories[i].empty())
            check(worksheet_write_string(sheet, row, 4, cellText(categories[i]).c_str(), nullptr));
        check(worksheet_write_string(sheet, row, 0, cellText(group.name).c_str(), nullptr));
        check(worksheet_write_number(sheet, row, 1, static_cast<double>(group.count), nullptr));
        check(worksheet_write_number(sheet, row, 2, group.lon, nullptr));
        check(worksheet_write_number(sheet, row++, 3, group.lat, nullptr));
    }
    if (grouping.unplaced > 0) {
        check(worksheet_write_string(sheet, row, 0, std::string(kUnplaced).c_str(), nullptr));
        check(worksheet_write_number(sheet, row++, 1, static_cast<double>(grouping.unplaced), nullptr));
    }
    check(worksheet_autofilter(sheet, 0, 0, row - 1, categories.empty() ? 3 : 4));
}

// The workbook's bytes, its sheet written by `write`.
std::string bookBytes(const std::function<void(lxw_workbook*)>& write)
{
    try {
        return tools::workbookBytes(std::string(kWorkbook), write);
    } catch (const tools::WorkbookError& error) {
        using Step = tools::WorkbookError::Step;
        const Step step = error.step();
        failed(step == Step::kClose ? "geschrieben" : step == Step::kReadBack ? "gelesen" : "angelegt", error.error());
    }
}

}  // namespace

std::string workbookBytes(const std::vector<PlaceLine>& lines, const std::vector<std::string>& places,
                          const std::vector<std::string>& categories)
{
    if (lines.size() >= tools::kSheetRows)
        throw InputError(std::string(kWorkbook) + ": " + std::to_string(lines.size()) +
                         " Zeilen sind mehr, als ein Tabellenblatt fasst (" + std::to_string(tools::kSheetRows - 1) +
                         " unter der Kopfzeile)");
    return bookBytes([&](lxw_workbook* book) { writeSheet(book, lines, places, categories); });
}

std::string groupWorkbookBytes(const RegionGrouping& grouping, const std::vector<std::string>& categories)
{
    if (grouping.groups.size() + 1 >= tools::kSheetRows)
        throw InputError(std::string(kWorkbook) + ": " + std::to_string(grouping.groups.size()) +
                         " Gruppen sind mehr, als ein Tabellenblatt fasst (" + std::to_string(tools::kSheetRows - 1) +
                         " unter der Kopfzeile)");
    return bookBytes([&](lxw_workbook* book) { writeGroupSheet(book, grouping, categories); });
}

}  // namespace seite
