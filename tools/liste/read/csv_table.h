#pragma once
// CSV as spreadsheets write it, read with libcsv.
#include <cstdio>
#include <string>
#include <string_view>

#include "read/encoding.h"
#include "read/table.h"

namespace liste {

// The separator of the header line: the first of ';', TAB and ',' at which
// a line among the first rows splits into a header that `sink` takes; when
// none does, the one that occurs most often outside quotes in the first line
// with more than separators and blanks in it, ties going to the earlier of
// the three (';' when none occurs).
char separatorOf(std::string_view start, const RowSink* sink = nullptr, Encoding encoding = Encoding::Utf8);

// Reads `file` (open, at its start) twice: once to settle the encoding for
// the whole file, once to hand on its rows.
void readCsv(std::FILE* file, const std::string& name, const Limits& limits, RowSink& sink);

}  // namespace liste
