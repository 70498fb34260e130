#pragma once
// The border file of a map run, LOKATOR.PLG, as the pages take it: read by
// the core's reader beside the map run's own.
#include "map/border_reader.h"
#include "map/north_up.h"

namespace seite {

using lokator::BorderFrame;
using lokator::readBorderFrame;

}  // namespace seite
