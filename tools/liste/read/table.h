#pragma once
// A table as the readers hand it on: one row at a time, its cells in UTF-8,
// numbered as the spreadsheet shows the rows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace liste {

// A file that is there but holds no table we can read (exit status 1).
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or written (exit status 2).
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds on what one table may cost. Exports of real lists lie far below
// them; a file beyond them is refused rather than read into memory.
struct Limits {
    std::uint64_t fileBytes = 256u << 20;      // the table file itself
    std::uint64_t entryBytes = 256u << 20;     // one unpacked part of a workbook
    std::uint64_t smallEntryBytes = 4u << 20;  // the workbook's index and relations
    std::size_t fieldBytes = 128u << 10;       // one cell (a spreadsheet cell holds 32767 characters)
    std::size_t rowBytes = 1u << 20;           // one row, all its cells together
    std::size_t columns = 16384;               // a spreadsheet's widest row
    std::size_t sharedStrings = 2u << 20;      // distinct texts of a workbook
    // All cells of a workbook as they are handed on, a shared text or a
    // repeated cell counted at each of its places: what a small file may
    // unfold into.
    std::uint64_t cellBytes = 256u << 20;
    std::size_t linkedCells = 1u << 20;     // cells that a workbook's hyperlinks cover
    std::uint64_t listBytes = 256u << 20;   // the list written
    std::uint64_t addedBytes = 256u << 20;  // what a table written back adds to the table read
};

enum class TableKind { Csv, Xlsx, Ods };

struct TableInfo {
    TableKind kind = TableKind::Csv;
    bool markedButBroken = false;  // a UTF-8 byte-order mark on a file that is not UTF-8
    // How a CSV file is written, so that a table can be written back alike.
    char separator = ';';
    bool windows1252 = false;
    bool byteOrderMark = false;    // a valid UTF-8 one
    std::string lineEnd = "\r\n";  // that of its first line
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

// The header row is looked for among this many rows at the top of a sheet.
inline constexpr std::size_t kHeaderRows = 20;

// Reads TABELLE, a CSV file, an .xlsx or an .ods workbook (told apart by
// their contents; the name only makes a broken workbook's message clearer).
void readTable(const std::string& path, const Limits& limits, RowSink& sink);

// What readTable reads `path` as, told as it tells it; none when the file
// cannot be opened or is a broken archive, which readTable then reports.
std::optional<TableKind> kindOfTable(const std::string& path, const Limits& limits);

// The German text of a failed system call's errno.
std::string systemErrorText(int error);

}  // namespace liste
