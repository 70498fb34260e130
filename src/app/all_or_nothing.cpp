#include "app/all_or_nothing.h"

#include <iterator>

#include "builder/base_data.h"
#include "platform/cp437.h"
#include "textio/file_names.h"

namespace lokator {
std::string buildRecoveryLine(Recovered recovered)
{
    if (recovered == Recovered::kFinished)
        return utf8ToCp437("Die abgebrochene Übernahme neuer Basisdaten ist zu Ende geführt.");
    if (recovered != Recovered::kUndone) return {};
    return utf8ToCp437("Abgebrochene Änderung der Basisdaten: LOKATOR.PLZ und LOKATOR.PLG sind wieder die von vorher.");
}

void buildAllOrNothing(const std::function<void()>& build)
{
    InPlaceBuild files(files::kBuildJournal, std::string(kBuildJournalHeading),
                       {std::begin(files::kBaseResults), std::end(files::kBaseResults)});
    // Ends early whatever way: the build undoes itself as it goes.
    build();
    files.commit();
}

}  // namespace lokator
