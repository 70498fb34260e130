#pragma once

#include <string>
#include <string_view>

namespace lokator {

struct Io;

// What cuts the fields of a data line.
inline constexpr std::string_view fieldSeparator = ";";

// One item of a data line's postal-code list, as split at the commas: one
// leading blank is dropped, "?" names no code, and what is left is completed
// with zeros or cut to its last five characters. Only five digits are a code.
struct CodeItem {
    enum Kind { Skipped, Accepted, Rejected };
    Kind kind = Skipped;
    std::string postalCode;  // the five characters, also when they are rejected
};
CodeItem takeCodeItem(std::string_view item);

// LOKATOR.DAT -> place lines (LOKATOR.PLZ), state lines (LOKATOR.BND) and
// place names (LOKATOR.STD); then the state lines are sorted into
// LOKATOR.TMP and the place names into LOKATOR.STT.
void importRawPostalData(Io& io);

}  // namespace lokator
