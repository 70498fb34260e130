#include "data/workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "places/file_io.h"
#include "places/picture.h"
#include "platform/transaction.h"

namespace seite {
namespace {

// What a cell of a workbook holds at most; a longer text is cut there, on
// a character's boundary.
constexpr std::size_t kCellLimit = 32767;
constexpr lxw_row_t kRowLimit = 1048576;
// The zip entries of libxlsxwriter carry 1980-01-01; the document says the
// same instead of the clock, so that a run repeats its bytes.
constexpr std::time_t kCreated = 315532800;

std::string cellText(std::string_view text)
{
    if (text.size() <= kCellLimit) return std::string(text);
    std::size_t end = kCellLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

[[noreturn]] void failed(std::string_view what, int error)
{
    throw FileError(std::string(kWorkbook) + " kann nicht " + std::string(what) +
                    " werden: " + (error != 0 ? errorText(error) : std::string("Fehler in libxlsxwriter")));
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR) throw FileError(std::string(kWorkbook) + ": " + lxw_strerror(error));
}

// libxlsxwriter writes to a file of its own, beside orte.xlsx.
lokator::ScratchFile scratchFile()
{
    try {
        return lokator::ScratchFile(std::string(kWorkbook));
    } catch (const std::system_error& error) {
        failed("angelegt", error.code().value());
    }
}

void writeRow(lxw_worksheet* sheet, lxw_row_t row, const PlaceLine& line, const std::string& place, lxw_format* code)
{
    check(worksheet_write_number(sheet, row, 0, static_cast<double>(line.number), nullptr));
    check(worksheet_write_string(sheet, row, 1, cellText(line.code).c_str(), code));
    check(worksheet_write_string(sheet, row, 2, cellText(place).c_str(), nullptr));
    check(worksheet_write_string(sheet, row, 3, cellText(line.label).c_str(), nullptr));
    check(worksheet_write_string(sheet, row, 4, cellText(line.link).c_str(), nullptr));
    if (line.standing == Standing::NoCode) return;
    check(worksheet_write_number(sheet, row, 5, line.lon, nullptr));
    check(worksheet_write_number(sheet, row, 6, line.lat, nullptr));
    check(worksheet_write_string(sheet, row, 7, line.standing == Standing::Guessed ? "ja" : "nein", nullptr));
}

void writeSheet(lxw_workbook* book, const std::vector<PlaceLine>& lines, const std::vector<std::string>& places)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Orte");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Text, so that a spreadsheet keeps 01067 as it stands.
    lxw_format* code = workbook_add_format(book);
    format_set_num_format(code, "@");
    static constexpr const char* kHeader[] = {"Zeile", "PLZ", "Ort", "Name", "Link", "Länge", "Breite", "geschätzt"};
    for (lxw_col_t col = 0; col < 8; ++col) check(worksheet_write_string(sheet, 0, col, kHeader[col], bold));
    worksheet_freeze_panes(sheet, 1, 0);
    check(worksheet_set_column(sheet, 1, 1, 8, code));
    check(worksheet_set_column(sheet, 2, 3, 24, nullptr));
    check(worksheet_set_column(sheet, 4, 4, 36, nullptr));
    for (std::size_t i = 0; i < lines.size(); ++i)
        writeRow(sheet, static_cast<lxw_row_t>(i + 1), lines[i], i < places.size() ? places[i] : std::string(), code);
    check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(lines.size()), 7));
}

// One row per group as orte.csv has it: no line's code, label or link.
void writeGroupSheet(lxw_workbook* book, const RegionGrouping& grouping)
{
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Orte");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    static constexpr const char* kHeader[] = {"Ort", "Anzahl", "Länge", "Breite"};
    for (lxw_col_t col = 0; col < 4; ++col) check(worksheet_write_string(sheet, 0, col, kHeader[col], bold));
    worksheet_freeze_panes(sheet, 1, 0);
    check(worksheet_set_column(sheet, 0, 0, 32, nullptr));
    lxw_row_t row = 1;
    for (const RegionGroup& group : grouping.groups) {
        check(worksheet_write_string(sheet, row, 0, cellText(group.name).c_str(), nullptr));
        check(worksheet_write_number(sheet, row, 1, static_cast<double>(group.count), nullptr));
        check(worksheet_write_number(sheet, row, 2, group.lon, nullptr));
        check(worksheet_write_number(sheet, row++, 3, group.lat, nullptr));
    }
    if (grouping.unplaced > 0) {
        check(worksheet_write_string(sheet, row, 0, std::string(kUnplaced).c_str(), nullptr));
        check(worksheet_write_number(sheet, row++, 1, static_cast<double>(grouping.unplaced), nullptr));
    }
    check(worksheet_autofilter(sheet, 0, 0, row - 1, 3));
}

// The workbook's bytes, its sheet written by `write`.
template <typename WriteSheet>
std::string bookBytes(const WriteSheet& write)
{
    const lokator::ScratchFile file = scratchFile();
    const lokator::StandardErrorSilenced quiet;
    // Row by row and without a table of shared strings: a long list's
    // workbook is written in a third of the time.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.path().c_str(), &options);
    if (book == nullptr) failed("angelegt", errno);
    try {
        lxw_doc_properties properties{};
        properties.created = kCreated;
        workbook_set_properties(book, &properties);
        write(book);
    } catch (...) {
        workbook_close(book);
        throw;
    }
    errno = 0;
    if (workbook_close(book) != LXW_NO_ERROR) failed("geschrieben", errno);
    ReadResult read = readWholeFile(file.path(), std::uint64_t{1} << 32);
    if (!read.found || read.tooLarge) failed("gelesen", errno);
    return std::move(read.bytes);
}

}  // namespace

std::string workbookBytes(const std::vector<PlaceLine>& lines, const std::vector<std::string>& places)
{
    if (lines.size() >= kRowLimit)
        throw InputError("orte.xlsx: " + std::to_string(lines.size()) +
                         " Zeilen sind mehr, als ein Tabellenblatt fasst (1048575 unter der Kopfzeile)");
    return bookBytes([&](lxw_workbook* book) { writeSheet(book, lines, places); });
}

std::string groupWorkbookBytes(const RegionGrouping& grouping)
{
    if (grouping.groups.size() + 1 >= kRowLimit)
        throw InputError("orte.xlsx: " + std::to_string(grouping.groups.size()) +
                         " Gruppen sind mehr, als ein Tabellenblatt fasst (1048575 unter der Kopfzeile)");
    return bookBytes([&](lxw_workbook* book) { writeGroupSheet(book, grouping); });
}

}  // namespace seite
