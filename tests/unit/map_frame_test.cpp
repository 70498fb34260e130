/*
 * Checks drawMapFrame from border file to pixels, together with project and unproject. The tests
 * put a LOKATOR.PLG into the folder of a MapRun, which is the working directory while that object
 * lives, then draw and look at the frame, the console text or the screen. borderFile builds the
 * usual input. The joining test draws the expected lines on a second screen and compares the
 * pixels, and the last test covers input that stops the drawing with RunEnd or RunError.
 */
#include "map/map_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "map_test_support.h"
#include "platform/run_error.h"
#include "textio/numforms.h"

namespace lokator {
namespace {

using testing::MapRun;

struct Point {
    double lon, lat;
};

// The order is fixed: lonMin, lonMax, latMin, latMax, count, then longitude before latitude for
// the points. A negative count means the true number of points; 0 or more is written as given, so
// a test can announce more or fewer points than follow.
std::string borderFile(double lonMin, double lonMax, double latMin, double latMax, const std::vector<Point>& points,
                       int count = -1)
{
    std::string text;
    // The cast picks plainNumber's form for singles, with at most 7 significant digits; a double
    // would print all its digits.
    for (const double v : {lonMin, lonMax, latMin, latMax}) text += plainNumber(static_cast<float>(v)) + "\r\n";
    text += plainNumber(static_cast<float>(count < 0 ? points.size() : count)) + "\r\n";
    for (const auto& p : points)
        text += plainNumber(static_cast<float>(p.lon)) + "\r\n" + plainNumber(static_cast<float>(p.lat)) + "\r\n";
    return text;
}

TEST(MapFrame, AnOutlineOfGermanyIsTurnedWithItsMargin)
{
    MapRun run;
    run.write("LOKATOR.PLG", borderFile(5.9, 15, 47.3, 55.1, {}));
    MapFrame frame;
    drawMapFrame(run.io, frame);

    // The bounds as read, not the widened ones.
    EXPECT_EQ(run.console(), "Breite: 47.3  - 55.1 \nL\xc3\xa4nge: 5.9  - 15 \n");
    EXPECT_FALSE(frame.wideLayout);
    // The ratio belongs to the bounds as read: 9.1 degrees of longitude times the cosine of the
    // middle latitude, 51.2, are about 5.70, and 5.70 / 7.8 is 0.73. That is below 640 / 480, so
    // the map is turned.
    EXPECT_NEAR(frame.correctedLonSpan / 7.8, 0.73, 0.01);
    // The margin is 7.5 % of the span on each side: 5.9 - 0.6825 = 5.2175 here, 55.1 + 0.585 =
    // 55.685 for the upper latitude. lonSpan and latSpan include both margins, so 9.1 degrees
    // become 10.465.
    EXPECT_FLOAT_EQ(frame.lonMin, 5.9f - 0.075f * 9.1f);
    EXPECT_FLOAT_EQ(frame.latMax, 55.1f + 0.075f * 7.8f);
    EXPECT_NEAR(frame.lonMax - frame.lonMin, frame.lonSpan, 1e-5);
    EXPECT_NEAR(frame.latMax - frame.latMin, frame.latSpan, 1e-5);
    EXPECT_TRUE(run.screen.active());

    // North to the right, east downwards; the outline's box inside the margin.
    const ScreenPoint southWest = project(frame, 5.9, 47.3);
    const ScreenPoint northEast = project(frame, 15, 55.1);
    // Latitude sets x in this layout: 47.3 lies 0.585 above the lower edge of 8.97 widened
    // degrees, and 640 * 0.585 / 8.97 is 41.7. Longitude sets y the same way, giving 31.3.
    EXPECT_NEAR(southWest.x, 640 * 0.075 / 1.15, 1e-3);
    EXPECT_NEAR(southWest.y, 480 * 0.075 / 1.15, 1e-3);
    EXPECT_NEAR(northEast.x, 640 * 1.075 / 1.15, 1e-3);
    EXPECT_NEAR(northEast.y, 480 * 1.075 / 1.15, 1e-3);
    // Two clearly different coordinates, so axes left swapped on the way back would show.
    const Degrees back = unproject(frame, project(frame, 13.39, 52.52));
    EXPECT_NEAR(back.lon, 13.39, 1e-4);
    EXPECT_NEAR(back.lat, 52.52, 1e-4);
}

TEST(MapFrame, ExactlyTheScreensRatioIsWideWithNorthUp)
{
    MapRun run;
    // Around the equator the cosine is 1: 8 by 6 degrees is 640 by 480.
    run.write("LOKATOR.PLG", borderFile(-4, 4, -3, 3, {}));
    MapFrame frame;
    drawMapFrame(run.io, frame);
    EXPECT_TRUE(frame.wideLayout);
    const ScreenPoint northWest = project(frame, -4, 3);
    const ScreenPoint southEast = project(frame, 4, -3);
    EXPECT_NEAR(northWest.x, 640 * 0.075 / 1.15, 1e-3);
    EXPECT_NEAR(northWest.y, 480 * 0.075 / 1.15, 1e-3);
    EXPECT_NEAR(southEast.x, 640 * 1.075 / 1.15, 1e-3);
    EXPECT_NEAR(southEast.y, 480 * 1.075 / 1.15, 1e-3);
    const Degrees back = unproject(frame, project(frame, 1.5, 2.25));
    EXPECT_NEAR(back.lon, 1.5, 1e-5);
    EXPECT_NEAR(back.lat, 2.25, 1e-5);

    // 7.999 by 6 degrees is a ratio of 1.3332, just under 640 / 480 = 1.3333, so the limit itself
    // belongs to the wide layout. The reused frame still says wide from the first call, and the
    // second must overwrite that.
    MapRun narrower;
    narrower.write("LOKATOR.PLG", borderFile(-4, 3.999, -3, 3, {}));
    drawMapFrame(narrower.io, frame);
    EXPECT_FALSE(frame.wideLayout);
}

// Bounds chosen so that the widened frame runs from 0 to 1.15 degrees on both axes.
constexpr double kLow = 0.075, kHigh = 1.075;

struct JoinCase {
    const char* what;
    std::vector<Point> points;
    std::vector<std::pair<int, int>> joined;  // 0-based indices of the points joined
    int count = -1;
};

TEST(MapFrame, JoiningRules)
{
    MapRun probe;
    probe.write("LOKATOR.PLG", borderFile(kLow, kHigh, kLow, kHigh, {}));
    MapFrame frame;
    drawMapFrame(probe.io, frame);
    // The points below rely on the turned layout, where latitude 0 means x 0; in the wide one they
    // would test the other axis.
    ASSERT_FALSE(frame.wideLayout);
    // Turned: x runs with the latitude, y with the longitude, 0..1.15 each.
    const double perPixelX = 1.15 / 640;
    const Point a{0.5, 0.5}, b{0.6, 0.7}, c{0.4, 0.9};
    // In pixels, x is latitude * 640 / 1.15: atZeroX lies at 0, belowHalfX at 0.4, which is not 0
    // but rounds to it, and farRight at about 1670. farBelow has y = 40 * 480 / 1.15, about 16696.
    const Point atZeroX{0.5, 0}, belowHalfX{0.5, 0.4 * perPixelX}, farRight{0.5, 3.0}, farBelow{40.0, 0.5};

    // An x of 0 breaks the outline on both sides of its point. For {a, belowHalfX, b} the line
    // from a is drawn because 0.4 is not 0, but b gets none because the previous x has been
    // rounded to 0.
    const std::vector<JoinCase> cases = {
        {"three points: the first is never joined to anything", {a, b, c}, {{0, 1}, {1, 2}}},
        {"a point at x 0 is joined to neither neighbour", {a, atZeroX, b}, {}},
        {"unrounded test on the current point, rounded on the previous", {a, belowHalfX, b}, {{0, 1}}},
        {"beyond the right and the bottom edge still joined",
         {a, farRight, b, farBelow, c},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"the end of a block (0, 0) splits the rings", {a, b, {0, 0}, c, a}, {{0, 1}, {3, 4}}},
        {"numbers behind the count are not read", {a, b, c}, {{0, 1}}, 2},
        {"a count of 0 draws nothing", {a, b}, {}, 0},
    };
    for (const auto& jc : cases) {
        MapRun run;
        run.write("LOKATOR.PLG", borderFile(kLow, kHigh, kLow, kHigh, jc.points, jc.count));
        MapFrame drawn;
        drawMapFrame(run.io, drawn);

        GraphicsScreen expected;
        expected.switchOn();
        for (const auto& [from, to] : jc.joined) {
            const ScreenPoint p = project(drawn, jc.points[from].lon, jc.points[from].lat);
            const ScreenPoint q = project(drawn, jc.points[to].lon, jc.points[to].lat);
            // Starts at the rounded previous point and ends at the unrounded current one; rounding
            // both ends or neither could set other pixels.
            expected.line(std::nearbyint(p.x), std::nearbyint(p.y), q.x, q.y);
        }
        // Comparing the whole picture makes a surplus line fail just as a missing one does.
        EXPECT_TRUE(run.screen.surface().pixels == expected.surface().pixels) << jc.what;
    }
}

TEST(MapFrame, BorderFilesThatEndTheRun)
{
    {
        MapRun run;
        MapFrame frame;
        try {
            drawMapFrame(run.io, frame);
            ADD_FAILURE() << "a missing border file must end the run";
        } catch (const RunEnd& end) {
            EXPECT_EQ(end.status(), kExitCheckFailed);
        }
        EXPECT_EQ(run.console(), "Datei LOKATOR.PLG (Grenzen Deutschland) existiert nicht!\n");
        EXPECT_FALSE(run.screen.active());
    }
    {
        MapRun run;
        run.write("LOKATOR.PLG", borderFile(5, 5, 47, 55, {}));
        MapFrame frame;
        EXPECT_THROW(drawMapFrame(run.io, frame), RunEnd);
        // The bounds are printed before the area is checked, so they precede the message. The
        // literal is split after \xa4 because the following c is a hex digit and would be taken
        // into the escape.
        EXPECT_EQ(run.console(),
                  "Breite: 47  - 55 \nL\xc3\xa4nge: 5  - 5 \n"
                  "Datei LOKATOR.PLG (Grenzen Deutschland) hat keine Fl\xc3\xa4"
                  "che!\n");
        EXPECT_FALSE(run.screen.active());
    }
    struct ErrorCase {
        const char* what;
        std::string file;
        ErrorCode code;
    };
    // Longitude 100 gives y = 100 * 480 / 1.15, about 41739, above the 32767 of a 16-bit integer,
    // whereas 16696 in JoiningRules still passes. 1E39 exceeds the largest float, about 3.4E38.
    const std::vector<ErrorCase> cases = {
        {"fewer numbers than the count", borderFile(kLow, kHigh, kLow, kHigh, {{0.5, 0.5}}, 2),
         ErrorCode::InputPastEnd},
        {"a point projected beyond the integer range", borderFile(kLow, kHigh, kLow, kHigh, {{0.5, 0.5}, {100.0, 0.5}}),
         ErrorCode::Overflow},
        {"a bound beyond the single range", "1E39\r\n2\r\n3\r\n4\r\n0\r\n", ErrorCode::Overflow},
    };
    for (const auto& ec : cases) {
        MapRun run;
        run.write("LOKATOR.PLG", ec.file);
        MapFrame frame;
        try {
            drawMapFrame(run.io, frame);
            ADD_FAILURE() << ec.what;
        } catch (const RunError& error) {
            EXPECT_EQ(error.code(), ec.code) << ec.what;
        }
    }
}

}  // namespace
}  // namespace lokator
