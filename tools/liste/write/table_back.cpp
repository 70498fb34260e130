#include "write/table_back.h"

#include <algorithm>
#include <charconv>

#include "common/spreadsheet_cells.h"
#include "read/encoding.h"
#include "write/output.h"

namespace liste {
namespace {

// The shortest text that reads back as the same single: a code of the
// table keeps the digits LOKATOR.PLZ gives it.
std::string shortest(float value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

class NoLines : public LineWriter {
public:
    void write(std::string_view) override {}
};

void appendCsvCell(std::string& out, std::string_view cell, char separator)
{
    const std::string guarded = lokator::readAsFormula(cell) ? "'" + std::string(cell) : std::string();
    const std::string_view text = guarded.empty() ? cell : std::string_view(guarded);
    // The reader drops blanks at the ends of a field without quotes.
    const bool quote = text.find_first_of(std::string("\"\r\n") + separator) != std::string_view::npos ||
                       text.starts_with(' ') || text.ends_with(' ');
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string withComma(std::string number)
{
    std::replace(number.begin(), number.end(), '.', ',');
    return number;
}

bool endsWithXlsx(const std::string& name)
{
    if (name.size() < 5) return false;
    std::string end = name.substr(name.size() - 5);
    for (char& c : end)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return end == ".xlsx";
}

}  // namespace

BackRow& TableBack::add(const Row& row)
{
    kept_ += sizeof(BackRow) + row.cells.size() * sizeof(std::string) + row.numbers.size() / 8;
    for (const std::string& cell : row.cells) kept_ += cell.size();
    if (kept_ > limit_) {
        throw TableError("Zeile " + std::to_string(row.number) + ": die Tabelle wäre zurückgeschrieben größer als " +
                         std::to_string(limit_ >> 20) + " MiB");
    }
    BackRow& back = rows_.emplace_back();
    back.number = row.number;
    back.width = row.cells.size();
    if (info_.kind != TableKind::Csv) {
        back.cells = row.cells;
        back.numbers = row.numbers;
        return back;
    }
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (i != 0) back.text += info_.separator;
        appendCsvCell(back.text, row.cells[i], info_.separator);
    }
    return back;
}

void TableBack::header(const Row& row, const Columns& /*columns*/, const BaseData& base)
{
    if (!base.hasCodes()) throw TableError("--koordinaten braucht LOKATOR.PLZ, im Arbeitsordner oder installiert.");
    base_ = &base;
    BackRow& back = add(row);
    back.lon = kAddedHeaders[0];
    back.lat = kAddedHeaders[1];
    back.status = kAddedHeaders[2];
}

void TableBack::passed(const Row& row) { add(row); }

void TableBack::checked(const Row& row, const RowResult& result)
{
    BackRow& back = add(row);
    if (result.status == RowStatus::LeftOut) {
        back.status = leftOutWords(result.why);
        return;
    }
    back.status = result.codeKnown ? "gefunden" : "gesch\xC3\xA4tzt";
    auto place = places_.find(result.code);
    if (place == places_.end()) {
        const auto coordinates = base_->placeOf(result.code);
        std::pair<std::string, std::string> texts;
        if (coordinates) texts = {shortest(coordinates->lon), shortest(coordinates->lat)};
        place = places_.emplace(result.code, std::move(texts)).first;
    }
    back.lon = place->second.first;
    back.lat = place->second.second;
}

std::vector<BackRow> TableBack::rows()
{
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const BackRow& a, const BackRow& b) { return a.number < b.number; });
    return std::move(rows_);
}

std::string csvBack(const std::vector<BackRow>& rows, const TableInfo& info)
{
    std::size_t width = 0;
    for (const BackRow& row : rows) width = std::max(width, row.width);
    const bool comma = info.separator == ';';
    std::string out = info.byteOrderMark ? std::string(kUtf8ByteOrderMark) : std::string();
    std::size_t line = 1;
    for (const BackRow& row : rows) {
        // The reader hands on no empty line; they stay where they were.
        for (; line < row.number; ++line) out += info.lineEnd;
        out += row.text;
        if (!row.status.empty()) {
            out.append(width - row.width, info.separator);
            const bool named = row.status == kAddedHeaders[2];
            for (const std::string& cell : {named || !comma ? row.lon : withComma(row.lon),
                                            named || !comma ? row.lat : withComma(row.lat), row.status}) {
                out += info.separator;
                appendCsvCell(out, cell, info.separator);
            }
        }
        out += info.lineEnd;
        line = row.number + 1;
    }
    return info.windows1252 ? utf8ToWindows1252(out) : out;
}

Counts writeTableBack(const Options& options, const Limits& limits, std::FILE* report)
{
    ListOutput out(options.output);
    TableBack back(limits.cellBytes);
    NoLines noLines;
    const Counts counts = makeList(options, limits, noLines, report, &back);
    if (counts.written == 0) return counts;
    if (back.info().kind == TableKind::Csv) {
        out.write(csvBack(back.rows(), back.info()));
    } else {
        if (!endsWithXlsx(*options.output))
            throw UsageError("-o " + *options.output +
                             ": eine Mappe kommt als .xlsx zurück, der Name muss auf .xlsx enden");
        out.write(workbookBack(back.rows(), *options.output));
    }
    out.commit();
    return counts;
}

}  // namespace liste
