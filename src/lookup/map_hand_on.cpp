#include "lookup/map_hand_on.h"

namespace lokator {

// The markers and the image maps are not drawn yet: map runs write the
// coordinate lists only, and LOKATOR.PMP stays empty.
void openMapOutputs(Io&, const LookupOptions&) {}

void handOnToMap(Io&, const LookupOptions&, MarkerPlacer&, const CurrentPlace&) {}

}  // namespace lokator
