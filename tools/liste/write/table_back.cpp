/*
 * Notes during the check what each row gains and afterwards copies the CSV file byte for byte,
 * putting the new fields in before the line ends. TableBack is filled through the watcher's calls,
 * header() first, and holds small rows that point into shared lists of places and statuses.
 * settle() must run before at() or anyIn(), which search the rows by halves. Row numbers are the
 * one link between the two passes, so CsvRowEnds has to count as the reader did. checkOutputKind()
 * stands apart and looks at names and the kind of table alone.
 */
#include "write/table_back.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>

#include "common/csv_cell.h"
#include "common/error_text.h"
#include "platform/ascii_case.h"
#include "platform/host_system.h"
#include "read/encoding.h"
#include "read/table.h"
#include "textio/file_names.h"

namespace liste {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// The shortest text that reads back as the same single: a code of the
// table keeps the digits LOKATOR.PLZ gives it.
std::string shortest(float value)
{
    // The shortest form of a float fits easily into 32 characters, so the error code of to_chars()
    // needs no look. It writes a point whatever the locale.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string withComma(std::string_view number)
{
    std::string text(number);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// What goes after a row's own bytes: the separators that fill a short row
// to the header's width, then the four fields.
std::string addedFields(const TableBack& back, const BackRow& row)
{
    const TableInfo& info = back.info();
    const AddedCells cells = back.added(row);
    // With a header of 5 cells, a row of 3 gets 2 separators here, and the four fields, each led
    // by its own, land in columns 6 to 9. A row wider than the header gets no filling, so its
    // fields stand further right.
    std::string text(row.width < back.headerWidth() ? back.headerWidth() - row.width : 0, info.separator);
    const bool comma = info.separator == ';' && !cells.header;
    // Owns the text: the views in the loop below would dangle if they were taken from
    // withComma()'s temporary result.
    const std::string lon = comma ? withComma(cells.lon) : std::string(cells.lon);
    const std::string lat = comma ? withComma(cells.lat) : std::string(cells.lat);
    for (const std::string_view field : {cells.code, std::string_view(lon), std::string_view(lat), cells.status}) {
        text += info.separator;
        tools::appendCsvCell(text, field, info.separator);
    }
    // The text is put together in UTF-8 and converted as a whole; the row's own bytes never pass
    // through here.
    return info.windows1252 ? utf8ToWindows1252(text) : text;
}

// Where the CSV reader ends its rows: libcsv's states, followed byte by
// byte, so that a line end inside quotes stays in its field and every row
// gets the number the reader gave it.
class CsvRowEnds {
public:
    explicit CsvRowEnds(char separator) : separator_(separator) {}

    // Whether `c` ends a row that holds cells; then `number` is its number.
    bool ends(char c, std::size_t& number)
    {
        const bool lineEnd = c == '\r' || c == '\n';
        switch (state_) {
        case State::RowNotBegun:
        case State::FieldNotBegun:
            // Blanks do not begin a field, so a quote after them still opens a quoted one, and a
            // line of blanks alone counts as a row without cells. Where the separator is itself a
            // blank, it must separate.
            if (c == ' ' && c != separator_) return false;
            if (lineEnd) return rowEnd(c, number);
            if (c == separator_) {
                state_ = State::FieldNotBegun;
            } else {
                quoted_ = c == '"';
                state_ = State::FieldBegun;
            }
            return false;
        case State::FieldBegun:
            // A quote counts only in a field that began with one; inside an unquoted field it is
            // plain text. A line end in a quoted field matches no branch and so stays in the
            // field.
            if (c == '"' && quoted_) {
                state_ = State::MightHaveEnded;
            } else if (!quoted_ && c == separator_) {
                state_ = State::FieldNotBegun;
            } else if (!quoted_ && lineEnd) {
                return rowEnd(c, number);
            }
            return false;
        // Reached after a quote inside a quoted field, when the next byte must tell whether it
        // closed the field. Blanks leave that open, so `"a" ;` still ends at the separator.
        case State::MightHaveEnded:
            if (c == separator_) {
                state_ = State::FieldNotBegun;
                quoted_ = false;
            } else if (lineEnd) {
                return rowEnd(c, number);
            } else if (c != ' ') {
                // Two quotes, or anything after a closing quote: the field
                // goes on, still quoted.
                state_ = State::FieldBegun;
            }
            return false;
        }
        return false;
    }

    // The end of the file: the number of a last row without a line end.
    bool last(std::size_t& number) const
    {
        number = number_;
        // After a line end no row is pending. A file that ends in "a;" still has one, since the
        // separator has begun a row.
        return state_ != State::RowNotBegun;
    }

private:
    enum class State { RowNotBegun, FieldNotBegun, FieldBegun, MightHaveEnded };

    bool rowEnd(char c, std::size_t& number)
    {
        // Must be read before the state is reset. An empty line uses up a number but reports no
        // row: in "a\r\n\r\nb\n" the row of a is 1 and that of b is 3.
        const bool cells = state_ != State::RowNotBegun;
        state_ = State::RowNotBegun;
        quoted_ = false;
        // CR LF ends one row, as CR and LF alone do.
        const bool pair = !cells && c == '\n' && lastEnd_ == '\r';
        lastEnd_ = pair ? '\n' : c;
        if (pair) return false;
        number = number_++;
        return cells;
    }

    char separator_;
    State state_ = State::RowNotBegun;
    bool quoted_ = false;
    char lastEnd_ = 0;
    std::size_t number_ = 1;
};

// The name's extension, from its last dot after its last slash; empty when none.
std::string extensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "a.b/liste" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lokator::asciiLowered(name.substr(dot));
}

}  // namespace

// Slot 0 of both lists is taken from the start: place 0 has empty texts for rows without a place,
// and status 0 marks the header row.
TableBack::TableBack() : places_(1), statuses_(1) {}

std::uint16_t TableBack::statusOf(const std::string& text)
{
    // Begins after slot 0, so that no checked row can get the header's status. The index has 16
    // bits, which bounds how many different texts there may be.
    const auto found = std::find(statuses_.begin() + 1, statuses_.end(), text);
    if (found != statuses_.end()) return static_cast<std::uint16_t>(found - statuses_.begin());
    statuses_.push_back(text);
    return static_cast<std::uint16_t>(statuses_.size() - 1);
}

void TableBack::header(const Row& row, const Columns& /*columns*/, const BaseData& base)
{
    if (!base.hasCodes())
        throw TableError("--koordinaten braucht " + std::string(lokator::files::kPostalTable) +
                         ", im Arbeitsordner oder installiert.");
    // Only the address is kept: the base data must live for as long as rows are being checked.
    base_ = &base;
    widen(row);
    headerRow_ = row.number;
    headerWidth_ = row.cells.size();
    rows_.push_back({static_cast<std::uint32_t>(row.number), static_cast<std::uint32_t>(row.cells.size()), 0, 0});
}

void TableBack::checked(const Row& row, const RowResult& result)
{
    widen(row);
    BackRow back{static_cast<std::uint32_t>(row.number), static_cast<std::uint32_t>(row.cells.size()), 0, 0};
    if (result.status == RowStatus::LeftOut) {
        // The place stays 0, so a row left out gains empty code and coordinates beside its status.
        back.status = statusOf(leftOutWords(result.why));
    } else {
        back.status = statusOf(result.codeKnown ? "gefunden" : "gesch\xC3\xA4tzt");
        auto place = placeOfCode_.find(result.code);
        if (place == placeOfCode_.end()) {
            Place texts{result.code, "", ""};
            // A code without coordinates is stored too, with empty texts, so that it is looked up
            // only once like the others.
            if (const auto coordinates = base_->placeOf(result.code))
                texts = {result.code, shortest(coordinates->lon), shortest(coordinates->lat)};
            places_.push_back(std::move(texts));
            place = placeOfCode_.emplace(result.code, static_cast<std::uint32_t>(places_.size() - 1)).first;
        }
        back.place = place->second;
    }
    rows_.push_back(back);
}

void TableBack::settle()
{
    // Being stable, it leaves rows of equal number as they came, and at() then finds the first of
    // them.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const BackRow& a, const BackRow& b) { return a.number < b.number; });
}

const BackRow* TableBack::at(std::size_t number) const
{
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), number,
                                        [](const BackRow& row, std::size_t n) { return row.number < n; });
    return found != rows_.end() && found->number == number ? &*found : nullptr;
}

