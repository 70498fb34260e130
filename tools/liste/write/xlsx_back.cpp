// The table written back as an .xlsx workbook, through libxlsxwriter.
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/scratch_file.h"
#include "write/table_back.h"

namespace liste {
namespace {

// The zip entries of libxlsxwriter carry 1980-01-01; the document says the
// same instead of the clock, so that a run repeats its bytes.
constexpr std::time_t kCreated = 315532800;

// libxlsxwriter writes to a file of its own, beside the output.
lokator::ScratchFile scratchFile(const std::string& output)
{
    try {
        return lokator::ScratchFile(output);
    } catch (const std::system_error& error) {
        throw FileError(output + " kann nicht geschrieben werden: " + systemErrorText(error.code().value()));
    }
}

std::string fileBytes(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw FileError(path + " kann nicht gelesen werden: " + systemErrorText(errno));
    std::string bytes;
    char buffer[1 << 16];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) bytes.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so the stream is asked which it
    // was, before fclose makes it unusable.
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) throw FileError(path + " kann nicht gelesen werden");
    return bytes;
}

// A cell the input stored as a number goes back as one; a text that only
// looks like a number ("01067", "12345" kept as text) stays a text.
bool writtenAsNumber(const BackRow& row, std::size_t column)
{
    // A row may carry fewer number flags than cells; a cell without a flag counts as text.
    if (column >= row.numbers.size() || !row.numbers[column]) return false;
    const std::string& text = row.cells[column];
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod must use up the whole text: "12 km" stops at the blank and stays a text. "1e999"
    // overflows to infinity and is refused by isfinite, as are "inf" and "nan".
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// Owns the libxlsxwriter workbook until close(); the sheet belongs to the book and must not be
// used after it.
class Workbook {
public:
    explicit Workbook(const std::string& path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;  // the rows come in their order
        book_ = workbook_new_opt(path.c_str(), &options);
        sheet_ = book_ ? workbook_add_worksheet(book_, "Tabelle1") : nullptr;
        if (!sheet_) throw FileError("Die Mappe kann nicht angelegt werden.");
        lxw_doc_properties properties{};
        properties.created = kCreated;
        workbook_set_properties(book_, &properties);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook()
    {
        // There is still a book here only when an exception cut the writing short, since close()
        // leaves book_ null; workbook_close also frees the memory.
        if (book_) workbook_close(book_);
    }

    void put(std::size_t row, std::size_t column, const std::string& text, bool asNumber)
    {
        if (text.empty()) return;
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(column);
        check(asNumber ? worksheet_write_number(sheet_, r, c, std::strtod(text.c_str(), nullptr), nullptr)
                       : worksheet_write_string(sheet_, r, c, text.c_str(), nullptr),
              row);
    }

    void close()
    {
        const lxw_error error = workbook_close(book_);
        // Cleared before the error is looked at, so that the destructor does not close the book a
        // second time while the exception unwinds.
        book_ = nullptr;
        if (error != LXW_NO_ERROR)
            throw FileError(std::string("Die Mappe kann nicht geschrieben werden: ") + lxw_strerror(error));
    }

private:
    static void check(lxw_error error, std::size_t row)
    {
        if (error != LXW_NO_ERROR) throw TableError("Zeile " + std::to_string(row + 1) + ": " + lxw_strerror(error));
    }

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

}  // namespace

std::string workbookBack(const std::vector<BackRow>& rows, const std::string& output)
{
    std::size_t width = 0;
    for (const BackRow& row : rows) width = std::max(width, row.width);
    if (width + 3 > LXW_COL_MAX)
        throw TableError("Die Mappe hat keinen Platz für drei Spalten mehr (höchstens " + std::to_string(LXW_COL_MAX) +
                         " Spalten).");
    // The scratch file and the silence are declared before the book, so on an exception the book
    // is closed first, while both still exist.
    const lokator::ScratchFile file = scratchFile(output);
    const lokator::StandardErrorSilenced quiet;
    Workbook book(file.path());
    for (const BackRow& row : rows) {
        // Row numbers begin at 1; a 0 would wrap around here. Gaps between the numbers remain as
        // blank rows.
        const std::size_t r = row.number - 1;
        for (std::size_t c = 0; c < row.cells.size(); ++c) book.put(r, c, row.cells[c], writtenAsNumber(row, c));
        const bool named = row.status == kAddedHeaders[2];
        // The added cells start at the table's width, not the row's own, so that they line up:
        // with a width of 5, a row of two cells gets them at the indexes 5, 6 and 7.
        book.put(r, width, row.lon, !named);
        book.put(r, width + 1, row.lat, !named);
        book.put(r, width + 2, row.status, false);
    }
    // libxlsxwriter assembles the archive in workbook_close, so the file can be read back only
    // after this.
    book.close();
    return fileBytes(file.path());
}

}  // namespace liste
