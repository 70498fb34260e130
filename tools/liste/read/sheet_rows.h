#pragma once
// The rows of a workbook's sheet as its readers build them: within the
// bounds of a row and of all cells together, and no wider than the sink reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "read/table.h"

namespace liste {

class SheetRows {
public:
    SheetRows(const Limits& limits, RowSink& sink) : limits_(limits), sink_(sink) {}

    void startRow(std::size_t number);
    std::size_t number() const { return row_.number; }
    // "Zeile N: ", the start of a message about the row.
    std::string here() const;

    // The text of the cell in `column` (from 1) and of the `count` cells
    // after it that repeat it; `link` its hyperlink's target, if any. An
    // empty cell that `widens` makes the row as wide as its column, as a
    // cell that is written makes it. `number`: the cell stores a number.
    void put(std::size_t column, const std::string& text, std::size_t count = 1, const std::string* link = nullptr,
             bool widens = false, bool number = false);

    bool holdsSomething() const { return !row_.cells.empty() || row_.beyond; }

    // Hands the row on, and `copies - 1` more times with the next numbers,
    // unless it holds nothing.
    void finish(std::size_t copies = 1);

private:
    void count(std::uint64_t bytes);

    const Limits& limits_;
    RowSink& sink_;
    Row row_;
    std::size_t rowBytes_ = 0;
    std::size_t widest_ = 0;
    std::uint64_t cellBytes_ = 0;
};

}  // namespace liste
