#include "places/clusters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include "places/border_frame.h"

namespace seite {
namespace {

lokator::MapFrame germany() { return readBorderFrame(" 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 0 \r\n").frame; }

PlaceLine line(std::string code, double lon, double lat, Standing standing = Standing::Found)
{
    PlaceLine place;
    place.code = std::move(code);
    place.lon = lon;
    place.lat = lat;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", lon);
    place.lonText = text;
    std::snprintf(text, sizeof text, "%.2f", lat);
    place.latText = text;
    place.standing = standing;
    return place;
}

// A crowd: many in Berlin and Munich, a spread over the country, some
// guessed, some without a code.
std::vector<PlaceLine> crowd(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<PlaceLine> lines;
    for (int i = 0; i < 120; ++i)
        lines.push_back(line(std::to_string(10115 + i % 40), 13.2 + 0.4 * unit(random), 52.4 + 0.2 * unit(random)));
    for (int i = 0; i < 60; ++i)
        lines.push_back(line(std::to_string(80331 + i % 20), 11.4 + 0.3 * unit(random), 48.05 + 0.15 * unit(random)));
    for (int i = 0; i < 400; ++i)
        lines.push_back(line(std::to_string(20000 + i), 6 + 9 * unit(random), 47.4 + 7.5 * unit(random),
                             i % 50 == 0 ? Standing::Guessed : Standing::Found));
    for (int i = 0; i < 5; ++i) lines.push_back(line("abcde", 11.86, 50.53, Standing::NoCode));
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].number = i + 1;
    return lines;
}

TEST(Clusters, CountsAddUpAndNoTwoHitBoxesOverlap)
{
    const lokator::MapFrame frame = germany();
    for (const double drawnWidth : {359.0, 200.0, 1000.0}) {
        const double hit = hitSizeFor(frame, drawnWidth);
        EXPECT_GE(hit * drawnWidth / lokator::northUpWidth(frame), 24)
            << "a hit box of 24 CSS pixels at the drawn width";
        for (unsigned seed : {1u, 2u, 3u}) {
            const std::vector<PlaceLine> lines = crowd(seed);
            const std::vector<Group> groups = groupLines(lines, frame, hit);
            const std::vector<Marker> markers = clusterGroups(groups, hit);

            std::size_t withCode = 0;
            for (const PlaceLine& l : lines) withCode += l.standing != Standing::NoCode;
            std::size_t grouped = 0, counted = 0;
            for (const Group& g : groups) grouped += g.lines.size();
            std::set<std::size_t> seen;
            for (const Marker& m : markers) {
                std::size_t inMarker = 0;
                for (std::size_t g : m.groups) {
                    EXPECT_TRUE(seen.insert(g).second) << "a group in two markers";
                    inMarker += groups[g].lines.size();
                }
                EXPECT_EQ(m.count, inMarker);
                counted += m.count;
            }
            EXPECT_EQ(grouped, withCode);
            EXPECT_EQ(counted, withCode);
            EXPECT_EQ(seen.size(), groups.size());

            for (std::size_t i = 0; i < markers.size(); ++i)
                for (std::size_t j = i + 1; j < markers.size(); ++j)
                    EXPECT_TRUE(std::abs(markers[i].x - markers[j].x) >= hit ||
                                std::abs(markers[i].y - markers[j].y) >= hit)
                        << "markers " << i << " and " << j << " overlap at width " << drawnWidth;
            for (const Marker& m : markers) {
                EXPECT_GE(m.x, hit / 2);
                EXPECT_LE(m.x, lokator::northUpWidth(frame) - hit / 2);
                EXPECT_GE(m.y, hit / 2);
                EXPECT_LE(m.y, lokator::northUpHeight(frame) - hit / 2);
            }
        }
    }
}

TEST(Clusters, OneCodeAtOnePlaceIsOneGroupAndCrowdsJoin)
{
    const lokator::MapFrame frame = germany();
    const double hit = hitSizeFor(frame, 359);
    std::vector<PlaceLine> lines = {line("10117", 13.39, 52.52),
                                    line("24103", 10.13, 54.32),
                                    line("10117", 13.39, 52.52),
                                    line("1067 ", 13.73, 51.05),
                                    line("01067", 13.73, 51.05),
                                    line("10115", 13.38, 52.53),
                                    line("99999", 10.56, 51.21, Standing::Guessed),
                                    line("abcde", 10.56, 51.21, Standing::NoCode)};
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].number = i + 1;
    const std::vector<Group> groups = groupLines(lines, frame, hit);
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].key, "01067");
    EXPECT_EQ(groups[0].lines, (std::vector<std::size_t>{3, 4})) << "1067 and 01067 are one code";
    EXPECT_EQ(groups[2].key, "10117");
    EXPECT_EQ(groups[2].lines, (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(groups[4].guessed);
    EXPECT_FALSE(groups[2].guessed);

    const std::vector<Marker> markers = clusterGroups(groups, hit);
    ASSERT_EQ(markers.size(), 4u);
    // 10115 and 10117 lie a few pixels apart: one marker, where the larger is.
    const Marker& berlin = markers[1];
    EXPECT_EQ(berlin.groups, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(berlin.count, 3u);
    EXPECT_EQ(berlin.x, groups[2].x);
    EXPECT_EQ(berlin.y, groups[2].y);
    EXPECT_EQ(markers[0].groups, std::vector<std::size_t>{0});
}

TEST(Clusters, ARowOfNeighboursDoesNotBecomeOneMarker)
{
    // Each place within a box of the next: joining the next to the last
    // joined would swallow the row.
    const double hit = 34;
    std::vector<Group> row;
    for (int i = 0; i < 40; ++i) {
        Group group;
        group.key = std::to_string(10000 + i);
        group.lines = {static_cast<std::size_t>(i)};
        group.x = 20 + 0.9 * hit * i;
        group.y = 300;
        row.push_back(group);
    }
    row[10].lines = {100, 101, 102};  // the largest leads
    const std::vector<Marker> markers = clusterGroups(row, hit);
    EXPECT_EQ(markers.size(), 20u);
    for (const Marker& m : markers) EXPECT_LE(m.groups.size(), 3u);
    // The largest takes its neighbours on both sides; then from the lowest
    // code on, each takes the next.
    const auto largest = std::find_if(markers.begin(), markers.end(), [](const Marker& m) { return m.count == 5; });
    ASSERT_NE(largest, markers.end());
    EXPECT_EQ(largest->groups, (std::vector<std::size_t>{9, 10, 11}));
    EXPECT_EQ(markers[0].groups, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(largest->x, row[10].x);
}

TEST(Clusters, APlaceOffThePictureStaysWithinReach)
{
    const lokator::MapFrame frame = germany();
    const double hit = hitSizeFor(frame, 359);
    const std::vector<PlaceLine> lines = {line("00001", -170, 89), line("00002", 170, -89)};
    for (const Group& g : groupLines(lines, frame, hit)) {
        EXPECT_GE(g.x, hit / 2);
        EXPECT_LE(g.x, lokator::northUpWidth(frame) - hit / 2);
        EXPECT_GE(g.y, hit / 2);
        EXPECT_LE(g.y, lokator::northUpHeight(frame) - hit / 2);
    }
}

TEST(Clusters, AMarkerLooksGuessedOnlyWhenMostOfItsLinesAre)
{
    struct Case {
        std::size_t guessed, lines;
        bool looks;
    } const cases[] = {
        {0, 1, false}, {1, 1, true},     {1, 2, false},    {2, 3, true},
        {1, 3, false}, {1, 1331, false}, {993, 993, true}, {500, 1000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mostlyGuessed(c.guessed, c.lines), c.looks) << c.guessed << " of " << c.lines;

    // One guessed code among a city's found ones: the crowd counts it.
    std::vector<PlaceLine> lines;
    for (int i = 0; i < 5; ++i) {
        PlaceLine line;
        line.code = i == 0 ? "10999" : "10117";
        line.lon = 13.4;
        line.lat = 52.5;
        line.lonText = i == 0 ? "13.41" : "13.40";
        line.standing = i == 0 ? Standing::Guessed : Standing::Found;
        lines.push_back(line);
    }
    const std::vector<Group> groups = groupLines(lines, germany(), 30);
    const std::vector<Marker> markers = clusterGroups(groups, 30);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(guessedLines(groups, markers[0]), 1u);
    EXPECT_FALSE(mostlyGuessed(guessedLines(groups, markers[0]), markers[0].count));
}

}  // namespace
}  // namespace seite
