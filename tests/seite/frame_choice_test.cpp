// The frame of a cropped map: the bulk of the places, codes or a state by
// hand, and the lines it leaves outside.
#include "places/frame_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seite {
namespace {

// Stands for `lines` equal lines at one place, so that a case can give a place its weight by a
// number.
struct Spot {
    const char* code;
    double lon, lat;
    std::size_t lines;
};

// Keeps the order of the spots and puts the lines of each side by side. The tests below count on
// both, for the indices they name and the codes they gather.
std::vector<PlaceLine> listOf(const std::vector<Spot>& spots)
{
    std::vector<PlaceLine> lines;
    for (const Spot& spot : spots)
        for (std::size_t i = 0; i < spot.lines; ++i) {
            PlaceLine line;
            line.code = spot.code;
            line.lon = spot.lon;
            line.lat = spot.lat;
            lines.push_back(line);
        }
    return lines;
}

// The bulk must hold at least 95 percent of the lines with a code. Of 103 lines that is 97.85, so
// the three strays may go; of 106 it is 100.7, so the 100 near lines fall short and Hamburg's six
// stay. Of 20 it is 19 and one may go, of 10 it is 9.5 and none may.
TEST(FrameChoice, TheBulkHoldsAtLeastItsShareAndLeavesTheStraysOut)
{
    // Munich's region, with strays in Hamburg, Kiel and Berlin.
    const Spot munich{"80331", 11.57, 48.14, 40}, augsburg{"86150", 10.9, 48.37, 30},
        rosenheim{"83022", 12.13, 47.86, 30};
    const Spot hamburg{"20095", 10.0, 53.55, 1}, kiel{"24103", 10.13, 54.32, 1}, berlin{"10117", 13.39, 52.52, 1};
    struct Case {
        const char* what;
        std::vector<Spot> spots;
        std::vector<std::string> outside;  // the codes the bulk leaves out
    } const cases[] = {
        {"no stray", {munich, augsburg, rosenheim}, {}},
        {"three strays of 103 lines",
         {munich, augsburg, rosenheim, hamburg, kiel, berlin},
         {"10117", "20095", "24103"}},
        {"a far place of more than a twentieth stays", {munich, augsburg, rosenheim, {"20095", 10.0, 53.55, 6}}, {}},
        {"of 20 lines one may go", {{"80331", 11.57, 48.14, 19}, hamburg}, {"20095"}},
        {"of 10 lines none may go", {{"80331", 11.57, 48.14, 9}, hamburg}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PlaceLine> lines = listOf(c.spots);
        PlaceLine noCode;
        // This line comes last and has no place to frame, so the loop below stops before it and
        // the share is taken of one line fewer.
        noCode.standing = Standing::NoCode;
        lines.push_back(noCode);
        const std::vector<std::size_t> bulk = bulkOfPlaces(lines);
        std::vector<std::string> outside;
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            // Walks the list and the bulk side by side, which needs the bulk's indices in rising
            // order: one out of order would hold `at` back, and the lines after it would count as
            // outside.
            if (at < bulk.size() && bulk[at] == i) {
                ++at;
                continue;
            }
            if (outside.empty() || outside.back() != lines[i].code) outside.push_back(lines[i].code);
        }
        std::sort(outside.begin(), outside.end());
        EXPECT_EQ(outside, c.outside);
        EXPECT_GE(static_cast<double>(bulk.size()), 0.95 * static_cast<double>(lines.size() - 1));
    }
}

// A number alone holds the codes that begin with it. A range goes by as many leading digits as its
// ends have and includes both ends, so 80-87 holds 87435 but not 88045. Ends in falling order or
// of unequal length make the text invalid, as does nothing after a comma.
TEST(FrameChoice, CodeRangesAsTheyAreWritten)
{
    struct Case {
        const char* text;
        bool valid;
        std::vector<std::string> held, notHeld;
    } const cases[] = {
        {"8,9", true, {"80331", "99084"}, {"70173", "10117"}},
        {"80-87", true, {"80331", "87435"}, {"88045", "79098"}},
        {"01067-01099", true, {"01067", "01099"}, {"01100", "01066"}},
        {"8", true, {"80331"}, {"90402"}},
        {"87-80", false, {}, {}},
        {"8-87", false, {}, {}},
        {"Bayern", false, {}, {}},
        {"8,", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto ranges = parseCodeRanges(c.text);
        ASSERT_EQ(ranges.has_value(), c.valid);
        if (!ranges) continue;
        const auto holds = [&](const std::string& code) {
            return std::any_of(ranges->begin(), ranges->end(), [&](const CodeRange& r) { return r.holds(code); });
        };
        for (const std::string& code : c.held) EXPECT_TRUE(holds(code)) << code;
        for (const std::string& code : c.notHeld) EXPECT_FALSE(holds(code)) << code;
    }
}

TEST(FrameChoice, TheCodesOfARangeOrAStateAndTheNoteOfTheOutside)
{
    const std::string table = "01067 13.73 51.05\r\n07545 12.08 50.88\r\n80331 11.57 48.14\r\n99084 11.03 50.98\r\n";
    // The table's \x81 is the u umlaut of code page 437, while the state is asked for in UTF-8.
    const std::string states = "01067 Sachsen\r\n07545 Th\x81ringen\r\n80331 Bayern\r\n99084 Th\x81ringen\r\n";
    std::vector<PlaceLine> codes = tableCodes(table, *parseCodeRanges("8,9"));
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].code, "80331");
    EXPECT_DOUBLE_EQ(codes[1].lon, 11.03);
    codes = stateCodes(table, states, "th\xC3\xBCringen");
    ASSERT_EQ(codes.size(), 2u) << "the state's name in UTF-8 and any case";
    EXPECT_EQ(codes[0].code, "07545");
    EXPECT_TRUE(stateCodes(table, states, "Atlantis").empty());

    // Munich's code takes the indices 0 and 1, so {1, 2, 3} leaves out one line of each code. The
    // note sorts the codes, whatever their order in the list.
    const std::vector<PlaceLine> lines =
        listOf({{"80331", 11.57, 48.14, 2}, {"24103", 10.1, 54.3, 1}, {"20095", 10, 53.5, 1}});
    EXPECT_EQ(outsideNote(lines, {1, 2, 3}),
              "3 Eintr\xC3\xA4ge au\xC3\x9F"
              "erhalb des Ausschnitts: 20095, 24103, 80331");
    EXPECT_EQ(outsideNote(lines, {2}),
              "1 Eintrag au\xC3\x9F"
              "erhalb des Ausschnitts: 24103");
    EXPECT_EQ(outsideNote(lines, {}), "");
}

}  // namespace
}  // namespace seite
