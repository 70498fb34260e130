// An .xlsx workbook back with the added cells in its first sheet. The sheet
// gains them at the end of each row they belong to, after the widest row
// and any table object; styles.xml gains a number format for the
// coordinates. Every other part is copied as it is.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "common/spreadsheet_limits.h"
#include "read/workbook_archive.h"
#include "read/xlsx_parts.h"
#include "read/xlsx_table.h"
#include "write/workbook_edit.h"

namespace liste {
namespace {

constexpr std::size_t kMaxColumn = tools::kSheetColumns;
constexpr std::size_t kMaxRow = tools::kSheetRows;
// The coordinates with at least the two decimals of LOKATOR.PLZ, more for a
// place between two codes.
constexpr const char* kCoordinateFormat = "0.00##";

// The rows and columns a range covers ("B2:D9"; "B2" alone covers one cell).
struct Range {
    // Counted from 1, both ends included; 0 stands for a part the reference does not name, which
    // rangeOf then widens to the whole sheet.
    std::size_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
};

// The digits from the first one on: "B12" gives 12, "B" gives 0. Reading stops once the number is
// beyond kMaxRow, so a long run of digits cannot overflow; the result is then merely too large.
std::size_t rowOfReference(std::string_view reference)
{
    std::size_t row = 0;
    // Without a digit the search gives npos, and substr would throw for it; clamped to the size it
    // yields an empty text.
    for (const char c : reference.substr(std::min(reference.find_first_of("0123456789"), reference.size()))) {
        if (c < '0' || c > '9' || row > kMaxRow) break;
        row = row * 10 + static_cast<std::size_t>(c - '0');
    }
    return row;
}

Range rangeOf(std::string_view ref)
{
    const std::size_t colon = ref.find(':');
    std::string_view from = ref.substr(0, colon), to = colon == std::string_view::npos ? from : ref.substr(colon + 1);
    // The $ of absolute references is dropped, so "$B$2:$D$9" is read like "B2:D9" and gives the
    // columns 2 to 4 and the rows 2 to 9.
    const auto bare = [](std::string_view r) {
        std::string text;
        for (const char c : r)
            if (c != '$') text += c;
        return text;
    };
    const std::string a = bare(from), b = bare(to);
    Range range{columnOfReference(a), columnOfReference(b), rowOfReference(a), rowOfReference(b)};
    if (range.firstColumn == 0) range = {1, kMaxColumn, range.firstRow, range.lastRow};  // whole rows: "2:5"
    if (range.firstRow == 0) range = {range.firstColumn, range.lastColumn, 1, kMaxRow};  // whole columns: "A:C"
    return range;
}

// The right-most column of a reference or of the ranges of a list
// ("A1:D9 F2" gives 6); 0 for none.
std::size_t lastColumnOf(std::string_view references)
{
    std::size_t last = 0;
    while (!references.empty()) {
        const std::size_t blank = references.find(' ');
        std::string_view piece = references.substr(0, blank);
        references = blank == std::string_view::npos ? std::string_view() : references.substr(blank + 1);
        // Only the end of a range is looked at, so ranges are taken to be written from left to
        // right.
        if (const std::size_t colon = piece.find(':'); colon != std::string_view::npos) piece.remove_prefix(colon + 1);
        piece.remove_prefix(std::min(piece.find_first_not_of('$'), piece.size()));
        last = std::max(last, columnOfReference(piece));
    }
    return last;
}

struct TableObject : XmlHandler {
    std::string name, ref;
    bool seen = false;
    void start(std::string_view element, const char** attributes) override
    {
        // The first table element decides; any later one of that name is ignored.
        if (element != "table" || seen) return;
        seen = true;
        const char* display = attribute(attributes, "displayName");
        const char* plain = attribute(attributes, "name");
        name = display ? display : plain ? plain : "";
        if (const char* r = attribute(attributes, "ref")) ref = r;
    }
    void end(std::string_view) override {}
};

// Where styles.xml keeps its number formats and cell formats.
struct StylesScan : XmlEdit {
    // The places below are byte offsets in the part as it was scanned, so they fit only that same,
    // unchanged text. An unset one means that the element, or its separate end tag, was not met.
    int depth = 0;
    std::string prefix;
    std::uint64_t rootEnd = 0;
    std::optional<std::uint64_t> numFmtsStart, numFmtsEnd, cellXfsStart, cellXfsEnd;
    std::string numFmtsTag, cellXfsTag;
    bool numFmtsEmpty = false, inNumFmts = false, inCellXfs = false, cellStyles = false;
    // Starting from 163 makes the next free id 164 when the workbook has no formats of its own.
    std::size_t highestFormat = 163, numberFormats = 0,
                formats = 0;  // the ids of a workbook's own formats begin at 164

