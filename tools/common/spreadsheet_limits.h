#pragma once
// What one sheet of a spreadsheet holds at most, as the common spreadsheet
// programs open it: a table beyond these is no table they can show.
#include <cstddef>

namespace tools {

inline constexpr std::size_t kSheetRows = 1048576;     // the last row's number
inline constexpr std::size_t kSheetColumns = 16384;    // the last column's (XFD)
inline constexpr std::size_t kCellCharacters = 32767;  // the text of one cell

}  // namespace tools
