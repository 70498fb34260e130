#include "builder/federal_states.h"

namespace lokator {

void assignFederalStates(Io&, const RunOptions&) {}

}  // namespace lokator
