/*
 * Reads the first sheet of a workbook into a row sink. Relations lead from the archive's root to
 * the workbook part, and from there to the sheet and its shared strings. The shared strings and
 * the hyperlinks are read before the sheet, because its cells refer to both and are handed on
 * while the sheet is still being parsed. The handlers collect text between the start and end of an
 * element, since expat may deliver it in several pieces. Broken references and exceeded bounds end
 * the reading with a TableError.
 */
#include "read/xlsx_table.h"

#include <map>
#include <vector>

#include "read/encoding.h"
#include "read/sheet_rows.h"
#include "read/workbook_archive.h"
#include "read/xlsx_links.h"

namespace liste {
namespace {

constexpr std::size_t kMaxRow = 1048576;  // a spreadsheet's last row

// The relations of a part: id to target, and the target of the first
// relation of each type (by the last word of its type).
struct Relations : XmlHandler {
    std::map<std::string, std::string> targets;
    std::map<std::string, std::string> byType;
    std::vector<std::pair<std::string, std::string>> all;  // type's last word, target
    void start(std::string_view element, const char** attributes) override
    {
        if (element != "Relationship") return;
        const char* id = attribute(attributes, "Id");
        const char* target = attribute(attributes, "Target");
        const char* type = attribute(attributes, "Type");
        if (!target) return;
        if (id) targets.emplace(id, target);
        if (type) {
            const std::string_view t(type);
            // For a type without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole
            // type is taken.
            byType.emplace(std::string(t.substr(t.rfind('/') + 1)), target);
            all.emplace_back(std::string(t.substr(t.rfind('/') + 1)), target);
        }
    }
    void end(std::string_view) override {}
};

// Takes the first sheet in document order. A sheet without a relation id still sets `found` and
// leaves the id empty, so xlsxParts can tell a workbook without sheets from one whose sheet cannot
// be located.
struct Workbook : XmlHandler {
    std::string firstSheet;  // its relation id
    bool found = false;
    void start(std::string_view element, const char** attributes) override
    {
        if (element != "sheet" || found) return;
        found = true;
        if (const char* id = attribute(attributes, "id", true)) firstSheet = id;
    }
    void end(std::string_view) override {}
};

std::string folderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// A relation's target as a name in the archive: absolute from the root, or
// relative to the folder of the part that holds the relation.
std::string resolved(const std::string& folder, const std::string& target)
{
    std::vector<std::string> parts;
    // Folder "xl/worksheets/" with target "../tables/table1.xml" becomes
    // "xl/worksheets/../tables/table1.xml", and the loop reduces that to "xl/tables/table1.xml".
    std::string path = target.starts_with('/') ? target.substr(1) : folder + target;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        // The last piece has no slash after it; using the size here moves `from` past the end and
        // stops the loop.
        if (slash == std::string::npos) slash = path.size();
        const std::string piece = path.substr(from, slash - from);
        if (piece == "..") {
            // A ".." at the root is dropped, so the name cannot climb above the archive.
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        from = slash + 1;
    }
    std::string joined;
    for (const std::string& piece : parts) joined += (joined.empty() ? "" : "/") + piece;
    return joined;
}

// The texts of <si> elements; ruby text (<rPh>) is not part of what a cell shows.
struct SharedStrings : XmlHandler {
    SharedStrings(const Limits& limits, std::string part) : limits(limits), part(std::move(part)) {}
    const Limits& limits;
    std::string part;
    std::vector<std::string> texts;
    std::string current;
    int inText = 0, inRuby = 0;
    bool inItem = false;
    bool countsAsCell(std::string_view element) const override { return element == "si"; }
    void start(std::string_view element, const char**) override
    {
        if (element == "si") {
            inItem = true;
            current.clear();
        } else if (element == "rPh") {
            ++inRuby;
        } else if (element == "t") {
            ++inText;
        }
    }
    void end(std::string_view element) override
    {
        if (element == "si") {
            // Checked before the text is added, so exactly the limit is still accepted.
            if (texts.size() == limits.sharedStrings)
                throw TableError(part + ": mehr als " + std::to_string(limits.sharedStrings) + " Texte");
            // An item without text is added too: cells refer to these texts by position, and a gap
            // would shift the later ones. Escapes are decoded only here, because one may arrive
            // split over two pieces.
            texts.push_back(unescapedCellText(current));
            inItem = false;
        } else if (element == "rPh") {
            --inRuby;
        } else if (element == "t") {
            --inText;
        }
    }
    void text(std::string_view bytes) override
    {
        // Several <t> elements in one item, as in formatted text, are joined into one string.
        if (inItem && inText > 0 && inRuby == 0 && !appendBounded(current, bytes, limits))
            fieldTooLong(part + ": ", limits);
    }
};

// Turns the sheet's XML into rows as it is parsed, holding just the current cell's text here. The
// limits, shared texts and links are kept by reference and must outlive the parse.
struct Sheet : XmlHandler {
    Sheet(const Limits& limits, const std::vector<std::string>& shared, const LinkedCells& links, RowSink& sink)
        : limits(limits), shared(shared), links(links), rows(limits, sink)
    {
    }
    const Limits& limits;
    const std::vector<std::string>& shared;
    const LinkedCells& links;
    bool countsAsCell(std::string_view element) const override { return element == "c"; }
    SheetRows rows;

