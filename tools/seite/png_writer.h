#pragma once
// Pictures as indexed PNG with the picture's own 16 colours.
#include <string>

#include "picture.h"

namespace seite {

// The whole file. A failure of the encoder throws std::runtime_error.
std::string pngBytes(const Picture& picture);

}  // namespace seite
