#include "builder/raw_import.h"

namespace lokator {

void importRawPostalData(Io&, const RunOptions&) {}

}  // namespace lokator
