/*
 * Checks where markers end up, what they draw and how many fall outside the picture. A Board joins
 * screen, fixed clock, random numbers and console around one Markers object, and its frame makes
 * one degree one pixel, so tests give places and read results in screen positions. Placements
 * build on each other: each new marker is tested against the rounded positions stored before it.
 * The last test runs a crowded list through both Markers and the plain scan and demands equal
 * results, which works only because both draw the same random numbers.
 */
#include "map/markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host_test_support.h"
#include "plain_scan.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics_screen.h"

namespace lokator {
namespace {

// A frame of 640 by 480 degrees in the wide layout: one degree a pixel,
// north up, so that places can be given as screen positions.
MapFrame pixelFrame()
{
    MapFrame frame;
    frame.lonMin = 0;
    frame.lonMax = 640;
    frame.latMin = 0;
    frame.latMax = 480;
    frame.lonSpan = 640;
    frame.latSpan = 480;
    frame.screenWidth = 640;
    frame.screenHeight = 480;
    frame.wideLayout = true;
    return frame;
}

struct Place {
    float x, y;  // screen position
};

// Degrees of a screen position in the pixel frame.
float lonOf(Place p) { return p.x; }
// Latitude grows to the north and y grows downwards: row 100 is latitude 380 and is projected back
// to row 100.
float latOf(Place p) { return 480 - p.y; }

// The member order matters: random is built from clock, and markers, declared last, from the
// frame, options, screen, random numbers and console above it. The screen is switched on in the
// constructor, before a marker can be placed.
struct Board {
    explicit Board(MarkerOptions o, std::int32_t time = 123456) : clock(time), random(clock), options(o)
    {
        screen.switchOn();
    }
    FixedClock clock;
    RandomNumbers random;
    MarkerOptions options;
    GraphicsScreen screen;
    struct Sink {  // closed only after the console, whose last flush goes to it
        std::FILE* file = lokator::test::scratchStream();
        ~Sink() { std::fclose(file); }
    } sink;
    Console console{sink.file, sink.file, false};
    MapFrame frame = pixelFrame();
    Markers markers{frame, options, screen, random, console};

