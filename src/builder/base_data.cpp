#include "builder/base_data.h"

#include "builder/border_outline.h"
#include "builder/centres.h"
#include "builder/federal_states.h"
#include "builder/raw_import.h"

namespace lokator {

void buildBaseData(Io& io)
{
    importRawPostalData(io);
    assignFederalStates(io);
    computePostalCodeCentres(io);
    buildBorderOutline(io);
}

}  // namespace lokator
