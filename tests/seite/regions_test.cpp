#include "places/regions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace seite {
namespace {

// A list of codes; "-" is a line without a code. Each code stands at a
// place of its own, so that the place a group takes shows which code led.
std::vector<PlaceLine> listOf(const std::vector<std::string>& codes)
{
    std::vector<PlaceLine> lines;
    for (const std::string& code : codes) {
        PlaceLine line;
        line.number = lines.size() + 1;
        line.label = "Mitglied " + std::to_string(line.number);
        if (code == "-") {
            line.standing = Standing::NoCode;
        } else {
            line.code = code;
            line.lon = std::stod(code) / 10000;
            line.lonText = std::string(5 - code.size(), '0') + code;
        }
        lines.push_back(line);
    }
    return lines;
}

// The towns of a small base data: Dresden has the most codes, so it names
// every group that holds one of them, whatever the counts of the lines.
std::optional<Town> townOf(std::string_view code)
{
    static const Town dresden{"Dresden", 13.75, 51.05, 30}, bautzen{"Bautzen", 14.4, 51.2, 2},
        dohma{"Dohma", 13.9, 50.9, 1}, leipzig{"Leipzig", 12.4, 51.3, 20}, hamburg{"Hamburg", 10.0, 53.55, 90},
        muenchen{"München", 11.55, 48.15, 70};
    static const std::map<std::string, const Town*, std::less<>> towns = {
        {"01067", &dresden}, {"01069", &dresden}, {"01097", &dresden}, {"01328", &dresden},  {"01796", &dohma},
        {"02625", &bautzen}, {"04109", &leipzig}, {"20095", &hamburg}, {"80331", &muenchen},
    };
    const auto found = towns.find(code);
    if (found == towns.end()) return std::nullopt;
    return *found->second;
}

std::string placeOf(std::string_view code)
{
    const std::optional<Town> town = townOf(code);
    return town ? town->name : "";
}

struct Expected {
    std::string name, code;
    std::size_t count;
    double lon = 0;  // 0: the town's centre
};

struct Case {
    const char* what;
    std::vector<std::string> codes;
    std::vector<Expected> groups;
    std::size_t unplaced;
    std::size_t minimum = 3;
};

TEST(Regions, GroupsOfAtLeastTheMinimumNamedAndPlacedByTheirTown)
{
    const std::vector<Case> cases = {
        {"one code with many lines stands at its town",
         {"80331", "80331", "80331", "80331"},
         {{"München", "80331", 4}},
         0},
        {"two lines of one code and one of another: at neither code",
         {"01067", "01067", "01328"},
         {{"Region Dresden", "01067", 3}},
         0},
        {"the town with the most codes names the group, not the code with the most lines",
         {"01796", "01796", "01796", "01328", "02625"},
         {{"Region Dresden", "01328", 4}},
         1,
         4},
        {"a code of its own, and the rest of its region below the minimum goes to the first digit",
         {"01067", "01067", "01067", "01069", "02625", "04109"},
         {{"Dresden", "01067", 3}, {"Region Dresden", "01069", 3}},
         0},
        {"single lines in different regions are not placed", {"01067", "20095", "80331"}, {}, 3},
        {"lines without a code are counted, not placed",
         {"-", "20095", "20095", "-", "20095"},
         {{"Hamburg", "20095", 3}},
         2},
        {"codes written short are the same code", {"1067", "01067", "1067"}, {{"Dresden", "01067", 3}}, 0},
        {"a code the base data does not know joins a town's group",
         {"01099", "01099", "01097"},
         {{"Region Dresden", "01097", 3}},
         0},
        {"no town in the base data: at the mean of the codes",
         {"99999", "99999", "99999", "99998", "99997", "99996"},
         {{"PLZ-Region 99", "99996", 3, 9.9997}, {"PLZ 99999", "99999", 3, 9.9999}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlaceLine> lines = listOf(c.codes);
        const RegionGrouping grouping = groupByRegion(lines, c.minimum, townOf);
        ASSERT_EQ(grouping.groups.size(), c.groups.size());
        std::size_t total = grouping.unplaced;
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            const RegionGroup& group = grouping.groups[i];
            EXPECT_EQ(group.name, c.groups[i].name);
            EXPECT_EQ(group.code, c.groups[i].code);
            EXPECT_EQ(group.count, c.groups[i].count);
            if (c.groups[i].lon != 0) {
                EXPECT_NEAR(group.lon, c.groups[i].lon, 1e-9);
            } else {
                const std::optional<Town> town = townOf(group.code);
                EXPECT_NEAR(group.lon, town->lon, 1e-9);
                EXPECT_NEAR(group.lat, town->lat, 1e-9);
            }
            for (const PlaceLine& line : lines) {
                if (group.codes > 1 || c.groups[i].lon == 0) {
                    EXPECT_NE(group.lonText + " " + group.latText, line.lonText + " " + line.latText)
                        << "a group of several codes never stands at one member's code";
                }
            }
            total += group.count;
        }
        EXPECT_EQ(grouping.unplaced, c.unplaced);
        EXPECT_EQ(total, lines.size()) << "every line counted once";
    }
}

TEST(Regions, TheSameMembersGiveTheSameNameAndPlaceNextMonth)
{
    // The lines spread over the codes otherwise: one more in 01796, one less
    // in 01067. The group is the same and so are its name and place.
    const std::vector<std::vector<std::string>> months = {
        {"01067", "01067", "01796", "01328", "02625"},
        {"01067", "01796", "01796", "01328", "02625"},
        {"01328", "01796", "01067", "02625", "02625"},
    };
    for (const auto& codes : months) {
        const RegionGrouping grouping = groupByRegion(listOf(codes), 5, townOf);
        ASSERT_EQ(grouping.groups.size(), 1u);
        EXPECT_EQ(grouping.groups[0].name, "Region Dresden");
        EXPECT_EQ(grouping.groups[0].lonText, "13.75");
        EXPECT_EQ(grouping.groups[0].latText, "51.05");
    }
}

TEST(Regions, GuessedLinesAreCountedAndNamesAloneGiveTheMeanOfTheCodes)
{
    std::vector<PlaceLine> lines = listOf({"01067", "01069", "01069"});
    lines[0].standing = Standing::Guessed;
    const RegionGrouping grouping = groupByRegion(lines, 3, placeOf);
    ASSERT_EQ(grouping.groups.size(), 1u);
    EXPECT_EQ(grouping.groups[0].name, "Region Dresden");
    EXPECT_EQ(grouping.groups[0].guessed, 1u);
    EXPECT_NEAR(grouping.groups[0].lon, (0.1067 + 0.1069) / 2, 1e-9) << "each code once, not each line";
}

TEST(Regions, EveryGroupReachesTheMinimumOnALargeList)
{
    std::vector<std::string> codes;
    for (int i = 0; i < 5000; ++i) codes.push_back(std::to_string(10000 + (i * 7919) % 89999));
    for (int i = 0; i < 40; ++i) codes.push_back("-");
    const std::vector<PlaceLine> lines = listOf(codes);
    for (const std::size_t minimum : {2u, 3u, 10u, 1000u}) {
        const RegionGrouping grouping = groupByRegion(lines, minimum, placeOf);
        std::size_t total = grouping.unplaced;
        for (const RegionGroup& group : grouping.groups) {
            EXPECT_GE(group.count, minimum);
            total += group.count;
        }
        EXPECT_EQ(total, lines.size());
        EXPECT_GE(grouping.unplaced, 40u);
    }
}

}  // namespace
}  // namespace seite