    void start(XmlSplice& s, std::string_view element, const char** attributes) override
    {
        const std::uint64_t at = s.eventStart();
        const std::string_view tag = s.held(at, at + s.eventLength());
        // The root is at depth 1, its sections at 2, their entries at 3. Together with the in...
        // flags this keeps the xf elements of cellStyleXfs out of the count that becomes the new
        // format's index.
        if (++depth == 1) {
            prefix = prefixOf(tag);
            rootEnd = at + tag.size();
        } else if (depth == 2 && element == "numFmts") {
            numFmtsStart = at;
            numFmtsTag = tag;
            numFmtsEmpty = tag.ends_with("/>");
            inNumFmts = true;
        } else if (depth == 2 && element == "cellXfs") {
            cellXfsStart = at;
            cellXfsTag = tag;
            // An empty <cellXfs/> gets no end offset, and withCoordinateFormat then gives up on
            // the part.
            inCellXfs = !tag.ends_with("/>");
        } else if (depth == 2 && element == "cellStyleXfs") {
            cellStyles = true;
        } else if (depth == 3 && inNumFmts && element == "numFmt") {
            ++numberFormats;
            if (const char* id = attribute(attributes, "numFmtId"))
                highestFormat = std::max<std::size_t>(highestFormat, std::strtoul(id, nullptr, 10));
        } else if (depth == 3 && inCellXfs && element == "xf") {
            ++formats;
        }
        // The copy itself is thrown away by the caller; copying lets the splice release its held
        // bytes. The tags needed later were therefore stored as strings above.
        s.copyTo(at);
    }
    void end(XmlSplice& s, std::string_view element) override
    {
        // The depth is compared before it is lowered, so this matches the end of a section
        // directly below the root.
        if (depth-- == 2) {
            if (element == "numFmts" && inNumFmts) {
                // <numFmts/> has no end tag to insert before; the unset end makes
                // withCoordinateFormat replace the whole tag instead.
                if (!numFmtsEmpty) numFmtsEnd = s.eventStart();
                inNumFmts = false;
            } else if (element == "cellXfs" && inCellXfs) {
                cellXfsEnd = s.eventStart();
                inCellXfs = false;
            }
        }
    }
};

struct StyledBytes {
    std::string bytes;
    std::size_t format;  // the index of the coordinates' cell format
};

// A tag without a count stays as it is, whereas withAttribute alone would add one.
std::string countedUp(std::string_view tag, std::size_t count)
{
    const std::string text = std::to_string(count);
    return tag.find("count=") == std::string_view::npos ? std::string(tag) : withAttribute(tag, "count", &text);
}

// styles.xml with a cell format for the coordinates; none when it has no
// cell formats to add to.
std::optional<StyledBytes> withCoordinateFormat(const std::string& styles, const std::string& part)
{
    StylesScan scan;
    {
        XmlSplice splice(scan, part);
        std::string copy;
        splice.feed(styles, true, copy);
    }
    if (!scan.cellXfsStart || !scan.cellXfsEnd) return std::nullopt;
    const std::string& p = scan.prefix;
    // One above the highest id found, not the number of formats, as ids may have gaps: 164 and 170
    // give 171.
    const std::string id = std::to_string(scan.highestFormat + 1);
    const std::string format =
        "<" + p + "numFmt numFmtId=\"" + id + "\" formatCode=\"" + std::string(kCoordinateFormat) + "\"/>";
    // xfId points into cellStyleXfs, so it is written only when the part has that section.
    const std::string xf = "<" + p + "xf numFmtId=\"" + id + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\"" +
                           (scan.cellStyles ? " xfId=\"0\"" : "") + " applyNumberFormat=\"1\"/>";

    // The changes from the back, so that each place stays where the scan found it.
    std::string out = styles;
    // This relies on numFmts standing before cellXfs, as the schema orders them. Within each
    // section the end is changed before the start tag, since a longer count ("9" to "10") would
    // shift what follows.
    out.insert(*scan.cellXfsEnd, xf);
    out.replace(*scan.cellXfsStart, scan.cellXfsTag.size(), countedUp(scan.cellXfsTag, scan.formats + 1));
    if (scan.numFmtsEnd) {
        out.insert(*scan.numFmtsEnd, format);
        out.replace(*scan.numFmtsStart, scan.numFmtsTag.size(), countedUp(scan.numFmtsTag, scan.numberFormats + 1));
    } else if (scan.numFmtsStart) {
        // The self-closed tag becomes an opening and a closing one around the new format.
        out.replace(*scan.numFmtsStart, scan.numFmtsTag.size(),
                    "<" + p + "numFmts count=\"1\">" + format + "</" + p + "numFmts>");
    } else {
        // numFmts has to be the first child of the root, hence the place right behind the root's
        // start tag.
        out.insert(scan.rootEnd, "<" + p + "numFmts count=\"1\">" + format + "</" + p + "numFmts>");
    }
    // The new format was appended and indexes count from 0, so the old count is its index: after
    // five formats, 0 to 4, it is 5.
    return StyledBytes{std::move(out), scan.formats};
}

// The sheet with the added cells: each row of the table gets them after
// its last cell, the dimension reaches them.
struct SheetEdit : XmlEdit {
    SheetEdit(const TableBack& rows, std::size_t firstAdded, std::string style, const Limits& bounds,
              std::vector<std::string>& said)
        : back(rows), first(firstAdded), coordinateStyle(std::move(style)), limits(bounds), notes(said)
    {
    }
    // back, limits and notes are references: they must outlive the edit, which is used until
    // WorkbookEdit::finish().
    const TableBack& back;
    std::size_t first;  // the column of the first added cell
    std::string coordinateStyle;
    const Limits& limits;
    std::vector<std::string>& notes;
    // The bytes added so far over the whole sheet, held against limits.addedBytes.
    std::uint64_t added = 0;

