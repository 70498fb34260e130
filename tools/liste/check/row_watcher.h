#pragma once
// The rows of the table as the checks see them, for a run that writes more
// than the list.
#include "check/base_data.h"
#include "check/columns.h"
#include "check/row_check.h"
#include "read/row.h"

namespace liste {

// What a run that writes more than the list is told of the table: every
// row handed on by the reader, each once. Rows at the top may come only
// once the header row is found, so they need not come in their order.
class RowWatcher {
public:
    virtual ~RowWatcher() = default;
    virtual void begin(const TableInfo& /*info*/) {}
    // `base` lives as long as the run.
    virtual void header(const Row& row, const Columns& columns, const BaseData& base) = 0;
    // Above the header row, or a row of empty cells.
    virtual void passed(const Row& row) = 0;
    virtual void checked(const Row& row, const RowResult& result) = 0;
};

}  // namespace liste