bool TableBack::anyIn(std::size_t first, std::size_t last) const
{
    const auto found = std::lower_bound(rows_.begin(), rows_.end(), first,
                                        [](const BackRow& row, std::size_t n) { return row.number < n; });
    // The first row not before `first` decides: if it lies beyond `last`, so do those after it.
    return found != rows_.end() && found->number <= last;
}

AddedCells TableBack::added(const BackRow& row) const
{
    if (row.status == 0) return {kAddedHeaders[0], kAddedHeaders[1], kAddedHeaders[2], kAddedHeaders[3], true};
    const Place& place = places_[row.place];
    // The result views strings held in the two lists. Checking another row may move them, so the
    // views must be used up before that.
    return {place.code, place.lon, place.lat, statuses_[row.status], false};
}

void checkOutputKind(const std::string& table, const std::string& output, const Limits& limits)
{
    const std::optional<TableKind> kind = kindOfTable(table, limits);
    if (!kind) return;
    const std::string given = extensionOf(output);
    const std::string own = extensionOf(table);
    std::string wanted, words;
    if (*kind == TableKind::Csv) {
        if (given == ".csv" || given == ".txt" || given == ".tsv") return;
        // The table's own text extension is kept: for liste.txt and "-o neu.xlsx" the message
        // proposes neu.txt.
        wanted = own == ".txt" || own == ".tsv" ? own : ".csv";
        words = "eine CSV-Tabelle kommt als CSV zurück";
    } else {
        wanted = *kind == TableKind::Ods ? ".ods" : own == ".xlsm" ? ".xlsm" : ".xlsx";
        if (given == wanted) return;
        words = "eine " + wanted + "-Mappe kommt als " + wanted + " zurück";
    }
    // Lowering ASCII letters keeps the length, so the lowered extension can measure what to cut
    // from the name as given.
    const std::string stem = given.empty() ? output : output.substr(0, output.size() - given.size());
    throw UsageError("-o " + output + ": " + words + " (" + stem + wanted + ")");
}

