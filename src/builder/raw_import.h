#pragma once

#include <string_view>

namespace lokator {

struct Io;
// LOKATOR.DAT -> place lines (LOKATOR.PLZ), state lines (LOKATOR.BND) and
// place names (LOKATOR.STD); then the state lines are sorted into
// LOKATOR.TMP and the place names into LOKATOR.STT. `fieldSeparator` cuts
// the fields of a data line.
void importRawPostalData(Io& io, std::string_view fieldSeparator);

}  // namespace lokator
