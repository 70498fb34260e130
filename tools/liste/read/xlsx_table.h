#pragma once
// A sheet of an .xlsx workbook, read with libzip and expat.
#include <string>
#include <string_view>
#include <vector>

#include "read/errors.h"
#include "read/limits.h"
#include "read/row.h"
#include "read/workbook_archive.h"

namespace liste {

// The cells of a sheet (the first, or that chosenSheet() gives for
// `sheet`) as the spreadsheet shows them: texts from the
// shared strings or inline, numbers as stored ("1067"), truth values as
// WAHR and FALSCH. Every part is unpacked against a bound, so that a small
// archive cannot unfold into gigabytes.
// A sheet's hyperlinks to outside the workbook give the cells they cover
// their targets (Row::links).
void readXlsx(Archive& archive, const Limits& limits, RowSink& sink, const std::string& sheet = {});

// Where a workbook keeps a sheet (the first, or that chosenSheet() gives
// for `sheet`) and what the sheet's cells refer to; an empty name for a
// part it does not have. `sheets` names all sheets, `sheetIndex` that one.
struct XlsxParts {
    std::string workbook, sheet, sharedStrings, styles;
    std::vector<std::string> sheets;
    std::size_t sheetIndex = 0;
};
XlsxParts xlsxParts(Archive& archive, const Limits& limits, const std::string& sheet = {});

// The parts that the relations of `part` name with this type ("table"),
// none when it has no relations.
std::vector<std::string> relatedParts(Archive& archive, const std::string& part, std::string_view type,
                                      const Limits& limits);

// A cell text with the escapes of the format ("_x000D_") turned back into characters.
std::string unescapedCellText(std::string_view text);

}  // namespace liste
