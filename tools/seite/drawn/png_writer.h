#pragma once
// Pictures as indexed PNG with the picture's own 16 colours.
#include <string>
#include <string_view>

#include "places/picture.h"

namespace seite {

// The whole file. A failure of the encoder throws std::runtime_error.
std::string pngBytes(const Picture& picture);

// A true-colour picture: `rgb` holds three bytes a pixel, row by row from
// the top left.
std::string rgbPngBytes(int width, int height, std::string_view rgb);

}  // namespace seite
