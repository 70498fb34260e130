/*
 * Builds one sheet row at a time and hands it to the sink, charging its bytes against the bounds
 * on a row and on the workbook. A reader calls startRow, then put for its cells, then finish;
 * cellBytes_ alone runs on from row to row.
 */
#include "read/sheet_rows.h"

#include <algorithm>

#include "check/fields.h"

namespace liste {

void SheetRows::startRow(std::size_t number)
{
    row_.number = number;
    row_.cells.clear();
    row_.numbers.clear();
    row_.links.clear();
    row_.beyond = false;
    rowBytes_ = 0;
    widest_ = 0;
}

std::string SheetRows::here() const { return "Zeile " + std::to_string(row_.number) + ": "; }

void SheetRows::count(std::uint64_t bytes)
{
    cellBytes_ += bytes;
    if (cellBytes_ > limits_.cellBytes) {
        throw TableError(here() + "die Zellen der Mappe wären zusammen größer als " +
                         std::to_string(limits_.cellBytes >> 20) + " MiB");
    }
}

void SheetRows::put(std::size_t column, const std::string& text, std::size_t count, const std::string* link,
                    bool widens, bool number)
{
    // Charged before anything is stored, and for all repeats: 10 bytes repeated 50 times cost 500.
    rowBytes_ += text.size() * count;
    if (rowBytes_ > limits_.rowBytes)
        throw TableError(here() + "die Zeile ist länger als " + std::to_string(limits_.rowBytes >> 10) + " KiB");
    this->count(text.size() * count);
    const std::size_t width = sink_.width();
    // Kept apart from the cells until finish, so that empty cells alone do not make a row hold
    // something.
    if (widens) widest_ = std::max(widest_, std::min(width, column + count - 1));
    if (text.empty() && !link) return;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = column + k;
        // The remaining repeats lie further right still, so one look at the text is enough.
        if (at > width) {
            row_.beyond = row_.beyond || !cleanText(text).empty();
            return;
        }
        if (row_.cells.size() < at) row_.cells.resize(at);
        row_.cells[at - 1] = text;
        if (number) {
            if (row_.numbers.size() < at) row_.numbers.resize(at);
            row_.numbers[at - 1] = true;
        }
        if (link) row_.links.emplace_back(at - 1, *link);
    }
}

void SheetRows::finish(std::size_t copies)
{
    if (!holdsSomething()) return;
    if (row_.cells.size() < widest_) row_.cells.resize(widest_);
    const std::size_t first = row_.number;
    for (std::size_t k = 0; k < copies; ++k) {
        row_.number = first + k;
        // put has already charged the first copy: a 100-byte row handed on 3 times adds 200 here.
        if (k > 0) count(rowBytes_);
        sink_.take(row_);
    }
}

}  // namespace liste
