#pragma once
// The screen saved as LOKATOR.BMP: 640 x 480 pixels, 4 bits each, with a
// palette drawn at random for every run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics_screen.h"

namespace lokator {

class Channels;
class RandomNumbers;

constexpr std::size_t kBitmapPixelOffset = 118;  // 54 header bytes, 64 palette bytes
constexpr std::size_t kBitmapRowBytes = GraphicsScreen::kWidth / 2;
constexpr std::size_t kBitmapFileSize = kBitmapPixelOffset + kBitmapRowBytes * GraphicsScreen::kHeight;

// Colour 15 (border and markers) must stand out against colour 0 (the
// background) at least this much.
constexpr double kMinimumContrast = 3.0;

// Entries red + 256 * green + 65536 * blue, each component 0..63. Reseeds
// from the clock first; colour 15 is drawn again until it has the minimum
// contrast to colour 0.
std::array<std::int32_t, 16> drawCapturePalette(RandomNumbers& random);

// The contrast ratio of two palette entries, from the relative luminance of
// the bytes written for them (four times each component, out of 255), as
// defined for web accessibility: 1 for equal colours, 21 for black on white.
double contrastRatio(std::int32_t paletteA, std::int32_t paletteB);

// The whole file: the screen's rows bottom up, the left pixel of each pair in
// the high nibble.
std::string bitmapBytes(const Surface& screen, const std::array<std::int32_t, 16>& palette);

// Writes LOKATOR.BMP on channel 1 and closes the channel; write errors end the run.
void captureScreenToBitmap(Channels& channels, const GraphicsScreen& screen, RandomNumbers& random);

}  // namespace lokator