    ScreenPoint place(Place p) { return markers.placeMarker(lonOf(p), latOf(p)); }
};

// Turns a part of the screen into text, one line a row, with # for pixels of colour 15 and a dot
// for any other.
std::string picture(const GraphicsScreen& screen, int x0, int y0, int width, int height)
{
    std::string text;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) text += screen.pixel(x, y) == 15 ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST(Markers, DistanceEqualToTheSpacingCollides)
{
    struct Case {
        PlacedMarker stored;
        ScreenPoint point;
        std::int16_t spacing;
        bool collides;
    };
    // The offset 3, 4 is exactly 5 away and collides at spacing 5, while 3, 4.1 does not. At
    // spacing 0 only the very same spot collides.
    const std::vector<Case> cases = {
        {{10, 10}, {16, 10}, 6, true},     {{10, 10}, {16.01f, 10}, 6, false}, {{10, 10}, {13, 14}, 5, true},
        {{10, 10}, {13, 14.1f}, 5, false}, {{10, 10}, {10, 10}, 0, true},      {{10, 10}, {10.5f, 10}, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testDistance(c.stored, c.point, c.spacing).collides, c.collides)
            << c.point.x << "," << c.point.y << " spacing " << c.spacing;
}

TEST(Markers, PlacementEdgeCases)
{
    {
        // The three options are radius, number of rings and spacing.
        Board s({4, 2, 6});
        const ScreenPoint first = s.place({100.25f, 100.75f});
        EXPECT_FLOAT_EQ(first.x, 100.25f);  // nothing to test against: never moved
        EXPECT_FLOAT_EQ(first.y, 100.75f);
        const ScreenPoint second = s.place({100.25f, 100.75f});
        // Measured from 100, 101, the rounded position that is stored, and not from the 100.25,
        // 100.75 that place returned.
        EXPECT_GT(std::hypot(second.x - 100, second.y - 101), 6);  // pushed beyond the spacing of the stored one
        ASSERT_EQ(s.markers.placed().placedCount(), 2u);
        EXPECT_EQ(s.markers.placed().row(0).x, 100);
        EXPECT_EQ(s.markers.placed().row(0).y, 101);
    }
    {
        // Without {r,a} nothing moves, nothing is drawn and the clock is not
        // needed, even for markers on the same spot.
        Board s({0, 0, 0});
        for (int i = 0; i < 3; ++i) {
            const ScreenPoint p = s.place({50, 60});
            EXPECT_EQ(p.x, 50);
            EXPECT_EQ(p.y, 60);
        }
        EXPECT_EQ(s.markers.placed().placedCount(), 3u);
        EXPECT_EQ(picture(s.screen, 45, 55, 10, 10), picture(GraphicsScreen{}, 0, 0, 10, 10));
    }
    {
        // More markers than a fixed table of 9000 would hold.
        Board s({1, 1, 1});
        // Rows of 600 markers, one pixel apart and three pixels between rows. At spacing 1 the
        // neighbours in a row collide, so markers are moved and still each one is stored.
        for (int i = 0; i < 9001; ++i) s.place({static_cast<float>(i % 600 + 5), static_cast<float>(i / 600 * 3 + 5)});
        EXPECT_EQ(s.markers.placed().placedCount(), 9001u);
    }
}

// Outside the picture means a stored position, rounded, outside 0..639 and 0..479.
TEST(Markers, CountsTheMarkersStoredOutsideThePicture)
{
    // -0.4 rounds to 0 and stays inside, -0.6 rounds to -1; 639.4 gives 639 and 639.6 gives 640.
    // The place -50, 900 is outside on both axes but counts once.
    const struct {
        Place place;
        bool outside;
    } cases[] = {
        {{-0.4f, 10}, false}, {{-0.6f, 10}, true},   {{639.4f, 10}, false}, {{639.6f, 10}, true}, {{10, -0.4f}, false},
        {{10, -0.6f}, true},  {{10, 479.4f}, false}, {{10, 479.6f}, true},  {{-50, 900}, true},   {{320, 240}, false},
    };
    // With radius 0 nothing is moved, so the stored position is the given one, rounded.
    Board s({0, 0, 0});
    std::size_t outside = 0;
    for (const auto& c : cases) {
        s.place(c.place);
        if (c.outside) ++outside;
        EXPECT_EQ(s.markers.outsideCount(), outside) << c.place.x << ", " << c.place.y;
    }
}

TEST(Markers, RingsOfEachMarkerArgument)
{
    struct Case {
        MarkerOptions options;
        std::string picture;
    };
    // Rings go inwards from the radius, one pixel each: {4,2,6} draws radii 4 and 3. {2,5,4} asks
    // for five but shows only radii 2 and 1, with the centre left empty. A marker of radius 1 is a
    // single dot.
    const std::vector<Case> cases = {
        {{4, 2, 6},
         "...........\n"
         "....###....\n"
         "..#######..\n"
         "..##...##..\n"
         ".##.....##.\n"
         ".##.....##.\n"
         ".##.....##.\n"
         "..##...##..\n"
         "..#######..\n"
         "....###....\n"
         "...........\n"},
        {{2, 5, 4},
         ".......\n"
         "..###..\n"
         ".#.#.#.\n"
         ".##.##.\n"
         ".#.#.#.\n"
         "..###..\n"
         ".......\n"},
        {{1, 1, 1},
         "...\n"
         ".#.\n"
         "...\n"},
        {{0, 0, 0},
         "...\n"
         "...\n"
         "...\n"},
    };
    for (const auto& c : cases) {
        Board s(c.options);
        s.place({20, 20});
        // The pictures are square with an odd side, so the marker's centre falls in the middle:
        // side 11 covers 15 to 25 around 20.
        const int size = static_cast<int>(c.picture.find('\n'));
        EXPECT_EQ(picture(s.screen, 20 - size / 2, 20 - size / 2, size, size), c.picture)
            << "radius " << c.options.markerRadius << ", rings " << c.options.ringCount;
    }
}

TEST(Markers, TheGridPlacesLikeThePlainScan)
{
    // Crowded cities and a sprinkle across the screen, as a real list has.
    std::vector<Place> places;
    // A generator of its own with a fixed start makes the same places on every run. It yields
    // values from 0 up to but not including 1.
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 8) & 0xffff) / 65536.0f;
    };
    const Place cities[] = {{200, 150}, {400, 300}, {320.5f, 240.5f}, {100, 400}};
    // Every third place falls anywhere on the screen; the others fill squares of 90 pixels that
    // begin at the four cities, close enough to force many moves.
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) {
            places.push_back({next() * 640, next() * 480});
        } else {
            const Place c = cities[i % 4];
            places.push_back({c.x + next() * 90, c.y + next() * 90});
        }
    }
    for (const MarkerOptions o : {MarkerOptions{4, 2, 6}, MarkerOptions{1, 1, 1}}) {
        Board s(o, 777777);
        std::vector<ScreenPoint> finals;
        for (const Place& p : places) finals.push_back(s.place(p));
        // Starts from the same time as the Board. One collision more or less, or another order of
        // tests, would shift the random numbers and with them the markers that follow.
        FixedClock clock(777777);
        RandomNumbers random(clock);
        std::vector<Degrees> degrees;
        for (const Place& p : places) degrees.push_back({lonOf(p), latOf(p)});
        std::vector<ScreenPoint> referenceFinals;
        const std::vector<PlacedMarker> reference =
            reference::plainScan(pixelFrame(), o, degrees, random, &referenceFinals);
        ASSERT_EQ(s.markers.placed().placedCount(), reference.size());
        for (std::size_t i = 0; i < reference.size(); ++i) {
            // Compared without tolerance, because both sides must take the same steps.
            ASSERT_EQ(s.markers.placed().row(i).x, reference[i].x) << "marker " << i << ", radius " << o.markerRadius;
            ASSERT_EQ(s.markers.placed().row(i).y, reference[i].y) << "marker " << i << ", radius " << o.markerRadius;
            // The unrounded place goes into the position list and the image maps.
            ASSERT_EQ(finals[i].x, referenceFinals[i].x) << "marker " << i << ", radius " << o.markerRadius;
            ASSERT_EQ(finals[i].y, referenceFinals[i].y) << "marker " << i << ", radius " << o.markerRadius;
        }
    }
}

}  // namespace
}  // namespace lokator