    std::size_t rowNumber = 0, column = 0;
    // Null while the current row gains no cells; such a row passes through unchanged.
    const BackRow* row = nullptr;
    bool inRow = false, inCell = false, cellValue = false;
    // Offsets in the part. lastCellEnd is 0 as long as the row has shown no cell, which no real
    // cell end can be.
    std::uint64_t cellTagEnd = 0, lastCellEnd = 0;
    std::string prefix, cellStyle, headerStyle;

    void start(XmlSplice& s, std::string_view element, const char** attributes) override
    {
        const std::uint64_t at = s.eventStart();
        // The new tag is written before skipTo, because the old one is a view of bytes the splice
        // still holds. A dimension without ref is written back as it was.
        if (element == "dimension" && !inRow) {
            s.copyTo(at);
            const std::string_view tag = s.held(at, at + s.eventLength());
            const char* ref = attribute(attributes, "ref");
            const std::string reach = ref ? reaching(ref) : std::string();
            s.write(ref ? withAttribute(tag, "ref", &reach) : std::string(tag));
            s.skipTo(at + tag.size());
        } else if (element == "row") {
            s.copyTo(at);
            const char* r = attribute(attributes, "r");
            std::size_t number = 0;
            for (const char* p = r; p && *p >= '0' && *p <= '9' && number <= kMaxRow; ++p)
                number = number * 10 + static_cast<std::size_t>(*p - '0');
            // A row without a usable number follows the one before it: after row 7 it is row 8.
            // The same goes for 0 and for numbers beyond kMaxRow.
            rowNumber = number >= 1 && number <= kMaxRow ? number : rowNumber + 1;
            const std::string_view tag = s.held(at, at + s.eventLength());
            prefix = prefixOf(tag);
            row = back.at(rowNumber);
            // The columns the row says it spans reach the new cells too.
            const char* spans = attribute(attributes, "spans");
            if (row && spans) {
                const std::string_view given(spans);
                // The first column is kept and the last one replaced: with first at 7 and four
                // added columns, "1:6" becomes "1:10". A list of several spans shrinks to one that
                // covers them.
                const std::string reach =
                    std::string(given.substr(0, given.find(':'))) + ":" + std::to_string(first + kAddedColumns - 1);
                s.write(withAttribute(tag, "spans", &reach));
                s.skipTo(at + tag.size());
            }
            inRow = true;
            column = 0;
            // Reset for each row, or a row without cells would take the place of an earlier row's
            // last cell.
            lastCellEnd = 0;
            headerStyle.clear();
        } else if (element == "c" && inRow) {
            const char* r = attribute(attributes, "r");
            const std::size_t given = r ? columnOfReference(r) : 0;
            column = given ? given : column + 1;
            const char* style = attribute(attributes, "s");
            cellStyle = style ? style : "";
            // Needed for a cell written as <c/>, whose end event has no bytes to tell where the
            // cell stops.
            cellTagEnd = at + s.eventLength();
            cellValue = false;
            inCell = true;
        } else if (inCell && (element == "v" || element == "is" || element == "f")) {
            // A cell that carries nothing but a style has none of these children and so does not
            // count as having a value.
            cellValue = true;
            const char* type = attribute(attributes, "t");
            const char* ref = attribute(attributes, "ref");
            // Shared formulas have a ref too, but only an array formula is reported.
            if (element == "f" && type && ref && std::string_view(type) == "array")
                overlapping("Die Matrixformel über", ref);
        } else if (!inRow) {
            // Outside rows the bytes are settled at once. Inside a row they stay held, because the
            // place to insert, behind the last cell, is known only when the row ends.
            s.copyTo(at);
            const char* ref = attribute(attributes, "ref");
            if (ref && element == "mergeCell") overlapping("Der verbundene Bereich", ref);
            if (ref && element == "hyperlink") overlapping("Der Link über", ref);
        }
    }

