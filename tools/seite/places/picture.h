#pragma once
// The picture of a map run: LOKATOR.BMP read back, turned north up and halved.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_error.h"

namespace seite {

// Input that a complete map run does not leave; the text names the file.
// The core's readers of the run's files throw the same.
using InputError = lokator::FormatError;

// How the map run laid the map on the 640 x 480 screen: turned is north to
// the right (a map taller than wide, such as Germany's), wide is north up.
enum class Layout { Turned, Wide };

// Border and markers are drawn in this colour.
inline constexpr std::uint8_t kInkColour = 15;

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // colour numbers 0..15, row by row from the top left
    std::array<Rgb, 16> palette{};

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The screen held in the bytes of LOKATOR.BMP, 640 x 480 with the palette
// as written (components 0..252).
Picture readBitmap(std::string_view bytes);

// The page shows the map north up. Turned: 480 x 640, image x = screen y
// and image y = 640 - screen x, the way the image maps address it; as pixels
// the image row is 639 - screen x, so that every pixel has one place. Wide:
// the screen as it is.
Picture northUp(const Picture& screen, Layout layout);

// Half the width and height (both even). A block of 2 x 2 pixels takes the
// ink colour when any of them has it, so that one-pixel lines and rings
// survive; otherwise its most frequent colour, the first in reading order
// on a tie.
Picture halved(const Picture& picture);

}  // namespace seite
