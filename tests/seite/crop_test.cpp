#include "places/crop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "places/clusters.h"

namespace seite {
namespace {

BorderFrame germany() { return readBorderFrame(" 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 0 \r\n"); }

PlaceLine at(double lon, double lat, Standing standing = Standing::Found)
{
    PlaceLine line;
    line.code = "80331";
    line.lon = lon;
    line.lat = lat;
    line.standing = standing;
    return line;
}

TEST(Crop, TheFrameHoldsThePlacesUnstretchedWithAMargin)
{
    const BorderFrame border = germany();
    struct Case {
        const char* what;
        std::vector<PlaceLine> lines;
        bool wide;
    };
    const std::vector<Case> cases = {
        {"one place", {at(11.57, 48.13)}, false},
        {"places far wider than tall", {at(6.5, 47.6), at(13.8, 48.5), at(10.0, 50.4), at(12.0, 49.0)}, true},
        {"a strip north to south", {at(8.0, 47.7), at(8.3, 51.0)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PlaceLine> lines = c.lines;
        lines.push_back(at(0, 0, Standing::NoCode));  // no place: not framed
        const BorderFrame cropped = aroundPlaces(border, lines);
        EXPECT_EQ(cropped.frame.wideLayout, c.wide);
        const double width = lokator::northUpWidth(cropped.frame), height = lokator::northUpHeight(cropped.frame);
        for (const PlaceLine& line : c.lines) {
            const lokator::PlanePoint p = lokator::northUpPoint(cropped.frame, line.lon, line.lat);
            EXPECT_GT(p.x, width * 0.05);
            EXPECT_LT(p.x, width * 0.95);
            EXPECT_GT(p.y, height * 0.05);
            EXPECT_LT(p.y, height * 0.95);
        }
        // A kilometre is as long across as down.
        const double lat = (cropped.frame.latMin + cropped.frame.latMax) / 2;
        const lokator::PlanePoint o = lokator::northUpPoint(cropped.frame, 10, lat);
        const lokator::PlanePoint east =
            lokator::northUpPoint(cropped.frame, 10 + 0.1 / std::cos(lat * M_PI / 180), lat);
        const lokator::PlanePoint north = lokator::northUpPoint(cropped.frame, 10, lat + 0.1);
        EXPECT_NEAR(std::abs(east.x - o.x) / std::abs(north.y - o.y), 1, 0.03);
    }
    EXPECT_EQ(aroundPlaces(border, {at(0, 0, Standing::NoCode)}).frame.lonMin, border.frame.lonMin);
}

TEST(Crop, TheOutlineIsCutWhereItLeavesTheFrame)
{
    BorderFrame border = germany();
    const BorderFrame whole = border;
    // A ring through Munich that runs out of a frame around Bavaria and back.
    border.rings = {{{11.0, 48.0}, {12.0, 48.0}, {12.0, 54.0}, {11.0, 54.0}, {11.0, 48.0}}};
    const BorderFrame cropped = aroundPlaces(border, {at(10.0, 47.6), at(13.5, 50.0)});
    const std::vector<std::vector<lokator::PlanePoint>> lines = visibleOutline(cropped);
    ASSERT_EQ(lines.size(), 2u) << "in, out of the frame and in again";
    const double height = lokator::northUpHeight(cropped.frame);
    EXPECT_NEAR(lines[0].back().y, 0, 1e-6) << "cut at the top edge";
    EXPECT_NEAR(lines[1].front().y, 0, 1e-6);
    for (const auto& line : lines)
        for (const lokator::PlanePoint& p : line) EXPECT_TRUE(p.y >= 0 && p.y <= height);

    border.rings = whole.rings;
    border.rings.push_back({{11.0, 48.0}, {12.0, 48.0}, {12.0, 49.0}});
    EXPECT_EQ(visibleOutline(border).size(), 1u) << "inside the frame a ring is one line";
    EXPECT_EQ(visibleOutline(border).front().size(), 3u);
}

TEST(Crop, ALooseBitOfBorderAtACornerIsDropped)
{
    BorderFrame border = germany();
    const BorderFrame cropped = aroundPlaces(border, {at(10.0, 48.0), at(12.0, 49.5)});
    const lokator::MapFrame& f = cropped.frame;
    // One ring cuts the frame's north-west corner by a hair, another runs
    // through the middle: only the second is drawn.
    const float west = f.lonMin, north = f.latMin + f.latSpan;
    BorderFrame framed = cropped;
    framed.rings = {{{west - 0.5f, north - 0.01f}, {west + 0.01f, north + 0.5f}},
                    {{11.0f, north + 1}, {11.0f, f.latMin - 1}}};
    const auto lines = visibleOutline(framed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].front().x, lokator::northUpPoint(f, 11.0, 48.5).x, 1e-6);
}

}  // namespace
}  // namespace seite
