#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics_screen.h"

namespace lokator {
namespace {

// One character per pixel, a line per row: "." for colour 0, "#" for 15.
std::string picture(const Surface& surface)
{
    std::string text = "\n";
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const std::uint8_t c = surface.at(x, y);
            text += c == 0 ? '.' : c == 15 ? '#' : "0123456789ABCDEF"[c & 15];
        }
        text += '\n';
    }
    return text;
}

Surface cropped(const Surface& surface, int left, int top, int width, int height)
{
    Surface part(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.pixels[static_cast<std::size_t>(y * width + x)] = surface.at(left + x, top + y);
    return part;
}

struct PictureCase {
    const char* name;
    int width, height;
    std::function<void(Surface&)> draw;
    const char* expected;
};

const std::vector<PictureCase> kPictures = {
    {"short line", 8, 5, [](Surface& s) { drawLine(s, 1, 1, 6, 3, 15); },
     R"(
........
.##.....
...##...
.....##.
........
)"},
    {"steep line", 5, 7, [](Surface& s) { drawLine(s, 1, 0, 3, 6, 15); },
     R"(
.#...
.#...
..#..
..#..
..#..
...#.
...#.
)"},
    {"a half step goes to the smaller row", 5, 2, [](Surface& s) { drawLine(s, 0, 0, 4, 1, 15); },
     R"(
###..
...##
)"},
    {"the same line drawn backwards", 5, 2, [](Surface& s) { drawLine(s, 4, 1, 0, 0, 15); },
     R"(
###..
...##
)"},
    {"steep line upwards to the left", 3, 5, [](Surface& s) { drawLine(s, 2, 4, 0, 0, 15); },
     R"(
#..
#..
.#.
.#.
..#
)"},
    {"single-point line", 3, 3, [](Surface& s) { drawLine(s, 1, 1, 1, 1, 15); },
     R"(
...
.#.
...
)"},
    {"line clipped at both ends", 5, 3, [](Surface& s) { drawLine(s, -2, -1, 7, 2, 15); },
     R"(
###..
...##
.....
)"},
    {"halves of coordinates go to the even pixel", 6, 6,
     [](Surface& s) {
         setPixel(s, 2.5f, 3.5f, 15);    // (2, 4)
         setPixel(s, -0.5f, 0.5f, 15);   // (0, 0)
         setPixel(s, 4.5f, 1.5f, 15);    // (4, 2)
         setPixel(s, 5.5f, 1.5f, 15);    // (6, 2): off the surface
         setPixel(s, 0.49f, 5.51f, 15);  // (0, 6): off the surface
     },
     R"(
#.....
......
....#.
......
..#...
......
)"},
    {"line ends rounded like pixels", 6, 2, [](Surface& s) { drawLine(s, 0.5f, 0.5f, 3.5f, 1.4f, 15); },
     R"(
###...
...##.
)"},
    {"circle of radius 0", 3, 3, [](Surface& s) { drawCircle(s, 1, 1, 0, 15); },
     R"(
...
.#.
...
)"},
    {"circle of radius 1", 3, 3, [](Surface& s) { drawCircle(s, 1, 1, 1, 15); },
     R"(
.#.
#.#
.#.
)"},
    {"circle of radius 2", 5, 5, [](Surface& s) { drawCircle(s, 2, 2, 2, 15); },
     R"(
.###.
#...#
#...#
#...#
.###.
)"},
    {"circle of radius 4", 9, 9, [](Surface& s) { drawCircle(s, 4, 4, 4, 15); },
     R"(
...###...
.##...##.
.#.....#.
#.......#
#.......#
#.......#
.#.....#.
.##...##.
...###...
)"},
    {"circle centre rounded to the even pixel", 5, 5, [](Surface& s) { drawCircle(s, 2.5f, 1.5f, 1, 15); },
     R"(
.....
..#..
.#.#.
..#..
.....
)"},
    {"circle clipped at the top left", 4, 4, [](Surface& s) { drawCircle(s, 0, 0, 2, 15); },
     R"(
..#.
..#.
##..
....
)"},
    {"circle clipped at the bottom right", 4, 3, [](Surface& s) { drawCircle(s, 3, 2, 2, 15); },
     R"(
..##
.#..
.#..
)"},
    {"other colours", 3, 1,
     [](Surface& s) {
         setPixel(s, 0, 0, 7);
         setPixel(s, 2, 0, 12);
     },
     R"(
7.C
)"},
};

TEST(Surface, DrawsThePictures)
{
    for (const PictureCase& c : kPictures) {
        Surface surface(c.width, c.height);
        c.draw(surface);
        EXPECT_EQ(picture(surface), c.expected) << c.name;
    }
}

TEST(Surface, ReadsColourZeroOutside)
{
    Surface surface(2, 2);
    surface.pixels.assign(4, 15);
    EXPECT_EQ(surface.at(1, 1), 15);
    EXPECT_EQ(surface.at(-1, 0), 0);
    EXPECT_EQ(surface.at(0, 2), 0);
    EXPECT_EQ(surface.at(2, 0), 0);
}

// A line with end points far off a small surface must leave in it exactly
// the pixels that the whole line leaves there: drawn on a surface large
// enough to hold it all and cut to the small one's place. The small surface
// is moved pixel by pixel around a place on the line, so that the line enters
// and leaves it through every edge at every phase of its steps.
TEST(Surface, FarOffLinesMatchTheWholeLineCropped)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1;  // on the large surface
        int largeWidth, largeHeight;
        int left, top;  // around there the small surface is placed
    };
    const Case cases[] = {
        {"diagonal", 0, 0, 2999, 1999, 3000, 2000, 1480, 980},
        {"diagonal backwards", 2999, 1999, 0, 0, 3000, 2000, 1480, 980},
        {"rising to the right", 0, 1999, 2999, 0, 3000, 2000, 1490, 990},
        {"at 45 degrees", 0, 0, 1999, 1999, 2000, 2000, 1000, 1000},
        {"steep", 5, 0, 50, 59999, 60, 60000, 15, 29990},
        {"steep upwards", 50, 59999, 5, 0, 60, 60000, 15, 29990},
        {"shallow, tens of thousands long", 0, 0, 59999, 2, 60000, 3, 29990, 0},
        {"shallow backwards", 59999, 2, 0, 0, 60000, 3, 14990, 0},
        {"shallow, at its first row step", 0, 0, 59999, 2, 60000, 3, 14995, 0},
        {"steep, at its only column step", 0, 0, 1, 59999, 2, 60000, 0, 29995},
        {"steep backwards, at its only column step", 1, 59999, 0, 0, 2, 60000, 0, 29995},
        {"one end inside", 1500, 1000, 0, 13, 3000, 2000, 1480, 980},
        {"ending before it", 0, 0, 1479, 986, 3000, 2000, 1480, 980},
    };
    constexpr int kWidth = 17, kHeight = 11, kSweep = 14;
    for (const Case& c : cases) {
        Surface whole(c.largeWidth, c.largeHeight);
        drawLine(whole, c.x0, c.y0, c.x1, c.y1, 15);
        for (int dy = -kSweep; dy <= kSweep; ++dy) {
            for (int dx = -kSweep; dx <= kSweep; ++dx) {
                const int left = c.left + dx, top = c.top + dy;
                Surface part(kWidth, kHeight);
                const float fl = static_cast<float>(left), ft = static_cast<float>(top);
                drawLine(part, c.x0 - fl, c.y0 - ft, c.x1 - fl, c.y1 - ft, 15);
                ASSERT_EQ(picture(part), picture(cropped(whole, left, top, kWidth, kHeight)))
                    << c.name << ", small surface at " << left << ", " << top;
            }
        }
    }
}

