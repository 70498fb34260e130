#pragma once
// The table written back as it came, every row and every cell as it was,
// with four columns at its end: the code as looked up, Länge, Breite and
// PLZ-Status, so that the places can be used beside the rest of the sheet.
// A CSV file keeps every line's bytes; a workbook is edited, not written
// anew: only the sheet read gains the cells (see workbook_edit.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "liste.h"
#include "write/output.h"

namespace liste {

// A row that gains cells, held small: a sheet may have a million of them.
struct BackRow {
    std::uint32_t number = 0;  // of the sheet, from 1
    std::uint32_t width = 0;   // its cells, as the reader handed them on
    std::uint32_t place = 0;   // into the places; 0: none
    std::uint16_t status = 0;  // into the statuses; 0: the header row
};

// What a row gains, in UTF-8; empty where it gains nothing.
struct AddedCells {
    std::string_view code, lon, lat, status;
    bool header = false;
};

// The headers of the added columns, in their order.
inline constexpr const char* kAddedHeaders[] = {
    "PLZ (gepr\xC3\xBC"
    "ft)",
    "L\xC3\xA4nge", "Breite", "PLZ-Status"};
inline constexpr std::size_t kAddedColumns = 4;

// Collects what each row checked gains: its status and, when placed, its
// code and coordinates in their shortest form with a point.
class TableBack : public RowWatcher {
public:
    TableBack();
    void begin(const TableInfo& info) override { info_ = info; }
    void header(const Row& row, const Columns& columns, const BaseData& base) override;
    void passed(const Row& row) override { widen(row); }
    void checked(const Row& row, const RowResult& result) override;

    const TableInfo& info() const { return info_; }
    std::size_t headerRow() const { return headerRow_; }
    std::size_t headerWidth() const { return headerWidth_; }
    // The most cells of any row (of a workbook's row, up to its last cell
    // even when empty).
    std::size_t widest() const { return widest_; }
    // Puts the rows in the order of the sheet; once all are in.
    void settle();
    // The row of this number, if it gains cells.
    const BackRow* at(std::size_t number) const;
    AddedCells added(const BackRow& row) const;
    // Whether a row from `first` to `last` gains cells.
    bool anyIn(std::size_t first, std::size_t last) const;

private:
    struct Place {
        std::string code, lon, lat;
    };
    std::uint16_t statusOf(const std::string& text);
    void widen(const Row& row) { widest_ = std::max(widest_, row.cells.size()); }

    TableInfo info_;
    const BaseData* base_ = nullptr;
    std::size_t headerRow_ = 0, headerWidth_ = 0, widest_ = 0;
    std::vector<BackRow> rows_;
    std::vector<Place> places_;
    std::unordered_map<std::string, std::uint32_t> placeOfCode_;
    std::vector<std::string> statuses_;
};

// Checks before any work that `output` ends as the table's kind must come
// back: a CSV file as .csv, .txt or .tsv, a workbook as it is.
void checkOutputKind(const std::string& table, const std::string& output, const Limits& limits);

// The CSV file `table` again, each line's bytes as they were, the added
// fields after them in the file's separator and encoding (a decimal comma
// when the separator is ';'), the line keeping its own line end.
void csvBack(const std::string& table, const TableBack& back, const Limits& limits, LineWriter& out);

// The run of --koordinaten: the report to `report`, the table to -o,
// replacing it whole or not at all.
Counts writeTableBack(const Options& options, const Limits& limits, std::FILE* report);

}  // namespace liste
