#pragma once

namespace lokator {

struct Io;
// LOKATOR.TMP (state lines by code) -> LOKATOR.BND (code and state name,
// from LOKATOR.BUL); then the place lines of LOKATOR.PLZ are sorted into
// LOKATOR.TMP for the centres.
void assignFederalStates(Io& io);

}  // namespace lokator
