#pragma once
// The first sheet of an .xlsx workbook, read with libzip and expat.
#include <string>
#include <string_view>

#include "read/table.h"
#include "read/workbook_archive.h"

namespace liste {

// The cells of the first sheet as the spreadsheet shows them: texts from the
// shared strings or inline, numbers as stored ("1067"), truth values as
// WAHR and FALSCH. Every part is unpacked against a bound, so that a small
// archive cannot unfold into gigabytes.
// A sheet's hyperlinks to outside the workbook give the cells they cover
// their targets (Row::links).
void readXlsx(Archive& archive, const Limits& limits, RowSink& sink);

// The name of the part that holds the relations of `part`.
std::string relationsOf(const std::string& part);

// The number of the column in a cell reference ("B7" is 2); 0 when there is none.
std::size_t columnOfReference(std::string_view reference);

// A cell text with the escapes of the format ("_x000D_") turned back into characters.
std::string unescapedCellText(std::string_view text);

}  // namespace liste
