#include "app/all_or_nothing.h"

#include <iterator>

#include "platform/cp437.h"
#include "textio/file_names.h"

namespace lokator {
namespace {

constexpr std::string_view kHeading = "LOKATOR-Basisdaten 1";

}  // namespace

std::string buildRecoveryLine(Recovered recovered)
{
    if (recovered != Recovered::kUndone) return {};
    return utf8ToCp437("Abgebrochener create-Lauf: LOKATOR.PLZ und LOKATOR.PLG sind wieder die von vorher.");
}

void buildAllOrNothing(const std::function<void()>& build)
{
    InPlaceBuild files(files::kBuildJournal, std::string(kHeading) + "\r\n",
                       {std::begin(files::kBaseResults), std::end(files::kBaseResults)});
    // Ends early whatever way: the build undoes itself as it goes.
    build();
    files.commit();
}

}  // namespace lokator
