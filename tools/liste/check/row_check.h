#pragma once
// What becomes of one row of the table: kept as it is, kept with repairs,
// or left out and why, with the list line it gives and what the report says
// of it. The list and a table written back with the places both take it.
#include <string>
#include <unordered_map>
#include <vector>

#include "check/base_data.h"
#include "check/columns.h"
#include "check/country.h"
#include "read/table.h"

namespace liste {

enum class RowStatus { Kept, Repaired, LeftOut };

// Why a row was left out. Each has the words a table written back shows.
enum class LeftOut {
    None,
    ShiftedColumns,  // more fields than headers in a CSV row
    NoConsent,       // --zustimmung
    Foreign,         // the country column names another country
    NoCode,          // an empty code cell
    NotACode,        // no five digits, even repaired
    NotGerman,       // four digits whose 0 + code is not in LOKATOR.PLZ
};
const char* leftOutWords(LeftOut why);

// A repair of one kind: `kind` sums rows up in the report, `text` is the
// row's own line with --ausfuehrlich.
struct Repair {
    std::string kind;
    std::string text;
};

struct RowResult {
    RowStatus status = RowStatus::Kept;
    LeftOut why = LeftOut::None;
    std::string code;                // five digits when the row is kept
    bool codeKnown = false;          // the code is in LOKATOR.PLZ
    std::string line;                // the list line without its line end, when kept
    std::string leftOutText;         // why, when left out and not for want of consent
    std::vector<std::string> flags;  // what the report says of a kept row
    std::vector<Repair> repairs;
};

// The checks of one table, its header row read.
class RowChecker {
public:
    RowChecker(const Columns& columns, std::size_t width, TableKind kind, const BaseData& base,
               const Countries& countries)
        : columns_(columns), width_(width), kind_(kind), base_(base), countries_(countries)
    {
    }
    RowResult check(const Row& row) const;

private:
    bool shifted(const Row& row) const;
    bool codeChecked(RowResult& result, std::string_view codeCell) const;
    void checkPlace(RowResult& result, const Row& row) const;
    void addLink(RowResult& result, const Row& row) const;

    const Columns& columns_;
    std::size_t width_;
    TableKind kind_;
    const BaseData& base_;
    const Countries& countries_;
    // The forms of each code's places, made when a row first needs them.
    mutable std::unordered_map<std::string, std::vector<std::string>> placeForms_;
};

// Whether a consent cell says yes: ja, j, x, ✓, 1, yes, y, true or wahr, in any case.
bool saysYes(std::string_view cell);

}  // namespace liste
