#include "builder/border_outline.h"

namespace lokator {

void buildBorderOutline(Io&, MapFrame&) {}

}  // namespace lokator