    // What covers the place of the new cells in a row that gains them cannot
    // be kept apart from them: the report names it.
    void overlapping(const std::string& what, std::string_view ref)
    {
        const std::size_t last = first + kAddedColumns - 1;
        const Range range = rangeOf(ref);
        // With new columns G:J, a merge over A1:H2 is reported if row 1 or 2 gains cells; A1:F2
        // ends before them and is not.
        if (range.lastColumn < first || range.firstColumn > last || !back.anyIn(range.firstRow, range.lastRow)) return;
        notes.push_back(what + " " + std::string(ref) + " reicht in die neuen Spalten " + columnName(first) + ":" +
                        columnName(last) + " und gilt dort auch für sie.");
    }

    void end(XmlSplice& s, std::string_view element) override
    {
        if (element == "c" && inCell) {
            inCell = false;
            const std::size_t length = s.eventLength();
            lastCellEnd = length ? s.eventStart() + length : cellTagEnd;
            // Overwritten by each cell with a value, so the last of them sets the look of the new
            // headers; styled blank cells to its right have no say.
            if (cellValue && row && row->status == 0) headerStyle = cellStyle;
        } else if (element == "row" && inRow) {
            inRow = false;
            if (!row) return;
            // <row/> has neither a cell nor an end tag, so there is no place to insert;
            // <row></row> does have one, before its end tag.
            if (!lastCellEnd && s.eventLength() == 0)
                throw TableError(s.part() + ": Zeile " + std::to_string(rowNumber) + " hat keine Zellen");
            // The cells go directly behind the last cell and not before </row>, since a row may
            // carry an extension list that has to follow its cells.
            s.copyTo(lastCellEnd ? lastCellEnd : s.eventStart());
            const std::string cells = addedCells(*row);
            added += cells.size();
            // Checked before the cells are written, so the row that would cross the limit stops
            // the run. The shift by 20 turns bytes into MiB for the message.
            if (added > limits.addedBytes) {
                throw TableError("Zeile " + std::to_string(rowNumber) +
                                 ": die Mappe würde zurückgeschrieben um mehr als " +
                                 std::to_string(limits.addedBytes >> 20) + " MiB größer");
            }
            s.write(cells);
        }
    }

    // The dimension's range, wide enough for the added columns.
    std::string reaching(std::string_view ref) const
    {
        const std::size_t colon = ref.find(':');
        const std::string_view last = colon == std::string_view::npos ? ref : ref.substr(colon + 1);
        const std::size_t digits = std::min(last.find_first_of("0123456789"), last.size());
        // A range that already reaches the last new column stays as it is. Otherwise, with J as
        // that column, "A1:E20" becomes "A1:J20" and a single "A1" becomes "A1:J1".
        if (columnOfReference(last) >= first + kAddedColumns - 1) return std::string(ref);
        const std::string_view from = colon == std::string_view::npos ? ref : ref.substr(0, colon);
        return std::string(from) + ":" + columnName(first + kAddedColumns - 1) + std::string(last.substr(digits));
    }

