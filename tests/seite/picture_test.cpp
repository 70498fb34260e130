// LOKATOR.BMP read back, turned north up and halved.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "map/bitmap.h"
#include "places/picture.h"
#include "platform/graphics_screen.h"

namespace {

using lokator::Surface;
using seite::Layout;
using seite::Picture;

// Palette entries as lokator keeps them: red + 256 * green + 65536 * blue, each 0..63.
std::array<std::int32_t, 16> steppedPalette()
{
    std::array<std::int32_t, 16> palette{};
    for (int i = 0; i < 16; ++i) palette[i] = i + 256 * (63 - i) + 65536 * (2 * i);
    return palette;
}

Surface screenSurface() { return Surface(lokator::GraphicsScreen::kWidth, lokator::GraphicsScreen::kHeight); }

Picture pictureOf(const Surface& surface)
{
    Picture picture;
    picture.width = surface.width;
    picture.height = surface.height;
    picture.pixels = surface.pixels;
    return picture;
}

TEST(ReadBitmap, GivesBackTheScreenAndPaletteThatWereSaved)
{
    Surface screen = screenSurface();
    std::mt19937 rng(7);
    for (auto& pixel : screen.pixels) pixel = static_cast<std::uint8_t>(rng() % 16);
    const Picture read = seite::readBitmap(lokator::bitmapBytes(screen, steppedPalette()));
    ASSERT_EQ(read.width, 640);
    ASSERT_EQ(read.height, 480);
    EXPECT_EQ(read.pixels, screen.pixels);
    for (int i = 0; i < 16; ++i) {
        const seite::Rgb want{static_cast<std::uint8_t>(4 * i), static_cast<std::uint8_t>(4 * (63 - i)),
                              static_cast<std::uint8_t>(8 * i)};
        EXPECT_EQ(read.palette[i], want) << "entry " << i;
    }
}

TEST(ReadBitmap, RefusesWhatAMapRunDoesNotLeave)
{
    const std::string good = lokator::bitmapBytes(screenSurface(), steppedPalette());
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    auto changed = [&](std::size_t at, char to) {
        std::string bytes = good;
        bytes[at] = to;
        return bytes;
    };
    const Case cases[] = {
        {"empty", "",
         "LOKATOR.BMP hat 0 Bytes, ein Kartenlauf schreibt 153718: der Lauf hat sie nicht fertig geschrieben"},
        {"cut short", good.substr(0, good.size() - 1),
         "LOKATOR.BMP hat 153717 Bytes, ein Kartenlauf schreibt 153718: der Lauf hat sie nicht fertig geschrieben"},
        {"header only", good.substr(0, 54), "LOKATOR.BMP hat 54 Bytes"},
        {"a byte too many", good + '\0', "LOKATOR.BMP ist nicht die Bitmap eines Kartenlaufs"},
        {"another signature", changed(1, 'A'), "LOKATOR.BMP ist nicht die Bitmap eines Kartenlaufs"},
        {"another width", changed(18, 127), "LOKATOR.BMP ist nicht die Bitmap eines Kartenlaufs"},
        {"8 bits per pixel", changed(28, 8), "LOKATOR.BMP ist nicht die Bitmap eines Kartenlaufs"},
        {"compressed", changed(30, 2), "LOKATOR.BMP ist nicht die Bitmap eines Kartenlaufs"},
    };
    for (const Case& c : cases) {
        try {
            seite::readBitmap(c.bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const seite::InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(NorthUp, TurnsTheTurnedLayoutBackAndKeepsTheWideOne)
{
    // Screen pixel -> pixel of the page's picture: image x = screen y, image
    // row = 639 - screen x.
    struct Case {
        int screenX, screenY, imageX, imageY;
    };
    const Case cases[] = {
        {639, 0, 0, 0},        // north-west corner of the map: top left
        {0, 0, 0, 639},        // bottom left
        {0, 479, 479, 639},    // bottom right
        {639, 479, 479, 0},    // top right
        {300, 200, 200, 339},  // inside
    };
    Surface screen = screenSurface();
    std::uint8_t colour = 1;
    for (const Case& c : cases) screen.pixels[c.screenY * 640 + c.screenX] = colour++;
    Picture picture = pictureOf(screen);
    picture.palette[3] = {1, 2, 3};

    const Picture turned = seite::northUp(picture, Layout::Turned);
    ASSERT_EQ(turned.width, 480);
    ASSERT_EQ(turned.height, 640);
    EXPECT_EQ(turned.palette, picture.palette);
    colour = 1;
    for (const Case& c : cases) EXPECT_EQ(turned.at(c.imageX, c.imageY), colour++) << c.screenX << "," << c.screenY;
    int set = 0;
    for (auto p : turned.pixels) set += p != 0;
    EXPECT_EQ(set, 5);

    const Picture wide = seite::northUp(picture, Layout::Wide);
    EXPECT_EQ(wide.width, 640);
    EXPECT_EQ(wide.pixels, picture.pixels);
}

TEST(NorthUp, PutsTheMarkerRingAroundItsAreaCentre)
{
    // A marker of radius 4 at screen (300, 200), drawn as lokator draws it;
    // LOKATOR.MAP gives its area the centre 200, 340 in the turned layout.
    Surface screen = screenSurface();
    lokator::drawCircle(screen, 300, 200, 4, 15);
    lokator::drawCircle(screen, 300, 200, 3, 15);
    const Picture turned = seite::northUp(pictureOf(screen), Layout::Turned);
    const double cx = 200, cy = 340;
    for (const auto& [dx, dy] : {std::pair{4, 0}, std::pair{-4, 0}, std::pair{0, 4}, std::pair{0, -4}}) {
        bool ink = false;
        for (int ox = -1; ox <= 1; ++ox)
            for (int oy = -1; oy <= 1; ++oy)
                ink = ink || turned.at(static_cast<int>(cx) + dx + ox, static_cast<int>(cy) + dy + oy) == 15;
        EXPECT_TRUE(ink) << "no ring " << dx << "," << dy << " from the area centre";
    }
    EXPECT_NE(turned.at(200, 340), 15) << "the centre of a ring is empty";
}

TEST(Halved, KeepsEveryPixelOfInk)
{
    // Lines one pixel wide in every direction and at odd and even places,
    // rings, and lone pixels: a half pixel is ink exactly when its block
    // holds some.
    Surface screen = screenSurface();
    lokator::drawLine(screen, 0, 1, 639, 1, 15);      // an odd row
    lokator::drawLine(screen, 3, 0, 3, 479, 15);      // an odd column
    lokator::drawLine(screen, 10, 10, 400, 470, 15);  // steep
    lokator::drawLine(screen, 5, 400, 630, 380, 15);  // shallow
    lokator::drawCircle(screen, 321, 241, 4, 15);
    lokator::drawCircle(screen, 101, 60, 1, 15);
    for (int i = 0; i < 4; ++i) lokator::setPixel(screen, 500 + 10 * i + i % 2, 100 + i / 2, 15);
    for (const Layout layout : {Layout::Turned, Layout::Wide}) {
        const Picture full = seite::northUp(pictureOf(screen), layout);
        const Picture half = seite::halved(full);
        ASSERT_EQ(half.width, full.width / 2);
        ASSERT_EQ(half.height, full.height / 2);
        int mismatches = 0;
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                const bool ink = full.at(2 * x, 2 * y) == 15 || full.at(2 * x + 1, 2 * y) == 15 ||
                                 full.at(2 * x, 2 * y + 1) == 15 || full.at(2 * x + 1, 2 * y + 1) == 15;
                if ((half.at(x, y) == 15) != ink && ++mismatches <= 5)
                    ADD_FAILURE() << "half pixel " << x << "," << y << (ink ? " lost its ink" : " got ink");
            }
        }
    }
}

TEST(Halved, OtherwiseTakesTheMostFrequentColourOfTheBlock)
{
    struct Case {
        std::array<std::uint8_t, 4> block;  // top left, top right, bottom left, bottom right
        std::uint8_t colour;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0}, {{2, 2, 5, 0}, 2}, {{5, 0, 2, 2}, 2},   {{3, 4, 3, 4}, 3},
        {{4, 3, 3, 4}, 4}, {{1, 2, 3, 7}, 1}, {{0, 0, 0, 15}, 15}, {{14, 14, 14, 15}, 15},
    };
    for (const Case& c : cases) {
        Picture picture;
        picture.width = picture.height = 2;
        picture.pixels.assign(c.block.begin(), c.block.end());
        const Picture half = seite::halved(picture);
        ASSERT_EQ(half.pixels.size(), 1u);
        EXPECT_EQ(half.pixels[0], c.colour) << int(c.block[0]) << int(c.block[1]) << int(c.block[2]) << int(c.block[3]);
    }
}

}  // namespace
