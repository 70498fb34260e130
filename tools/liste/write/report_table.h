#pragma once
// The report as a table a spreadsheet opens beside the sheet: every row the
// report names, with its row number, what became of it, its code, its place
// and the report's words, so that the rows can be sorted and found.
#include <string>

#include "liste.h"

namespace liste {

// Watches the rows as the report sees them and hands each on to `next`
// (if any), so that it can stand beside a run's own watcher.
class ReportTable : public RowWatcher {
public:
    explicit ReportTable(RowWatcher* next) : next_(next) {}

    void begin(const TableInfo& info) override;
    void header(const Row& row, const Columns& columns, const BaseData& base) override;
    void passed(const Row& row) override;
    void checked(const Row& row, const RowResult& result) override;

    // "Zeile;Art;PLZ;Ort;Meldung", a line per named row in the order of the
    // sheet; UTF-8 with a byte-order mark, CR LF.
    std::string text() const;

private:
    void add(std::size_t row, std::string_view kind, std::string_view code, std::string_view place,
             std::string_view message);

    RowWatcher* next_;
    Columns columns_;
    std::string lines_;
};

// Writes the table to `path` whole or not at all; throws FileError.
void writeReportTable(const std::string& path, const ReportTable& table);

}  // namespace liste
