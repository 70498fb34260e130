#include "map/map_frame.h"

namespace lokator {

void drawMapFrame(Io&, const RunOptions&, MapFrame&) {}

}  // namespace lokator
