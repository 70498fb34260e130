/*
 * Maps the cells of a sheet to the targets of its external hyperlinks in two passes. The sheet's
 * relations first give a target for each relation id, then the sheet's hyperlink elements tie cell
 * ranges to those ids. The cells hold pointers into the map of targets, so that map is filled
 * before the second pass and keeps its entries afterwards. Lookups by row and column then only
 * read.
 */
#include "read/xlsx_links.h"

#include <utility>

#include "read/xlsx_table.h"

namespace liste {
namespace {

constexpr std::uint64_t kMaxRow = 1048576;

// Packs a cell into one number: the column takes the low 16 bits, and three letters reach 18278 at
// most, so it cannot spill into the row. B7 becomes 7 * 65536 + 2 = 458754.
std::uint64_t key(std::uint64_t row, std::uint64_t column) { return row << 16 | column; }

// Row and column of "B7" (7, 2); none for anything else.
bool cellOf(std::string_view reference, std::uint64_t& row, std::uint64_t& column)
{
    column = columnOfReference(reference);
    std::size_t at = 0;
    while (at < reference.size() && !(reference[at] >= '0' && reference[at] <= '9')) ++at;
    if (column == 0 || at == reference.size()) return false;
    row = 0;
    for (; at < reference.size(); ++at) {
        // The bound is tested before the multiplication, so a long run of digits ends here instead
        // of overflowing.
        if (reference[at] < '0' || reference[at] > '9' || row > kMaxRow) return false;
        row = row * 10 + static_cast<std::uint64_t>(reference[at] - '0');
    }
    return row >= 1 && row <= kMaxRow;
}

struct LinkRelations : XmlHandler {
    std::map<std::string, std::string>& targets;
    explicit LinkRelations(std::map<std::string, std::string>& targets) : targets(targets) {}
    void start(std::string_view element, const char** attributes) override
    {
        if (element != "Relationship") return;
        const char* id = attribute(attributes, "Id");
        const char* target = attribute(attributes, "Target");
        const char* type = attribute(attributes, "Type");
        const char* mode = attribute(attributes, "TargetMode");
        // Relations to parts inside the archive lack the external mode and are left out; of two
        // relations with the same id the first stays.
        if (id && target && type && mode && std::string_view(mode) == "External" &&
            std::string_view(type).ends_with("/hyperlink"))
            targets.emplace(id, target);
    }
    void end(std::string_view) override {}
};

struct Hyperlinks : XmlHandler {
    Hyperlinks(LinkedCells& cells, const std::map<std::string, std::string>& targets, const Limits& limits,
               std::string part)
        : cells(cells), targets(targets), limits(limits), part(std::move(part))
    {
    }
    LinkedCells& cells;
    const std::map<std::string, std::string>& targets;
    const Limits& limits;
    std::string part;
    void start(std::string_view element, const char** attributes) override
    {
        if (element != "hyperlink") return;
        const char* reference = attribute(attributes, "ref");
        const char* id = attribute(attributes, "id", true);
        if (!reference || !id) return;
        // An id without an external target is passed over, and so is a reference that add()
        // refuses: a bad link does not stop the reading.
        if (const auto target = targets.find(id); target != targets.end())
            cells.add(reference, target->second, limits, part);
    }
    void end(std::string_view) override {}
};

}  // namespace

LinkedCells::LinkedCells(Archive& archive, const std::string& sheet, const Limits& limits)
{
    const std::string relations = relationsOf(sheet);
    if (!archive.has(relations)) return;
    LinkRelations found(targets_);
    archive.parse(relations, limits.smallEntryBytes, found);
    if (targets_.empty()) return;
    Hyperlinks links(*this, targets_, limits, archive.name() + ": " + sheet);
    archive.parse(sheet, limits.entryBytes, links);
}

bool LinkedCells::add(std::string_view reference, const std::string& target, const Limits& limits,
                      const std::string& part)
{
    const std::size_t colon = reference.find(':');
    std::uint64_t top = 0, left = 0, bottom = 0, right = 0;
    if (!cellOf(reference.substr(0, colon), top, left)) return false;
    if (colon == std::string_view::npos) {
        bottom = top, right = left;
    } else if (!cellOf(reference.substr(colon + 1), bottom, right)) {
        return false;
    }
    // A range may name its corners in either order: "B3:A1" covers the same cells as "A1:B3".
    if (bottom < top) std::swap(top, bottom);
    if (right < left) std::swap(left, right);
    // Counted as given, overlaps too: the work is the cells named, not the cells found.
    covered_ += (bottom - top + 1) * (right - left + 1);
    // A1:B3 adds 3 * 2 = 6. The sum is checked before the loop, so a huge range is refused before
    // it fills memory.
    if (covered_ > limits.linkedCells)
        throw TableError(part + ": Links auf mehr als " + std::to_string(limits.linkedCells) + " Zellen");
    // Stores the address of the target, not a copy: the string passed in must outlive this object.
    for (std::uint64_t row = top; row <= bottom; ++row)
        for (std::uint64_t column = left; column <= right; ++column) cells_.emplace(key(row, column), &target);
    return true;
}

const std::string* LinkedCells::at(std::size_t row, std::size_t column) const
{
    if (cells_.empty()) return nullptr;
    const auto found = cells_.find(key(row, column));
    return found == cells_.end() ? nullptr : found->second;
}

}  // namespace liste
