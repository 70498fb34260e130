/*
 * Turns a spreadsheet's content.xml into rows for a sink, taking the first table and passing over
 * later ones. readOds announces the table, then the archive's parser drives Content through start,
 * text and end, so what one callback learns reaches the next through Content's members. A cell's
 * start settles its repeat count and stored value, its paragraphs and link are gathered up to its
 * end, and endCell gives the result to SheetRows; the row's end hands the row on with its repeats.
 */
#include "read/ods_table.h"

#include <algorithm>
#include <optional>

#include "read/sheet_rows.h"

namespace liste {
namespace {

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kXlink = "http://www.w3.org/1999/xlink";
constexpr std::size_t kMaxRow = 1048576;  // a spreadsheet's last row

bool isNumberType(const char* type)
{
    if (!type) return false;
    const std::string_view kind(type);
    return kind == "float" || kind == "percentage" || kind == "currency";
}

// The value a typed cell stores, as the sheet shows numbers of an .xlsx;
// none for a text cell, whose paragraphs are its value.
std::optional<std::string> storedValue(const char** attributes)
{
    // An unknown type, or a number, date or time without its value attribute, also gives none, so
    // the cell falls back to its paragraphs. A percentage stored as 0.5 and shown as 50 % gives
    // "0.5".
    const char* type = attributeIn(attributes, kOffice, "value-type");
    if (!type) return std::nullopt;
    const std::string_view kind(type);
    const char* value = nullptr;
    if (isNumberType(type)) {
        value = attributeIn(attributes, kOffice, "value");
    } else if (kind == "date") {
        value = attributeIn(attributes, kOffice, "date-value");
    } else if (kind == "time") {
        value = attributeIn(attributes, kOffice, "time-value");
    } else if (kind == "boolean") {
        const char* truth = attributeIn(attributes, kOffice, "boolean-value");
        if (!truth) return std::nullopt;
        const std::string_view t(truth);
        return t == "true" || t == "1" ? "WAHR" : "FALSCH";
    } else if (kind == "string" && !attributeIn(attributes, kOffice, "string-value")) {
        return std::nullopt;
    } else if (kind == "string") {
        value = attributeIn(attributes, kOffice, "string-value");
    }
    if (!value) return std::nullopt;
    return std::string(value);
}

struct Content : XmlHandler {
    Content(const Limits& limits, RowSink& sink) : limits(limits), rows(limits, sink) {}
    const Limits& limits;
    SheetRows rows;

    int tables = 0;  // 1 inside the first table; more inside a table in it
    bool found = false, done = false;
    bool inRow = false, inCell = false;
    // Counts repeats too: after a first row repeated 4 times, nextRow is 5.
    std::size_t nextRow = 1, rowCopies = 1;
    std::size_t column = 1, cellCopies = 1;  // the cell's first column, from 1
    // None makes `written` the cell's value; otherwise add() drops the paragraphs.
    std::optional<std::string> stored;
    bool number = false;        // the cell stores a number, not a text
    std::string written, link;  // the cell's paragraphs, its hyperlink
    int paragraphs = 0, inParagraph = 0, skipped = 0;

    bool countsAsCell(std::string_view element) const override
    {
        return element == "table-cell" || element == "covered-table-cell";
    }

    void start(std::string_view element, const char** attributes) override
    {
        // A table inside the first one raises the depth to 2, and its contents are ignored until
        // its end brings the depth back to 1.
        if (element == "table") {
            if (tables > 0) {
                ++tables;
            } else if (!done) {
                tables = 1;
                found = true;
            }
            return;
        }
        if (tables != 1) return;
        if (element == "table-row") {
            // The cap is one above the last row, so that an excessive count still fails the check
            // at the row's end.
            rowCopies = countOf(attributeIn(attributes, kTable, "number-rows-repeated"), kMaxRow + 1);
            rows.startRow(nextRow);
            column = 1;
            inRow = true;
        } else if (inRow && (element == "table-cell" || element == "covered-table-cell")) {
            cellCopies = countOf(attributeIn(attributes, kTable, "number-columns-repeated"), limits.columns + 1);
            stored = storedValue(attributes);
            number = stored && isNumberType(attributeIn(attributes, kOffice, "value-type"));
            written.clear();
            link.clear();
            paragraphs = 0;
            inCell = true;
        } else if (inCell) {
            inCellStart(element, attributes);
        }
    }

