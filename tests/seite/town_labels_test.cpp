// Which places a map names and where: the markers' places first, beside
// their markers, then large towns; never over a marker, a name, the border
// line or the picture's edge.
#include "places/town_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/border_frame.h"

namespace seite {
namespace {

// Five lines of text ending in \r\n make the frame: west and east longitude, south and north
// latitude, then a zero. The towns used below lie inside it.
lokator::MapFrame germany() { return readBorderFrame(" 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 0 \r\n").frame; }

// Measured in picture units with y growing downwards, so top is the smaller of top and bottom.
struct Box {
    double left, top, right, bottom;
};

// The box mapLabels() keeps free for a name (font 12).
Box boxOf(const TownLabel& label)
{
    // A label's x and y are the middle of its name, and each byte of the name adds 0.34 of the
    // font size to half the width. Berlin has 6 bytes, so half is 24.48 and the box is 48.96 wide
    // and 16.8 high.
    const double half = 0.34 * 12 * static_cast<double>(label.name.size()), tall = 12 * 0.7;
    return {label.x - half, label.y - tall, label.x + half, label.y + tall};
}

bool overlaps(const Box& a, const Box& b)
{
    // The comparisons are strict, so boxes that merely touch along an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(TownLabels, MarkersPlacesFirstBesideTheirMarkersThenTowns)
{
    const lokator::MapFrame frame = germany();
    // Hamburg has ten times the codes of Kassel, so when Kassel is named before it below, the
    // marker beside Kassel must be the reason and not the size of the town.
    const Town berlin{"Berlin", 13.4, 52.5, 190}, hamburg{"Hamburg", 10.0, 53.55, 100}, kassel{"Kassel", 9.5, 51.3, 10};
    const lokator::PlanePoint atBerlin = northUpPoint(frame, 13.4, 52.5);
    const lokator::PlanePoint atKassel = northUpPoint(frame, 9.5, 51.3);
    const std::vector<lokator::PlanePoint> markers = {atBerlin, {atKassel.x + 3, atKassel.y}};
    // The crowd at Kassel is headed by a village beside it; the town names it.
    const std::vector<MarkedPlace> places = {{"Berlin", atBerlin, 1331}, {"Fuldatal", markers[1], 40}};
    const std::vector<std::vector<lokator::PlanePoint>> noLine;
    // One radius per marker in the same order, since the loop below pairs them by index.
    const std::vector<double> radii = {16, 16};

    struct Case {
        const char* what;
        std::size_t most;
        std::vector<std::string> names;
    } const cases[] = {
        {"the largest marker before the largest towns", 1, {"Berlin"}},
        {"then the next marker, named by the town under it", 2, {"Berlin", "Kassel"}},
        {"then the towns not named yet", 3, {"Berlin", "Kassel", "Hamburg"}},
    };
    // The input stays the same and only the limit on names grows, so each expected list is the one
    // before it with one name added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TownLabel> labels =
            mapLabels(places, {berlin, hamburg, kassel}, {frame, markers, 34, 12, noLine, radii}, c.most);
        // This must be fatal, because the loop below uses a label's index to read c.names.
        ASSERT_EQ(labels.size(), c.names.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].name, c.names[i]);
            for (std::size_t m = 0; m < markers.size(); ++m) {
                // The square around the marker's circle is stricter than the circle itself: a name
                // may not enter its corners either.
                const Box marker{markers[m].x - radii[m], markers[m].y - radii[m], markers[m].x + radii[m],
                                 markers[m].y + radii[m]};
                EXPECT_FALSE(overlaps(boxOf(labels[i]), marker)) << labels[i].name << " over marker " << m;
            }
        }
    }
    const std::vector<TownLabel> labels =
        mapLabels(places, {berlin, hamburg, kassel}, {frame, markers, 34, 12, noLine, radii}, 3);
    EXPECT_DOUBLE_EQ(labels[0].y, atBerlin.y) << "beside the marker, to its right";
    // x is the middle of the name, so this alone only proves the side; the box check in the loop
    // above proves that the whole name is clear.
    EXPECT_GT(labels[0].x, atBerlin.x + 16);
}

TEST(TownLabels, ANameNeitherCrossesTheBorderLineNorLeavesThePicture)
{
    const lokator::MapFrame frame = germany();
    const double width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    const std::vector<double> radii = {10};
    struct Case {
        const char* what;
        lokator::PlanePoint marker;
        std::vector<std::vector<lokator::PlanePoint>> outline;
        bool right;  // where the name stands: right of the marker, else left
    } const cases[] = {
        {"free on both sides: to the right", {width / 2, height / 2}, {}, true},
        {"a border line to the right: to the left",
         {width / 2, height / 2},
         {{{width / 2 + 30, 0}, {width / 2 + 30, height}}},
         false},
        {"at the picture's right edge: to the left", {width - 12, height / 2}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<lokator::PlanePoint> markers = {c.marker};
        const std::vector<TownLabel> labels =
            mapLabels({{"Zwickau", c.marker, 9}}, {}, {frame, markers, 34, 12, c.outline, radii}, 5);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].x > c.marker.x, c.right) << labels[0].x;
        const Box box = boxOf(labels[0]);
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, width);
        // The outline used here is vertical, so the x of its first point stands for the whole
        // line.
        for (const auto& line : c.outline) EXPECT_TRUE(box.right < line[0].x || box.left > line[0].x);
    }
    // A single line's marker gives no name of its own.
    const std::vector<lokator::PlanePoint> one = {{width / 2, height / 2}};
    // The same spot got its name above with a count of 9. No towns are passed, so nothing else
    // could supply a name.
    EXPECT_TRUE(mapLabels({{"Zwickau", one[0], 1}}, {}, {frame, one, 34, 12, {}, radii}, 5).empty());
}

TEST(TownLabels, ThePlaceOfAHeading)
{
    // A leading "Region" and a trailing "und Umgebung" are dropped. A heading that holds only a
    // postal code, with or without PLZ before it, names no place and gives an empty string, even
    // when "und Umgebung" follows the code.
    const std::pair<const char*, const char*> cases[] = {
        {"Region Dresden", "Dresden"},  {"Dresden und Umgebung", "Dresden"},
        {"München", "München"},         {"PLZ 99999", ""},
        {"PLZ-Region 99", ""},          {"01067", ""},
        {"PLZ 01067 und Umgebung", ""},
    };
    for (const auto& [heading, place] : cases) EXPECT_EQ(placeOfHeading(heading), place) << heading;
}

}  // namespace
}  // namespace seite