    bool inRow = false, inCell = false;
    std::size_t column = 0;  // of the cell last read, from 1
    std::string type, value, inlineText;
    // text() is not told which element it is in, so these counters tell it where the bytes belong.
    int inValue = 0, inInline = 0, inInlineText = 0, inRuby = 0;

    std::string here() const { return rows.here(); }

    void start(std::string_view element, const char** attributes) override
    {
        if (element == "row") {
            const char* r = attribute(attributes, "r");
            std::size_t number = 0;
            if (r) {
                // Stops once the number has passed the last row, which keeps a long run of digits
                // from overflowing.
                for (const char* p = r; *p >= '0' && *p <= '9' && number <= kMaxRow; ++p)
                    number = number * 10 + (*p - '0');
            }
            // A row number that is missing, zero or too large falls back to the one after the
            // current row.
            rows.startRow(number >= 1 && number <= kMaxRow ? number : rows.number() + 1);
            column = 0;
            inRow = true;
        } else if (element == "c" && inRow) {
            const char* r = attribute(attributes, "r");
            const std::size_t given = r ? columnOfReference(r) : 0;
            // A cell without a usable reference stands right of the one before it: after C5 it
            // gets column 4. The row start resets this to 0, so the first such cell gets column 1.
            column = given ? given : column + 1;
            if (column > limits.columns)
                throw TableError(here() + "mehr als " + std::to_string(limits.columns) + " Spalten");
            const char* t = attribute(attributes, "t");
            // The format treats a cell without a type as a number.
            type = t ? t : "n";
            value.clear();
            inlineText.clear();
            inCell = true;
        } else if (inCell && element == "v") {
            ++inValue;
        } else if (inCell && element == "is") {
            ++inInline;
        } else if (inInline && element == "rPh") {
            ++inRuby;
        } else if (inInline && element == "t") {
            ++inInlineText;
        }
    }

    void end(std::string_view element) override
    {
        if (element == "row" && inRow) {
            inRow = false;
            rows.finish();
        } else if (element == "c" && inCell) {
            inCell = false;
            // A date is a number too: it goes back as the serial it is stored as.
            rows.put(column, cellText(), 1, links.at(rows.number(), column), true, type == "n" && !value.empty());
        } else if (element == "v" && inValue) {
            --inValue;
        } else if (element == "is" && inInline) {
            --inInline;
        } else if (element == "rPh" && inRuby) {
            --inRuby;
        } else if (element == "t" && inInlineText) {
            --inInlineText;
        }
    }

    void text(std::string_view bytes) override
    {
        if (inValue && !appendBounded(value, bytes, limits)) fieldTooLong(here(), limits);
        // Kept apart from `value`, because a cell's type, not the order of its elements, decides
        // which of the two is shown.
        if (inInlineText && !inRuby && !appendBounded(inlineText, bytes, limits)) fieldTooLong(here(), limits);
    }

    std::string cellText() const
    {
        // Comes before the test for an empty value, since an inline text leaves `value` empty.
        if (type == "inlineStr") return unescapedCellText(inlineText);
        // A cell without a value is empty, whatever its type.
        if (value.empty()) return value;
        if (type == "s") {
            std::size_t index = 0;
            bool digits = true;
            for (const char c : value) {
                // The index is compared before it grows, so it cannot overflow. With 12 texts,
                // "130" goes to 1, then 13, and the last digit fails the test because 13 is above
                // 12.
                digits = digits && c >= '0' && c <= '9' && index <= shared.size();
                if (digits) index = index * 10 + static_cast<std::size_t>(c - '0');
            }
            if (!digits || index >= shared.size())
                throw TableError(here() + "eine Zelle verweist auf einen Text, den die Mappe nicht hat");
            // Already unescaped when the shared strings were read; decoding it again could change
            // text that merely looks like an escape.
            return shared[index];
        }
        if (type == "b") return value == "1" ? "WAHR" : "FALSCH";
        if (type == "str") return unescapedCellText(value);
        // Numbers and the remaining types, such as error values, go out as stored.
        return value;
    }
};

}  // namespace

std::size_t columnOfReference(std::string_view reference)
{
    // Reads the leading letters as a number in base 26 with digits 1 to 26, in either case: "ab12"
    // gives 1, then 1 * 26 + 2 = 28. A reference that starts with no letter gives 0, and so does
    // one with more than three.
    std::size_t column = 0;
    std::size_t letters = 0;
    for (const char c : reference) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z') break;
        if (++letters > 3) return 0;
        column = column * 26 + static_cast<std::size_t>(upper - 'A' + 1);
    }
    return column;
}

