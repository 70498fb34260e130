#pragma once
// The first sheet of an .xlsx workbook, read with libzip and expat.
#include <string>
#include <string_view>
#include <vector>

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

// Where a workbook keeps its first sheet and what the sheet's cells refer
// to; an empty name for a part it does not have.
struct XlsxParts {
    std::string workbook, sheet, sharedStrings, styles;
};
XlsxParts xlsxParts(Archive& archive, const Limits& limits);

// The parts that the relations of `part` name with this type ("table"),
// none when it has no relations.
std::vector<std::string> relatedParts(Archive& archive, const std::string& part, std::string_view type,
                                      const Limits& limits);

// The name of the part that holds the relations of `part`.
std::string relationsOf(const std::string& part);

// The number of the column in a cell reference ("B7" is 2); 0 when there is none.
std::size_t columnOfReference(std::string_view reference);

// A cell text with the escapes of the format ("_x000D_") turned back into characters.
std::string unescapedCellText(std::string_view text);

}  // namespace liste