    // A comment on a cell and ruby text are no part of what it shows.
    void inCellStart(std::string_view element, const char** attributes)
    {
        // Once skipping, any element that gets here counts, whatever its name, so that `skipped`
        // is 0 again just when the outermost one ends.
        if (element == "annotation" || element == "ruby-text" || skipped) {
            ++skipped;
        } else if (element == "p" || element == "h") {
            if (paragraphs++ > 0) add("\n");
            ++inParagraph;
        } else if (inParagraph && element == "s") {
            // One blank without a count; the cap is one byte more than a field may hold, enough to
            // fail the bound in add() without building a huge string.
            add(std::string(countOf(attributeIn(attributes, kText, "c"), limits.fieldBytes + 1), ' '));
        } else if (inParagraph && element == "tab") {
            add("\t");
        } else if (inParagraph && element == "line-break") {
            add("\n");
        } else if (element == "a" && link.empty()) {
            // A link to a place in the workbook itself ("#Tabelle2.A1") leads nowhere outside it.
            const char* target = attributeIn(attributes, kXlink, "href");
            if (target && *target && *target != '#') link = target;
        }
    }

    void end(std::string_view element) override
    {
        if (element == "table" && tables > 0) {
            done = --tables == 0;
            return;
        }
        if (tables != 1) return;
        // Tested before the paragraphs: those inside a comment never raised inParagraph and must
        // not lower it.
        if (inCell && skipped) {
            --skipped;
        } else if (inCell && (element == "p" || element == "h")) {
            --inParagraph;
        } else if (inCell && (element == "table-cell" || element == "covered-table-cell")) {
            endCell();
        } else if (inRow && element == "table-row") {
            inRow = false;
            // From row 3, 1048574 copies end at row 1048576 and pass; one more is refused. Empty
            // rows may run past the end, as they are not handed on.
            if (rows.holdsSomething() && nextRow + rowCopies - 1 > kMaxRow)
                throw TableError(rows.here() + "mehr als " + std::to_string(kMaxRow) + " Zeilen");
            rows.finish(rowCopies);
            nextRow += rowCopies;
        }
    }

    void endCell()
    {
        inCell = false;
        const std::string& shown = stored ? *stored : written;
        // A cell without text but with a link is still put, for the sake of its target.
        if (!shown.empty() || !link.empty()) {
            if (column + cellCopies - 1 > limits.columns)
                throw TableError(rows.here() + "mehr als " + std::to_string(limits.columns) + " Spalten");
            rows.put(column, shown, cellCopies, link.empty() ? nullptr : &link, false, number);
        }
        // Empty cells move the column too, or the cells after a gap would slide to the left.
        column += cellCopies;
    }

    void add(std::string_view bytes)
    {
        if (!stored && !appendBounded(written, bytes, limits)) fieldTooLong(rows.here(), limits);
    }

    void text(std::string_view bytes) override
    {
        // Text between the elements, outside a paragraph, is not part of the cell.
        if (tables == 1 && inCell && inParagraph && !skipped) add(bytes);
    }
};

}  // namespace

std::size_t countOf(const char* text, std::size_t cap)
{
    if (!text || !*text) return 1;
    std::size_t count = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 1;
        // Staying at `cap` keeps long digit runs from overflowing: with cap 100, "12345" goes 1,
        // 12, 100, 100, 100.
        count = std::min(cap, count * 10 + static_cast<std::size_t>(*p - '0'));
    }
    return count == 0 ? 1 : count;
}

void readOds(Archive& archive, const Limits& limits, RowSink& sink)
{
    TableInfo info;
    info.kind = TableKind::Ods;
    sink.begin(info);
    Content content(limits, sink);
    archive.parse("content.xml", limits.entryBytes, content);
    if (!content.found) throw TableError(archive.name() + " hat kein Tabellenblatt");
}

}  // namespace liste
