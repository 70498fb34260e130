#include "platform/bundled_fonts.h"

namespace lokator::host {

void useBundledFonts() {}

}  // namespace lokator::host
