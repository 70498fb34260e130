#include "places/regions.h"

#include <gtest/gtest.h>

#include <map>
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

std::string placeOf(std::string_view code)
{
    static const std::map<std::string, std::string, std::less<>> names = {
        {"01067", "Dresden"}, {"01069", "Dresden-Süd"}, {"01097", "Dresden-Neustadt"}, {"02625", "Bautzen"},
        {"04109", "Leipzig"}, {"20095", "Hamburg"},     {"80331", "München"},
    };
    const auto found = names.find(code);
    return found == names.end() ? "" : found->second;
}

struct Expected {
    std::string name, code;
    std::size_t count;
};

struct Case {
    const char* what;
    std::vector<std::string> codes;
    std::vector<Expected> groups;
    std::size_t unplaced;
};

TEST(Regions, GroupsOfAtLeastTheMinimum)
{
    const std::vector<Case> cases = {
        {"one code with many lines", {"80331", "80331", "80331", "80331", "80331"}, {{"München", "80331", 5}}, 0},
        {"single lines spread over a region: the lower code leads on a tie",
         {"01097", "01069", "01067"},
         {{"Region Dresden", "01067", 3}},
         0},
        {"the largest code names and places its region",
         {"01067", "01069", "01069"},
         {{"Region Dresden-Süd", "01069", 3}},
         0},
        {"a code of its own, and the rest of its region below the minimum goes to the first digit",
         {"01067", "01067", "01067", "01069", "02625", "04109"},
         {{"Dresden", "01067", 3}, {"Region Dresden-Süd", "01069", 3}},
         0},
        {"single lines in different regions are not placed", {"01067", "20095", "80331"}, {}, 3},
        {"lines without a code are counted, not placed",
         {"-", "20095", "20095", "-", "20095"},
         {{"Hamburg", "20095", 3}},
         2},
        {"codes written short are the same code", {"1067", "01067", "1067"}, {{"Dresden", "01067", 3}}, 0},
        {"a code the base data knows leads one it does not",
         {"01099", "01099", "01097"},
         {{"Region Dresden-Neustadt", "01097", 3}},
         0},
        {"no name in the base data",
         {"99999", "99999", "99999", "99998", "99997", "99996"},
         {{"PLZ-Region 99", "99996", 3}, {"PLZ 99999", "99999", 3}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlaceLine> lines = listOf(c.codes);
        const RegionGrouping grouping = groupByRegion(lines, 3, placeOf);
        ASSERT_EQ(grouping.groups.size(), c.groups.size());
        std::size_t total = grouping.unplaced;
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            const RegionGroup& group = grouping.groups[i];
            EXPECT_EQ(group.name, c.groups[i].name);
            EXPECT_EQ(group.code, c.groups[i].code);
            EXPECT_EQ(group.count, c.groups[i].count);
            EXPECT_EQ(group.lonText, c.groups[i].code) << "at its largest code";
            EXPECT_GE(group.count, 3u);
            total += group.count;
        }
        EXPECT_EQ(grouping.unplaced, c.unplaced);
        EXPECT_EQ(total, lines.size()) << "every line counted once";
    }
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