TEST(Surface, ExtremeCoordinatesAreHarmless)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Surface surface(4, 3);
    setPixel(surface, 1e30f, -1e30f, 15);
    setPixel(surface, nan, 1, 15);
    drawLine(surface, nan, 0, 2, 2, 15);
    drawCircle(surface, -inf, inf, 3, 15);
    drawCircle(surface, 1, 1, -1, 15);
    drawLine(surface, -inf, 1, inf, 1, 15);
    drawLine(surface, -3e9f, 3e9f, 3e9f, -3e9f, 15);  // through the origin
    EXPECT_EQ(picture(surface), R"(
#...
####
....
)");
}

TEST(GraphicsScreen, SwitchingOnClearsAndSwitchingOffKeepsThePicture)
{
    GraphicsScreen screen;
    EXPECT_FALSE(screen.active());
    screen.switchOn();
    EXPECT_TRUE(screen.active());
    EXPECT_EQ(screen.surface().width, GraphicsScreen::kWidth);
    EXPECT_EQ(screen.surface().height, GraphicsScreen::kHeight);

    screen.line(-5000, 240, 5000, 240);
    screen.circle(320, 100, 3);
    screen.setPixel(639, 479);
    EXPECT_EQ(screen.pixel(0, 240), GraphicsScreen::kDefaultColour);
    EXPECT_EQ(screen.pixel(639, 240), GraphicsScreen::kDefaultColour);
    EXPECT_EQ(screen.pixel(323, 100), GraphicsScreen::kDefaultColour);
    EXPECT_EQ(screen.pixel(639, 479), GraphicsScreen::kDefaultColour);
    EXPECT_EQ(screen.pixel(0, 239), 0);

    screen.switchOff();
    EXPECT_FALSE(screen.active());
    EXPECT_EQ(screen.pixel(639, 479), GraphicsScreen::kDefaultColour);

    screen.switchOn();
    for (std::uint8_t c : screen.surface().pixels) ASSERT_EQ(c, 0);
}

}  // namespace
}  // namespace lokator
