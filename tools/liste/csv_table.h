#pragma once
// CSV as spreadsheets write it, read with libcsv.
#include <cstdio>
#include <string>
#include <string_view>

#include "table.h"

namespace liste {

// The separator of the header line (the first line with more than separators
// and blanks in it): the one of ';', TAB and ',' that occurs most often
// outside quotes in that line, ties going to the earlier of the three (';'
// when none occurs).
char separatorOf(std::string_view start);

// Reads `file` (open, at its start) twice: once to settle the encoding for
// the whole file, once to hand on its rows.
void readCsv(std::FILE* file, const std::string& name, const Limits& limits, RowSink& sink);

}  // namespace liste