    std::string addedCells(const BackRow& at) const
    {
        const AddedCells cells = back.added(at);
        const std::string number = std::to_string(rowNumber);
        const std::string& p = prefix;
        std::string out;
        std::size_t col = first;
        // Takes col by reference, so it has to be called before the column is counted on. Style 0
        // is the default and is left out.
        const auto opening = [&](const std::string& style) {
            return "<" + p + "c r=\"" + columnName(col) + number + "\"" +
                   (style.empty() || style == "0" ? "" : " s=\"" + style + "\"");
        };
        // The text is stored in the cell itself, which spares an edit of the shared strings. An
        // empty value writes no cell but still uses up its column, so the values after it keep
        // their places.
        const auto text = [&](std::string_view value, const std::string& style) {
            if (!value.empty()) {
                out += opening(style) + " t=\"inlineStr\"><" + p + "is><" + p + "t>" + xmlText(value) + "</" + p +
                       "t></" + p + "is></" + p + "c>";
            }
            ++col;
        };
        // The value goes into the XML as it stands, without escaping, so it must already be a
        // plain number with a decimal point.
        const auto numeric = [&](std::string_view value) {
            if (!value.empty())
                out += opening(coordinateStyle) + "><" + p + "v>" + std::string(value) + "</" + p + "v></" + p + "c>";
            ++col;
        };
        if (cells.header) {
            for (const char* name : kAddedHeaders) text(name, headerStyle);
        } else {
            // The code is written as text so that leading zeros, as in "01067", survive.
            text(cells.code, "");
            numeric(cells.lon);
            numeric(cells.lat);
            text(cells.status, "");
        }
        return out;
    }
};

}  // namespace

void xlsxBack(const std::string& table, const std::string& output, const TableBack& back, const Limits& limits,
              LineWriter& out, std::vector<std::string>& notes)
{
    Archive archive(table, ".xlsx");
    const XlsxParts parts = xlsxParts(archive, limits);
    // The new columns go beside the widest row; ranges that reach further
    // are named once the sheet has been through (SheetEdit::overlapping).
    std::size_t widest = back.widest();
    std::vector<TableObject> tables;
    for (const std::string& part : relatedParts(archive, parts.sheet, "table", limits)) {
        // A relation may name a part the archive does not have; it is passed over.
        if (!archive.has(part)) continue;
        archive.parse(part, limits.smallEntryBytes, tables.emplace_back());
        // A table object can reach beyond the filled cells: with cells up to column 6 and an
        // object over A1:H20, the new ones start at column 9.
        widest = std::max(widest, lastColumnOf(tables.back().ref));
    }
    // The added columns may end exactly at the last column of the sheet.
    if (widest + kAddedColumns > kMaxColumn) {
        throw TableError(table + ": das Blatt reicht bis Spalte " + columnName(widest) +
                         "; rechts davon ist kein Platz für " + std::to_string(kAddedColumns) + " Spalten mehr");
    }
    const std::size_t first = widest + 1;
    for (const TableObject& object : tables) {
        notes.push_back("Das Tabellenobjekt „" + object.name + "“ (" + object.ref +
                        ") umfasst die neuen Spalten nicht; sie stehen rechts daneben, ab Spalte " + columnName(first) +
                        ".");
    }

    WorkbookEdit edit(table, output, limits);
    // Stays empty when there are no usable styles; the coordinates are then written without a
    // style of their own.
    std::string coordinateStyle;
    if (!parts.styles.empty() && archive.has(parts.styles)) {
        std::string styles;
        // Read whole rather than streamed, because withCoordinateFormat edits by offsets found in
        // a first pass.
        archive.stream(parts.styles, limits.entryBytes, [&](std::string_view bytes, bool) { styles += bytes; });
        if (auto styled = withCoordinateFormat(styles, table + ": " + parts.styles)) {
            coordinateStyle = std::to_string(styled->format);
            edit.replace(parts.styles, std::move(styled->bytes));
        }
    }
    // Passed on by reference, so it has to stay alive until finish() has returned.
    SheetEdit sheet(back, first, coordinateStyle, limits, notes);
    edit.stream(parts.sheet, sheet);
    edit.finish(out);
}

}  // namespace liste
