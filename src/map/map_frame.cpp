#include "map/map_frame.h"

namespace lokator {

void drawMapFrame(Io&, float, MapFrame&) {}

}  // namespace lokator
