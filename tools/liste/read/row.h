#pragma once
// A table as the readers hand it on: one row at a time, its cells in UTF-8,
// numbered as the spreadsheet shows the rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace liste {

enum class TableKind { Csv, Xlsx, Ods };

struct TableInfo {
    TableKind kind = TableKind::Csv;
    bool markedButBroken = false;  // a UTF-8 byte-order mark on a file that is not UTF-8
    // How a CSV file is written, so that a table can be written back alike.
    char separator = ';';
    bool windows1252 = false;
    bool byteOrderMark = false;    // a valid UTF-8 one
    std::string lineEnd = "\r\n";  // that of its first line
    // A workbook's sheets by their names, in their order, and the one read (from 0).
    std::vector<std::string> sheets;
    std::size_t sheet = 0;
};

struct Row {
    std::size_t number = 0;  // 1 for the spreadsheet's first row
    std::vector<std::string> cells;
    // Whether the cell in this column is stored as a number; empty for a
    // CSV file, whose cells are all text, and no longer than `cells`.
    std::vector<bool> numbers;
    // The cells that carry a hyperlink of the workbook: column (from 0), target.
    std::vector<std::pair<std::size_t, std::string>> links;
    // A cell beyond RowSink::width() holds something: the row is not empty.
    bool beyond = false;

    // The hyperlink's target of the cell in this column, else its text.
    std::string_view linkOrText(std::size_t column) const;
    bool isNumber(std::size_t column) const { return column < numbers.size() && numbers[column]; }
};

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void begin(const TableInfo& info) = 0;
    // Rows without any cell (empty lines) are not handed on.
    virtual void take(const Row& row) = 0;
    // Whether these cells of row `rowNumber` would be the header row; a CSV
    // reader that must settle its separator before it reads asks it.
    virtual bool isHeader(const std::vector<std::string>& /*cells*/, std::size_t /*rowNumber*/) const { return false; }
    // The columns from the left that the sink still reads. A workbook's
    // reader keeps no cell beyond them and only notes that there was one,
    // so that a sparse row at column XFD costs what one cell costs.
    virtual std::size_t width() const { return SIZE_MAX; }
};

}  // namespace liste
