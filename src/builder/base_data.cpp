#include "builder/base_data.h"

#include "builder/border_outline.h"
#include "builder/centres.h"
#include "builder/federal_states.h"
#include "builder/raw_import.h"

#include <iterator>

#include "textio/file_names.h"

namespace lokator {

void buildBaseData(Io& io)
{
    importRawPostalData(io);
    assignFederalStates(io);
    computePostalCodeCentres(io);
    buildBorderOutline(io);
}

JournalKind buildJournal()
{
    return {files::kBuildJournal,
            1,
            {files::kRawData, files::kStateTable, files::kBorderSource, files::kPostalTable, files::kBorder,
             files::kSortedPlaceNames, files::kStates},
            true};
}

}  // namespace lokator
