#pragma once
// The hyperlinks of an .xlsx sheet: which cells carry one, and its target.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "read/table.h"
#include "read/workbook_archive.h"

namespace liste {

class LinkedCells {
public:
    // The sheet is read a second time only when its relations name a
    // hyperlink to outside the workbook; a link to a place inside it (a
    // location) has no target and is passed over.
    LinkedCells(Archive& archive, const std::string& sheet, const Limits& limits);

    bool empty() const { return cells_.empty(); }
    // Row and column from 1; null for a cell without a hyperlink.
    const std::string* at(std::size_t row, std::size_t column) const;

    // Every cell of `reference` ("D2", "A1:B3") gets this target, unless an
    // earlier hyperlink gave it one; false for a reference of no cell.
    bool add(std::string_view reference, const std::string& target, const Limits& limits, const std::string& part);

private:
    std::map<std::string, std::string> targets_;  // by relation id
    std::unordered_map<std::uint64_t, const std::string*> cells_;
    std::uint64_t covered_ = 0;
};

}  // namespace liste
