#pragma once
#include "platform/transaction.h"

namespace lokator {

struct Io;

// "create" in the working folder: the four steps in their order, from
// LOKATOR.DAT, LOKATOR.BUL, LOKATOR.BRD (and LOKATOR.KORR, if there is one)
// to LOKATOR.PLZ and LOKATOR.PLG.
void buildBaseData(Io& io);

// The journal "create" keeps while it builds LOKATOR.PLZ and LOKATOR.PLG in
// place (app/all_or_nothing.h), for the recovery of every program that
// writes them.
JournalKind buildJournal();

}  // namespace lokator
