// The towns named on the vector map: the most codes first, and a name never
// over a marker or another name.
#include "places/towns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/clusters.h"

namespace seite {
namespace {

lokator::MapFrame germany() { return readBorderFrame(" 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 0 \r\n").frame; }

TEST(Towns, TheMostCodesFirstEachAtTheMeanOfItsCodes)
{
    // A code belongs to its first name: 01067's second name counts nowhere.
    const lokator::PlaceNames names = lokator::parsePlaceNames(
        "01067 Dresden\r\n01067 Dresden-Altstadt\r\n01069 Dresden\r\n04109 Leipzig\r\n04129 Leipzig\r\n"
        "10115 Berlin\r\n10117 Berlin\r\n10119 Berlin\r\n99998 Ohneort\r\n");
    const std::string table =
        "01067 13.7 51\r\n01069 13.9 51\r\n04109 12.3 51.3\r\n04129 12.5 51.4\r\n"
        "10115 13.3 52.5\r\n10117 13.4 52.5\r\n10119 13.5 52.5\r\n";
    const std::vector<Town> towns = largestTowns(names, table, 10);
    ASSERT_EQ(towns.size(), 3u) << "a town the table places nowhere is left out";
    EXPECT_EQ(towns[0].name, "Berlin");
    EXPECT_EQ(towns[0].codes, 3u);
    EXPECT_NEAR(towns[0].lon, 13.4, 1e-9);
    EXPECT_NEAR(towns[0].lat, 52.5, 1e-9);
    EXPECT_EQ(towns[1].name, "Dresden") << "two codes each: by name";
    EXPECT_NEAR(towns[1].lon, 13.8, 1e-9);
    EXPECT_EQ(towns[2].name, "Leipzig");
    EXPECT_EQ(largestTowns(names, table, 1).size(), 1u);
    EXPECT_TRUE(largestTowns(lokator::PlaceNames{}, table, 10).empty());
}

TEST(Towns, ANameThatPlacesFarApartShareIsATownForEachPlace)
{
    // Three places called Neustadt: two codes 5 km apart (and a third the
    // table lacks, with their first two digits) are one town at their mean;
    // the others, hundreds of km away, are towns of their own and each
    // smaller than Kiel, though the name has the most codes.
    const lokator::PlaceNames names = lokator::parsePlaceNames(
        "24103 Kiel\r\n24105 Kiel\r\n67433 Neustadt\r\n67434 Neustadt\r\n67435 Neustadt\r\n"
        "01844 Neustadt\r\n96465 Neustadt\r\n");
    const std::string table =
        "24103 10.1 54.3\r\n24105 10.2 54.3\r\n67433 8.10 49.35\r\n67434 8.16 49.37\r\n"
        "01844 14.2 51.0\r\n96465 11.1 50.3\r\n";
    const std::vector<Town> towns = largestTowns(names, table, 10);
    ASSERT_EQ(towns.size(), 4u);
    EXPECT_EQ(towns[0].name, "Neustadt");
    EXPECT_EQ(towns[0].codes, 3u);
    EXPECT_NEAR(towns[0].lon, 8.13, 1e-9);
    EXPECT_NEAR(towns[0].lat, 49.36, 1e-9);
    EXPECT_EQ(towns[1].name, "Kiel");
    for (const std::size_t i : {2u, 3u}) {
        EXPECT_EQ(towns[i].name, "Neustadt");
        EXPECT_EQ(towns[i].codes, 1u);
    }
    EXPECT_NEAR(towns[2].lon, 14.2, 1e-9) << "equal places by the order of their first code";
    EXPECT_NEAR(towns[3].lon, 11.1, 1e-9);
}

TEST(Towns, ANameMovesAsideFromAMarkerAndGivesWayToAnEarlierName)
{
    const lokator::MapFrame frame = germany();
    const std::vector<Town> towns = {
        {"Berlin", 13.4, 52.5, 3}, {"Potsdam", 13.4, 52.5, 2}, {"Ganz", 13.4, 52.5, 1}, {"Rand", 4.0, 52.5, 1}};
    const lokator::PlanePoint berlin = northUpPoint(frame, 13.4, 52.5);

    // Nothing in the way: the first at its town, the next above and below it.
    std::vector<TownLabel> labels = placeTownNames(towns, frame, {}, 30, 12);
    ASSERT_EQ(labels.size(), 3u) << "the third finds no room and a name may not run out of the picture";
    EXPECT_EQ(labels[0].name, "Berlin");
    EXPECT_DOUBLE_EQ(labels[0].y, berlin.y);
    EXPECT_DOUBLE_EQ(labels[1].y, berlin.y - 1.4 * 12);
    EXPECT_DOUBLE_EQ(labels[2].y, berlin.y + 1.4 * 12);

    // A marker's hit box on the town: the name goes just above it, if that
    // is clear of the box, else not at all.
    labels = placeTownNames({towns[0]}, frame, {{berlin.x, berlin.y + 10}}, 10, 12);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_DOUBLE_EQ(labels[0].y, berlin.y - 1.4 * 12);
    EXPECT_TRUE(placeTownNames({towns[0]}, frame, {{berlin.x, berlin.y}}, 60, 12).empty());
}

}  // namespace
}  // namespace seite
