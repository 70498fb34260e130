#pragma once

namespace lokator {

struct Io;

// "create" in the working folder: the four steps in their order, from
// LOKATOR.DAT, LOKATOR.BUL, LOKATOR.BRD (and LOKATOR.KORR, if there is one)
// to LOKATOR.PLZ and LOKATOR.PLG.
void buildBaseData(Io& io);

}  // namespace lokator
