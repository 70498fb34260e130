#pragma once
// The runs of lokator-liste. The list: a table into an input list for
// lokator, the header row found, its columns chosen, then one list line per
// usable row, and a report of what was changed or left out. The table back
// and the lists of the groups are made on the way.
#include <cstdio>
#include <string_view>
#include <vector>

#include "check/base_data.h"
#include "check/columns.h"
#include "check/row_check.h"
#include "check/row_watcher.h"
#include "options.h"
#include "read/table.h"
#include "write/groups.h"
#include "write/line_writer.h"
#include "write/report.h"

namespace liste {

// Reads the table and writes the list; the report goes to `report` at the
// end. A watcher also gets every cell of every row.
Counts makeList(const Options& options, const Limits& limits, LineWriter& out, std::FILE* report,
                RowWatcher* watcher = nullptr);

// The run of --koordinaten: the report to `report`, the table to -o,
// replacing it whole or not at all.
Counts writeTableBack(const Options& options, const Limits& limits, std::FILE* report);

// The kept rows by the value of the group column, in the order the values
// first come; the report goes to `report` as with makeList.
std::vector<GroupList> splitIntoGroups(const Options& options, const Limits& limits, std::FILE* report, Counts& counts);

// The run of --gruppe: the report, then a line for each list written.
Counts writeGroupLists(const Options& options, const Limits& limits, std::FILE* report);

}  // namespace liste
