/*
 * Compares two postal-code tables and puts the result into words. Both tables are parsed into maps
 * sorted by code, so the lists of new, moved and vanished codes come out ascending without a sort.
 * The text step then looks up a place name for each listed code and returns finished lines in code
 * page 437.
 */
#include "table_changes.h"

#include <map>

#include "builder/corrections.h"
#include "lookup/postal_table.h"
#include "platform/cp437.h"
#include "platform/line_ends.h"

namespace daten {
namespace {

using Table = std::map<std::string, lokator::Coordinates, std::less<>>;

// The first five characters of a line are its key. When a code occurs twice, emplace keeps the
// coordinates of the first line.
Table readTable(std::string_view bytes, const std::string& place)
{
    Table table;
    for (const std::string_view line : lokator::splitLines(bytes))
        if (!line.empty()) table.emplace(std::string(line.substr(0, 5)), lokator::tableLineCoordinates(line, place));
    return table;
}

std::string codeWithName(const std::string& code, const lokator::PlaceNames& names)
{
    const auto& of = names.of(code);
    return "  " + code + (of.empty() ? "" : " " + lokator::utf8ToCp437(of.front()));
}

void listCodes(std::vector<std::string>& lines, const std::string& title, const std::vector<std::string>& codes,
               const lokator::PlaceNames& names)
{
    lines.push_back(title + ": " + std::to_string(codes.size()));
    for (const auto& code : codes) lines.push_back(codeWithName(code, names));
}

}  // namespace

TableChanges compareTables(std::string_view oldTable, std::string_view newTable)
{
    const Table before = readTable(oldTable, "LOKATOR.PLZ");
    const Table after = readTable(newTable, "LOKATOR.PLZ (neu)");
    TableChanges changes;
    for (const auto& [code, at] : after) {
        const auto old = before.find(code);
        // A new code has no old centre to measure from, so it cannot count as moved too. With an
        // empty old table every code ends here.
        if (old == before.end()) {
            changes.added.push_back(code);
            continue;
        }
        const double km = lokator::kilometresBetween(old->second.lon, old->second.lat, at.lon, at.lat);
        if (km > lokator::kMovedKilometres) changes.moved.push_back({code, km});
    }
    // A second pass the other way round, since the first meets only codes that still exist.
    for (const auto& [code, at] : before)
        if (after.find(code) == after.end()) changes.gone.push_back(code);
    return changes;
}

std::vector<std::string> describeChanges(const TableChanges& changes, const lokator::PlaceNames& oldNames,
                                         const lokator::PlaceNames& newNames)
{
    std::vector<std::string> lines;
    listCodes(lines, "Neue PLZ", changes.added, newNames);
    // Vanished codes take their names from the old table, the other two lists from the new one.
    listCodes(lines, "Weggefallene PLZ", changes.gone, oldNames);
    // The cast gives a whole number; std::to_string of a double would print six decimals.
    lines.push_back("Um mehr als " + std::to_string(static_cast<int>(lokator::kMovedKilometres)) +
                    " km verschobene PLZ: " + std::to_string(changes.moved.size()));
    for (const auto& moved : changes.moved)
        lines.push_back(codeWithName(moved.code, newNames) + ": " + lokator::kilometresText(moved.kilometres));
    return lines;
}

}  // namespace daten
