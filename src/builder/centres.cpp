#include "builder/centres.h"

namespace lokator {

void computePostalCodeCentres(Io&, const RunOptions&) {}

}  // namespace lokator
