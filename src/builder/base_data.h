#pragma once
#include <string_view>

#include "platform/transaction.h"

namespace lokator {

struct Io;

// "create" in the working folder: the four steps in their order, from
// LOKATOR.DAT, LOKATOR.BUL, LOKATOR.BRD (and LOKATOR.KORR, if there is one)
// to LOKATOR.PLZ and LOKATOR.PLG.
void buildBaseData(Io& io);

// The journal kept while base data change: "create" keeps it while it
// builds LOKATOR.PLZ and LOKATOR.PLG in place (app/all_or_nothing.h), and
// lokator-daten while it puts new base data in the place of the old. For
// the recovery of every program that writes them.
JournalKind buildJournal();
inline constexpr std::string_view kBuildJournalHeading = "LOKATOR-Basisdaten 1\r\n";

}  // namespace lokator
