#pragma once
// The table written back as it came, every row and every column in their
// order, with three columns at its end: Länge, Breite and PLZ-Status, so
// that the places can be used beside the rest of the sheet.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "liste.h"

namespace liste {

// One row as it goes back. Rows above the header row and empty ones get
// nothing added; a checked row its status and, when placed, coordinates
// in their shortest form with a point. A CSV row keeps its cells as the
// text they are written back as (UTF-8), a workbook's row the cells and
// which of them it stores as numbers.
struct BackRow {
    std::size_t number = 0;
    std::vector<std::string> cells;
    std::vector<bool> numbers;
    std::string text;
    std::size_t width = 0;  // its cells
    std::string lon, lat, status;
};

// Collects the rows the checks see, with the place of each.
class TableBack : public RowWatcher {
public:
    // `limit`: what the rows kept may cost, their cells counted as they lie
    // in memory, so that a sparse sheet cannot unfold beyond it.
    explicit TableBack(std::uint64_t limit) : limit_(limit) {}
    void begin(const TableInfo& info) override { info_ = info; }
    void header(const Row& row, const Columns& columns, const BaseData& base) override;
    void passed(const Row& row) override;
    void checked(const Row& row, const RowResult& result) override;

    const TableInfo& info() const { return info_; }
    // The rows in the order of the sheet.
    std::vector<BackRow> rows();

private:
    BackRow& add(const Row& row);

    std::uint64_t limit_;
    std::uint64_t kept_ = 0;
    TableInfo info_;
    const BaseData* base_ = nullptr;
    std::vector<BackRow> rows_;
    // The texts of each code's place, made when a row first needs them:
    // codes come again and again.
    std::unordered_map<std::string, std::pair<std::string, std::string>> places_;
};

// The three headers of the added columns.
inline constexpr const char* kAddedHeaders[] = {"L\xC3\xA4nge", "Breite", "PLZ-Status"};

// The table as a CSV file written as `info` says the input was: its
// separator, its encoding (Windows-1252, or UTF-8 with a byte-order mark
// when it had one) and its line end. The numbers take a decimal comma when
// the separator is ';'; a cell that would be read as a formula a "'".
std::string csvBack(const std::vector<BackRow>& rows, const TableInfo& info);

// The table as the bytes of an .xlsx workbook, made in a scratch file
// beside `output`. The same rows give the same bytes.
std::string workbookBack(const std::vector<BackRow>& rows, const std::string& output);

// The run of --koordinaten: the report to `report`, the table to -o,
// replacing it whole or not at all.
Counts writeTableBack(const Options& options, const Limits& limits, std::FILE* report);

}  // namespace liste
