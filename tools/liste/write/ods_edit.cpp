// An .ods spreadsheet back with the added cells in its first table: each
// row of the table gets them after the right-most column that holds
// anything, where the row has only empty cells (a run of them is split
// around the new ones). content.xml alone is made anew.
#include <algorithm>

#include "common/spreadsheet_limits.h"
#include "read/ods_table.h"
#include "read/workbook_archive.h"
#include "write/workbook_edit.h"

namespace liste {
namespace {

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view kNumber = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
// The cell style of the coordinates, with at least the two decimals of
// LOKATOR.PLZ, more for a place between two codes.
constexpr std::string_view kCoordinateStyle = "lokator-koordinate";
constexpr std::size_t kMaxColumn = tools::kSheetColumns;
constexpr std::size_t kMaxRow = tools::kSheetRows;

bool isCell(std::string_view element) { return element == "table-cell" || element == "covered-table-cell"; }

// A cell that holds nothing: no value, no child, nothing but its style
// and its repeat.
bool emptyByItsTag(std::string_view element, const char** attributes)
{
    // A covered cell lies under a merged one and so counts as holding something, even with nothing
    // in it. Names and values alternate in the array, hence the step of two; any other attribute,
    // a formula or a span for instance, makes the cell count as held.
    if (element != "table-cell") return false;
    for (; *attributes; attributes += 2) {
        const std::string_view local = localName(attributes[0]);
        if (local != "style-name" && local != "number-columns-repeated") return false;
    }
    return true;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The first table, followed as the reader follows it: rows and cells at
// any depth of it, a table inside a cell none of its own.
struct FirstTable {
    // How deep in tables the parser is, counted from the first table on: 1 directly in it, 2 in a
    // table inside one of its cells. Once the first has closed it stays 0, so later tables are
    // passed over.
    int tables = 0;
    bool done = false;
    // True when the element is inside the first table, after counting it.
    bool enter(std::string_view element)
    {
        if (element == "table") {
            if (tables > 0) {
                ++tables;
            } else if (!done) {
                tables = 1;
            }
            return false;
        }
        return tables == 1;
    }
    bool leave(std::string_view element)
    {
        if (element == "table" && tables > 0) {
            // Leaving a table inside a cell brings the count back from 2 to 1 and the first table
            // goes on; only the step to 0 ends it.
            done = --tables == 0;
            return false;
        }
        return tables == 1;
    }
};

// The right-most column of the first table that holds anything.
struct Extent : XmlHandler {
    FirstTable table;
    bool inRow = false, holds = false;
    int inCell = 0;
    std::size_t column = 1, copies = 1, widest = 0;
    void start(std::string_view element, const char** attributes) override
    {
        if (!table.enter(element)) return;
        // A child element counts as content even when it has no text, as an empty paragraph or a
        // picture does.
        if (inCell) {
            ++inCell;
            holds = true;
        } else if (element == "table-row") {
            inRow = true;
            column = 1;
        } else if (inRow && isCell(element)) {
            copies = countOf(attributeIn(attributes, kTable, "number-columns-repeated"), kMaxColumn + 1);
            holds = !emptyByItsTag(element, attributes);
            inCell = 1;
        }
    }
    void end(std::string_view element) override
    {
        if (!table.leave(element)) return;
        if (inCell && --inCell == 0) {
            // A repeated cell reaches to its last copy: one at column 3 with 4 copies makes widest
            // 6, and the next cell starts at 7. A long run of empty cells at the end of a row
            // moves column on but leaves widest as it is.
            if (holds) widest = std::max(widest, column + copies - 1);
            column += copies;
        } else if (element == "table-row") {
            inRow = false;
        }
    }
    void text(std::string_view bytes) override { holds = holds || (inCell && !blank(bytes)); }
};

// The second pass. Outside cells the input is copied up to each event as it comes; a cell of the
// first table is held back until its end, when endCell() knows whether it is empty and whether the
// new cells fall on it. Only then is it left to be copied as it was or replaced.
struct ContentEdit : XmlEdit {
    ContentEdit(const TableBack& rows, std::size_t firstAdded, const Limits& bounds)
        : back(rows), first(firstAdded), limits(bounds)
    {
    }
    const TableBack& back;
    // The first of the new columns, one to the right of the widest that Extent found; columns and
    // rows count from 1.
    std::size_t first;
    const Limits& limits;
    std::uint64_t added = 0;
    std::string officePrefix, textPrefix, stylePrefix, numberPrefix;
    // depth includes the element being handled, so the root is 1. tableDepth stays -1 until the
    // first table opens, so that no element can pass for its child before.
    int depth = 0, tableDepth = -1;
    bool stylesAdded = false, afterColumns = false;
    std::size_t columnsDefined = 0;
    std::string columnPrefix;

    FirstTable table;
    std::size_t nextRow = 1, rowCopies = 1, column = 1;
    const BackRow* row = nullptr;
    bool inRow = false, inserted = false;
    std::string rowPrefix, headerStyle;
    int inCell = 0;
    // cellEmpty decides whether the cell may be replaced, cellValue whether its style can serve as
    // the model for the new headers.
    bool cellEmpty = false, cellValue = false;
    std::size_t cellCopies = 1;
    std::uint64_t cellStart = 0, cellTagEnd = 0;
    std::string cellPrefix, cellStyle;
    bool styled = false;

    void namespaceDeclared(std::string_view prefix, std::string_view uri) override
    {
        // A default namespace is of no use here, because attributes without a prefix belong to no
        // namespace. The first prefix found for each namespace is kept, with its colon.
        if (prefix.empty()) return;
        if (uri == kOffice && officePrefix.empty()) officePrefix = std::string(prefix) + ":";
        if (uri == kText && textPrefix.empty()) textPrefix = std::string(prefix) + ":";
        if (uri == kStyle && stylePrefix.empty()) stylePrefix = std::string(prefix) + ":";
        if (uri == kNumber && numberPrefix.empty()) numberPrefix = std::string(prefix) + ":";
    }

    // The automatic styles gain the coordinates' style; a document without
    // any gets them before its body.
    void addStyles(XmlSplice& s, std::string_view element, bool starts)
    {
        const std::uint64_t at = s.eventStart();
        const std::string_view tag = s.held(at, at + s.eventLength());
        // Called for the children of the root, both at their start and at their end; the flag sees
        // to it that the styles go in once, whichever of the places below is reached first.
        if (stylesAdded || (element != "automatic-styles" && element != "body")) return;
        const std::string o = officePrefix.empty() ? prefixOf(tag) : officePrefix;
        const std::string wrapped = "<" + o + "automatic-styles>" + coordinateStyles() + "</" + o + "automatic-styles>";
        // An element that already has styles gains the new ones last, just before its end tag.
        if (!starts) {
            if (element != "automatic-styles") return;
            s.copyTo(at);
            s.write(coordinateStyles());
        } else if (element == "body") {
            s.copyTo(at);
            s.write(wrapped);
        } else if (tag.ends_with("/>")) {
            // An empty element written as one tag has no inside to add to, so the whole tag is
            // replaced by a filled one.
            s.copyTo(at);
            s.write(wrapped);
            s.skipTo(at + tag.size());
        } else {
            // An opening tag with content needs nothing yet; its end tag brings the styles.
            return;
        }
        stylesAdded = true;
    }

    std::string coordinateStyles() const
    {
        const std::string n = numberPrefix.empty() ? "n:" : numberPrefix;
        const std::string st = stylePrefix.empty() ? "s:" : stylePrefix;
        // The declarations go on both elements below, since they are siblings and a declaration
        // reaches only its own element and what is inside it.
        const std::string declared = (numberPrefix.empty() ? " xmlns:n=\"" + std::string(kNumber) + "\"" : "") +
                                     (stylePrefix.empty() ? " xmlns:s=\"" + std::string(kStyle) + "\"" : "");
        const std::string name(kCoordinateStyle);
        return "<" + n + "number-style" + declared + " " + st + "name=\"" + name + "-zahl\"><" + n + "number " + n +
               "decimal-places=\"4\" " + n + "min-decimal-places=\"2\" " + n + "min-integer-digits=\"1\"/></" + n +
               "number-style><" + st + "style" + declared + " " + st + "name=\"" + name + "\" " + st +
               "family=\"table-cell\" " + st + "data-style-name=\"" + name + "-zahl\"/>";
    }

    std::string here() const { return "Zeile " + std::to_string(nextRow) + ": "; }

    void start(XmlSplice& s, std::string_view element, const char** attributes) override
    {
        const std::uint64_t at = s.eventStart();
        // Inside a cell nothing may be copied yet: what is already out could not be replaced at
        // the cell's end.
        if (!inCell) s.copyTo(at);
        if (++depth == 2) addStyles(s, element, true);
        // Asked before enter(), which changes the count this depends on.
        const bool firstTable = element == "table" && table.tables == 0 && !table.done;
        if (!table.enter(element)) {
            if (firstTable) tableDepth = depth;
            return;
        }
        if (depth == tableDepth + 1) defineColumns(s, element, attributes);
        if (inCell) {
            ++inCell;
            cellEmpty = false;
            cellValue = true;
        } else if (element == "table-row") {
            rowCopies = countOf(attributeIn(attributes, kTable, "number-rows-repeated"), kMaxRow + 1);
            rowPrefix = prefixOf(s.held(at, at + s.eventLength()));
            // No entry for the row means that it gets no cells and is copied as it stands. A
            // repeated row is one element standing for several row numbers, so the entry of its
            // first number is used for all.
            row = back.at(nextRow);
            // Rows a sheet repeats are alike and get alike cells; ones that would not are refused.
            for (std::size_t k = 1; row && k < rowCopies && nextRow + k <= kMaxRow; ++k) {
                const BackRow* copy = back.at(nextRow + k);
                if (!copy || copy->place != row->place || copy->status != row->status)
                    throw TableError(here() +
                                     "eine wiederholte Zeile (table:number-rows-repeated) bekäme "
                                     "verschiedene Zellen; bitte die Wiederholung auflösen");
            }
            inRow = true;
            inserted = false;
            column = 1;
            headerStyle.clear();
        } else if (inRow && isCell(element)) {
            cellStart = at;
            cellTagEnd = at + s.eventLength();
            cellPrefix = prefixOf(s.held(at, cellTagEnd));
            cellCopies = countOf(attributeIn(attributes, kTable, "number-columns-repeated"), kMaxColumn + 1);
            cellEmpty = emptyByItsTag(element, attributes);
            cellValue = attributeIn(attributes, kOffice, "value-type") != nullptr;
            const char* style = attributeIn(attributes, kTable, "style-name");
            styled = style != nullptr;
            cellStyle = style ? style : "";
            inCell = 1;
        }
    }

    void text(XmlSplice&, std::string_view bytes) override
    {
        if (inCell && !blank(bytes)) cellEmpty = false;
    }

    // A table that defines fewer columns than its rows now have gets the
    // rest after its own, where they stand directly before its rows.
    void defineColumns(XmlSplice& s, std::string_view element, const char** attributes)
    {
        // The last column needed: with first at 5 and four added columns this is 8. If the table
        // defines 5 columns, one more definition with a repeat of 3 is written.
        const std::size_t needed = first + kAddedColumns - 1;
        if (element == "table-column") {
            columnsDefined += countOf(attributeIn(attributes, kTable, "number-columns-repeated"), kMaxColumn + 1);
            columnPrefix = prefixOf(s.held(s.eventStart(), s.eventStart() + s.eventLength()));
            afterColumns = true;
            return;
        }
        // start() has already copied everything before the row, so the definition lands between
        // the last column and the row. Any other element in between clears afterColumns, and then
        // none is added.
        if (afterColumns && element == "table-row" && columnsDefined < needed && !columnPrefix.empty()) {
            const std::size_t more = needed - columnsDefined;
            s.write("<" + columnPrefix + "table-column" +
                    (more > 1 ? " " + columnPrefix + "number-columns-repeated=\"" + std::to_string(more) + "\"" : "") +
                    "/>");
            columnsDefined = needed;
        }
        afterColumns = false;
    }

    void end(XmlSplice& s, std::string_view element) override
    {
        // The count is compared before it drops, so this is the depth of the element that closes,
        // matching the test in start().
        if (depth-- == 2) addStyles(s, element, false);
        if (!table.leave(element)) return;
        if (inCell) {
            if (--inCell == 0) endCell(s);
        } else if (element == "table-row" && inRow) {
            inRow = false;
            // The row ended before the first new column. If its cells stop at column 2 and first
            // is 5, two empty cells fill columns 3 and 4 and the added ones follow.
            if (row && !inserted) {
                // An end event of length 0 comes from a row written as a single tag, which has no
                // end tag to insert before.
                if (s.eventLength() == 0) throw TableError(s.part() + ": " + here() + "die Zeile hat keine Zellen");
                s.copyTo(s.eventStart());
                std::string cells;
                if (column < first) cells = emptyCells(rowPrefix, first - column, nullptr);
                write(s, cells + addedCells());
            }
            // Counts all the copies, also for rows without an entry, so that the numbers stay
            // those of the sheet.
            nextRow += rowCopies;
        }
    }

    void endCell(XmlSplice& s)
    {
        // The cell covers the columns from a up to, but not including, b.
        const std::size_t a = column, b = column + cellCopies;
        column = b;
        if (!row) return;
        // The last header cell with content before the new columns wins, so the added headers look
        // like their neighbour.
        if (cellValue && row->status == 0) headerStyle = styled ? cellStyle : "";
        const std::size_t beyond = first + kAddedColumns;
        // Two kinds of cell are touched: the one that reaches into the new columns first, and
        // later ones whose place the new cells have taken. The others remain in the input and are
        // copied unchanged.
        if (!((!inserted && b > first) || (inserted && a < beyond))) return;
        // Extent found nothing from first on, so this stops the run, rather than lose content, if
        // the two passes disagree.
        if (!cellEmpty)
            throw TableError(s.part() + ": " + here() + "in Spalte " + columnName(a) +
                             " steht etwas, wo die neuen Spalten hinkommen");
        const std::size_t length = s.eventLength();
        s.copyTo(cellStart);
        // A cell written as one tag has an end event of length 0; its input then ends with the
        // start tag.
        s.skipTo(length ? s.eventStart() + length : cellTagEnd);
        const std::string* style = styled ? &cellStyle : nullptr;
        std::string cells;
        if (!inserted) {
            // With first 5 and four added columns, an empty run over columns 3 to 1024 becomes two
            // empty cells, the four new ones and a run of 1016 from column 9. The pieces keep the
            // run's style.
            if (a < first) cells += emptyCells(cellPrefix, first - a, style);
            cells += addedCells();
            inserted = true;
        }
        // After the insertion this drops single empty cells at columns 6 to 8, whose place is
        // taken, and shortens a run from 8 to 10 to its last two.
        const std::size_t keptFrom = std::max(a, beyond);
        if (b > keptFrom) cells += emptyCells(cellPrefix, b - keptFrom, style);
        write(s, cells);
    }

    void write(XmlSplice& s, const std::string& cells)
    {
        added += cells.size();
        // Counted over the whole document and checked before the cells go out.
        if (added > limits.addedBytes) {
            throw TableError(here() + "die Mappe würde zurückgeschrieben um mehr als " +
                             std::to_string(limits.addedBytes >> 20) + " MiB größer");
        }
        s.write(cells);
    }

    std::string emptyCells(const std::string& prefix, std::size_t count, const std::string* style) const
    {
        // An attribute of the table's namespace needs its prefix.
        if (prefix.empty()) throw TableError(here() + "die Tabelle schreibt ihre Zellen ohne Präfix");
        std::string cell = "<" + prefix + "table-cell";
        if (style) cell += " " + prefix + "style-name=\"" + xmlText(*style) + "\"";
        if (count > 1) cell += " " + prefix + "number-columns-repeated=\"" + std::to_string(count) + "\"";
        return cell + "/>";
    }

    std::string addedCells() const
    {
        if (rowPrefix.empty()) throw TableError(here() + "die Tabelle schreibt ihre Zellen ohne Präfix");
        const AddedCells cells = back.added(*row);
        const std::string& t = rowPrefix;
        // A prefix the document lacks is declared on the cell itself.
        const std::string o = officePrefix.empty() ? "o:" : officePrefix;
        const std::string x = textPrefix.empty() ? "x:" : textPrefix;
        const std::string declared = (officePrefix.empty() ? " xmlns:o=\"" + std::string(kOffice) + "\"" : "") +
                                     (textPrefix.empty() ? " xmlns:x=\"" + std::string(kText) + "\"" : "");
        std::string out;
        const auto cell = [&](std::string_view value, const char* type, bool number, const std::string& style) {
            if (value.empty()) {
                // An empty value still takes a cell, or the values after it would move one column
                // to the left.
                out += "<" + t + "table-cell/>";
                return;
            }
            // A number is written twice: as the value the spreadsheet calculates with and as the
            // paragraph's text.
            out += "<" + t + "table-cell" + declared +
                   (style.empty() ? "" : " " + t + "style-name=\"" + xmlText(style) + "\"") + " " + o +
                   "value-type=\"" + type + "\"" + (number ? " " + o + "value=\"" + std::string(value) + "\"" : "") +
                   "><" + x + "p>" + xmlText(value) + "</" + x + "p></" + t + "table-cell>";
        };
        if (cells.header) {
            for (const char* name : kAddedHeaders) cell(name, "string", false, headerStyle);
        } else {
            cell(cells.code, "string", false, "");
            cell(cells.lon, "float", true, std::string(kCoordinateStyle));
            cell(cells.lat, "float", true, std::string(kCoordinateStyle));
            cell(cells.status, "string", false, "");
        }
        return out;
    }
};

}  // namespace

void odsBack(const std::string& table, const std::string& output, const TableBack& back, const Limits& limits,
             LineWriter& out, std::vector<std::string>& /*notes*/)
{
    Archive archive(table, ".ods");
    // The table is read twice, because the place of the new columns depends on its widest row,
    // which may be the last. For a table that holds nothing widest is 0 and the new cells start at
    // column 1.
    Extent extent;
    archive.parse("content.xml", limits.entryBytes, extent);
    if (extent.widest + kAddedColumns > kMaxColumn) {
        throw TableError(table + ": die Tabelle reicht bis Spalte " + columnName(extent.widest) +
                         "; rechts davon ist kein Platz für " + std::to_string(kAddedColumns) + " Spalten mehr");
    }
    WorkbookEdit edit(table, output, limits);
    ContentEdit content(back, extent.widest + 1, limits);
    edit.stream("content.xml", content);
    edit.finish(out);
}

}  // namespace liste
