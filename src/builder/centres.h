#pragma once

namespace lokator {

struct Io;
// LOKATOR.TMP (place lines by code) -> LOKATOR.PLZ, the postal-code table:
// one averaged coordinate per code. LOKATOR.ORT holds the lines of a code.
void computePostalCodeCentres(Io& io);

}  // namespace lokator