void csvBack(const std::string& table, const TableBack& back, const Limits& limits, LineWriter& out)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(lokator::host::openStream(table, "rb"), std::fclose);
    if (!file) throw FileError(table + " kann nicht gelesen werden: " + tools::errorText(errno));
    const auto buffer = std::make_unique<char[]>(kChunk);
    CsvRowEnds ends(back.info().separator);
    std::uint64_t added = 0;
    const auto add = [&](const BackRow& row) {
        const std::string fields = addedFields(back, row);
        added += fields.size();
        // Counted before the fields are written, so the bytes added to the output never exceed the
        // limit.
        if (added > limits.addedBytes) {
            throw TableError("Zeile " + std::to_string(row.number) +
                             ": die Tabelle würde zurückgeschrieben um mehr als " +
                             std::to_string(limits.addedBytes >> 20) + " MiB größer");
        }
        out.write(fields);
    };
    bool first = true;
    while (true) {
        const std::size_t n = std::fread(buffer.get(), 1, kChunk, file.get());
        // A short read is either the end or an error, and only ferror() tells them apart.
        if (n < kChunk && std::ferror(file.get()))
            throw FileError(table + " kann nicht gelesen werden: " + tools::errorText(errno));
        if (n == 0) break;
        std::string_view bytes(buffer.get(), n);
        // The byte-order mark is no part of the first field.
        const bool marked = back.info().byteOrderMark || back.info().markedButBroken;
        // Passed on unseen by `ends`: its bytes would otherwise begin the first field, and a quote
        // after them would no longer open a quoted one.
        if (first && marked && bytes.starts_with(kUtf8ByteOrderMark)) {
            out.write(kUtf8ByteOrderMark);
            bytes.remove_prefix(kUtf8ByteOrderMark.size());
        }
        first = false;
        std::size_t from = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::size_t number = 0;
            if (!ends.ends(bytes[i], number)) continue;
            if (const BackRow* row = back.at(number)) {
                // Writes up to the line end but not the line end itself, which stays at `from` and
                // follows the added fields. For "a;b\r\n" this writes "a;b", then the fields, and
                // CR LF goes out with the next piece.
                out.write(bytes.substr(from, i - from));
                from = i;
                add(*row);
            }
        }
        // What remains goes out at once; `ends` keeps its state, so a row or a quoted field may
        // run across two chunks.
        out.write(bytes.substr(from));
    }
    // A last row without a line end gets its fields after the file's last byte, and no line end is
    // added.
    std::size_t number = 0;
    if (ends.last(number))
        if (const BackRow* row = back.at(number)) add(*row);
}

}  // namespace liste
