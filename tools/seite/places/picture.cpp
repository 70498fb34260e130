#include "places/picture.h"

#include <algorithm>

#include "map/bitmap.h"
#include "map/north_up.h"

namespace seite {
namespace {

constexpr int kScreenWidth = lokator::GraphicsScreen::kWidth;
constexpr int kScreenHeight = lokator::GraphicsScreen::kHeight;

Picture blankLike(const Picture& picture, int width, int height)
{
    Picture blank;
    blank.width = width;
    blank.height = height;
    blank.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    blank.palette = picture.palette;
    return blank;
}

}  // namespace

Picture readBitmap(std::string_view bytes)
{
    if (bytes.size() < lokator::kBitmapFileSize)
        throw InputError("LOKATOR.BMP hat " + std::to_string(bytes.size()) + " Bytes, ein Kartenlauf schreibt " +
                         std::to_string(lokator::kBitmapFileSize) + ": der Lauf hat sie nicht fertig geschrieben");
    const auto& header = lokator::kBitmapHeader;
    const auto differs = std::mismatch(header.begin(), header.end(), bytes.begin(), [](std::uint8_t want, char got) {
        return want == static_cast<std::uint8_t>(got);
    });
    if (differs.first != header.end() || bytes.size() != lokator::kBitmapFileSize)
        throw InputError("LOKATOR.BMP ist nicht die Bitmap eines Kartenlaufs (640 x 480 Pixel, 16 Farben, " +
                         std::to_string(lokator::kBitmapFileSize) + " Bytes)");

    Picture screen;
    screen.width = kScreenWidth;
    screen.height = kScreenHeight;
    for (std::size_t i = 0; i < screen.palette.size(); ++i) {
        const std::size_t entry = header.size() + 4 * i;  // blue, green, red, 0
        screen.palette[i] = {static_cast<std::uint8_t>(bytes[entry + 2]), static_cast<std::uint8_t>(bytes[entry + 1]),
                             static_cast<std::uint8_t>(bytes[entry])};
    }
    screen.pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    // The bottom row comes first; the left pixel of a pair is the high nibble.
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::size_t row =
            lokator::kBitmapPixelOffset + static_cast<std::size_t>(kScreenHeight - 1 - y) * lokator::kBitmapRowBytes;
        for (int x = 0; x < kScreenWidth; x += 2) {
            const auto pair = static_cast<std::uint8_t>(bytes[row + x / 2]);
            screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = pair >> 4;
            screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x + 1] = pair & 15;
        }
    }
    return screen;
}

Picture northUp(const Picture& screen, Layout layout)
{
    if (layout == Layout::Wide) return screen;
    Picture turned = blankLike(screen, screen.height, screen.width);
    const lokator::NorthUpTurn turn{false, static_cast<double>(screen.width)};
    for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x) {
            const lokator::PixelPoint from = lokator::fromNorthUpPixel(turn, x, y);
            turned.pixels[static_cast<std::size_t>(y) * turned.width + x] = screen.at(from.x, from.y);
        }
    return turned;
}

Picture halved(const Picture& picture)
{
    Picture half = blankLike(picture, picture.width / 2, picture.height / 2);
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            const std::array<std::uint8_t, 4> block = {picture.at(2 * x, 2 * y), picture.at(2 * x + 1, 2 * y),
                                                       picture.at(2 * x, 2 * y + 1), picture.at(2 * x + 1, 2 * y + 1)};
            std::uint8_t colour = block[0];
            if (std::find(block.begin(), block.end(), kInkColour) != block.end()) {
                colour = kInkColour;
            } else {
                long most = 0;
                for (std::uint8_t c : block) {
                    const long count = std::count(block.begin(), block.end(), c);
                    if (count > most) {
                        most = count;
                        colour = c;
                    }
                }
            }
            half.pixels[static_cast<std::size_t>(y) * half.width + x] = colour;
        }
    }
    return half;
}

}  // namespace seite
