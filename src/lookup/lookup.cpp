#include "lookup/lookup.h"

#include "app/run_options.h"
#include "platform/io.h"

namespace lokator {

void lookupPostalCodes(Io& io, const RunOptions& options, MapFrame&, LookupCounters&)
{
    if (options.drawMap != 1) io.console.print("PLZ werden herausgesucht");
}

}  // namespace lokator