std::string unescapedCellText(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned code = 0;
        // An escape is seven characters long: "_x", four hex digits and "_". The length is tested
        // first, so the later indexes stay inside the text.
        bool escape = i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_';
        for (std::size_t k = 2; escape && k < 6; ++k) {
            const char c = text[i + k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            // A character that is no hex digit ends the loop, and the code spoiled by -1 is then
            // not used.
            escape = digit >= 0;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        // A surrogate stands for no character of its own; that escape stays as written.
        if (!escape || (code >= 0xD800 && code <= 0xDFFF)) {
            // Copies just this one character; the scan goes on with the next, where a real escape
            // may begin.
            out += text[i];
            continue;
        }
        appendUtf8(out, code);
        // With the loop's own step this skips the seven characters. The closing "_" is consumed
        // and cannot open another escape: "_x005F_x000D_" becomes the literal text "_x000D_".
        i += 6;
    }
    return out;
}

XlsxParts xlsxParts(Archive& archive, const Limits& limits)
{
    const std::string& name = archive.name();
    XlsxParts parts;
    // The usual place, kept when the root relations are absent or name no office document.
    parts.workbook = "xl/workbook.xml";
    if (archive.has("_rels/.rels")) {
        Relations root;
        archive.parse("_rels/.rels", limits.smallEntryBytes, root);
        // Root targets are resolved against an empty folder, as the archive's root has no name.
        if (const auto it = root.byType.find("officeDocument"); it != root.byType.end())
            parts.workbook = resolved("", it->second);
    }
    Workbook sheets;
    archive.parse(parts.workbook, limits.smallEntryBytes, sheets);
    if (!sheets.found) throw TableError(name + " hat kein Tabellenblatt");
    Relations relations;
    archive.parse(relationsOf(parts.workbook), limits.smallEntryBytes, relations);
    // The workbook gives only an id for its sheet; the name of the part stands in the workbook's
    // own relations.
    const auto sheet = relations.targets.find(sheets.firstSheet);
    if (sheet == relations.targets.end())
        throw TableError(name + ": das erste Tabellenblatt fehlt in " + relationsOf(parts.workbook));
    const std::string folder = folderOf(parts.workbook);
    parts.sheet = resolved(folder, sheet->second);
    // Shared strings and styles are optional: without a relation their names stay empty, which
    // callers must check before parsing.
    if (const auto it = relations.byType.find("sharedStrings"); it != relations.byType.end())
        parts.sharedStrings = resolved(folder, it->second);
    if (const auto it = relations.byType.find("styles"); it != relations.byType.end())
        parts.styles = resolved(folder, it->second);
    return parts;
}

std::vector<std::string> relatedParts(Archive& archive, const std::string& part, std::string_view type,
                                      const Limits& limits)
{
    std::vector<std::string> found;
    if (!archive.has(relationsOf(part))) return found;
    Relations relations;
    archive.parse(relationsOf(part), limits.smallEntryBytes, relations);
    // Keeps the order of the relations and their duplicates, which the map by type would drop.
    for (const auto& [kind, target] : relations.all)
        if (kind == type) found.push_back(resolved(folderOf(part), target));
    return found;
}

void readXlsx(Archive& archive, const Limits& limits, RowSink& sink)
{
    const XlsxParts parts = xlsxParts(archive, limits);
    SharedStrings shared(limits, archive.name() + ": sharedStrings");
    // Without shared strings the list stays empty, and a cell that refers to one is refused in
    // cellText.
    if (!parts.sharedStrings.empty()) archive.parse(parts.sharedStrings, limits.entryBytes, shared);

    const LinkedCells links(archive, parts.sheet, limits);
    TableInfo info;
    info.kind = TableKind::Xlsx;
    // Comes after the shared strings and links, so a failure there is raised before the sink has
    // been told of a table.
    sink.begin(info);
    Sheet rows(limits, shared.texts, links, sink);
    archive.parse(parts.sheet, limits.entryBytes, rows);
}

std::string relationsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    // A part at the root has no folder: "a.xml" gives "_rels/a.xml.rels".
    return folderOf(part) + "_rels/" + (slash == std::string::npos ? part : part.substr(slash + 1)) + ".rels";
}

}  // namespace liste
