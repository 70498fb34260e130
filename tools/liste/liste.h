#pragma once
// A table into an input list for lokator: the header row found, its columns
// chosen, then one list line per usable row, and a report of what was
// changed or left out.
#include <cstdio>
#include <string_view>

#include "check/base_data.h"
#include "check/columns.h"
#include "check/row_check.h"
#include "options.h"
#include "read/table.h"
#include "write/report.h"

namespace liste {

class LineWriter {
public:
    virtual ~LineWriter() = default;
    virtual void write(std::string_view line) = 0;
};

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

// Reads the table and writes the list; the report goes to `report` at the
// end. A watcher also gets every cell of every row.
Counts makeList(const Options& options, const Limits& limits, LineWriter& out, std::FILE* report,
                RowWatcher* watcher = nullptr);

}  // namespace liste
