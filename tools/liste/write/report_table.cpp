/*
 * Turns the outcome of checked rows into CSV text and writes that text to a file. Each event goes
 * first to the next watcher, if there is one, and checked() then appends lines for the row.
 * header() has to come before checked(), which finds code and place through the columns kept
 * there. The text grows in memory until writeReportTable() writes it in one piece.
 */
#include "write/report_table.h"

#include "check/fields.h"
#include "common/csv_cell.h"
#include "platform/host_paths.h"
#include "platform/transaction.h"

namespace liste {
namespace {

constexpr char kSeparator = ';';

std::string cellOf(const Row& row, std::optional<std::size_t> column)
{
    // A column the table lacks and a row too short to reach it both give an empty cell.
    return column && *column < row.cells.size() ? cleanText(row.cells[*column]) : std::string();
}

}  // namespace

void ReportTable::begin(const TableInfo& info)
{
    if (next_) next_->begin(info);
}

void ReportTable::header(const Row& row, const Columns& columns, const BaseData& base)
{
    columns_ = columns;
    if (next_) next_->header(row, columns, base);
}

void ReportTable::passed(const Row& row)
{
    if (next_) next_->passed(row);
}

void ReportTable::checked(const Row& row, const RowResult& result)
{
    if (next_) next_->checked(row, result);
    // A row without consent is only counted, here as in the report: its
    // member's code and place reach no file.
    if (result.why == LeftOut::NoConsent) return;
    const std::string place = cellOf(row, columns_.place);
    if (result.status == RowStatus::LeftOut) {
        // A row left out shows the code as its cell has it; the kept rows below show the code the
        // check arrived at.
        add(row.number, "ausgelassen", cellOf(row, columns_.code), place, result.leftOutText);
        return;
    }
    for (const std::string& flag : result.flags) add(row.number, "gemeldet", result.code, place, flag);
    // Views the text of the previous repair, which lives in `result`, so that equal texts in a row
    // give one line.
    std::string_view last;
    for (const Repair& repair : result.repairs) {
        if (repair.text == last) continue;
        add(row.number, "repariert", result.code, place, repair.text);
        last = repair.text;
    }
}

void ReportTable::add(std::size_t row, std::string_view kind, std::string_view code, std::string_view place,
                      std::string_view message)
{
    lines_ += std::to_string(row);
    for (const std::string_view cell : {kind, code, place, message}) {
        lines_ += kSeparator;
        tools::appendCsvCell(lines_, cell, kSeparator);
    }
    lines_ += "\r\n";
}

std::string ReportTable::text() const
{
    return std::string(lokator::kByteOrderMark) + "Zeile;Art;PLZ;Ort;Meldung\r\n" + lines_;
}

void writeReportTable(const std::string& path, const ReportTable& table)
{
    try {
        lokator::removeStaleTemporaries({path});
        lokator::Replacement file(path);
        file.write(table.text());
        file.commit();
    } catch (const lokator::FileSystemError& error) {
        // Callers are promised a FileError, so the platform's own exception is changed into one
        // with the same words.
        throw FileError(error.what());
    }
}

}  // namespace liste
