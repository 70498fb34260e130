// What a new table changes against the one in use, and the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daten.h"
#include "lookup/place_names.h"
#include "table_changes.h"

namespace {

// The codes cover one case each: 01001 stays put, 01002 is dropped, 01003 moves past the limit,
// 01004 moves but stays under it, and 01005 is new.
TEST(TableChanges, ListsCodesNewGoneAndMovedBeyondTwoKilometres)
{
    // 0.02 degrees of latitude are 2.2 km, 0.01 are 1.1 km.
    const std::string before = "01001 13.00 51.00\r\n01002 13.00 51.00\r\n01003 13.00 51.00\r\n01004 13.00 51.00\r\n";
    const std::string after = "01001 13.00 51.00\r\n01003 13.00 51.02\r\n01004 13.00 51.01\r\n01005 13.00 51.00\r\n";
    const daten::TableChanges changes = daten::compareTables(before, after);
    EXPECT_EQ(changes.added, std::vector<std::string>{"01005"});
    EXPECT_EQ(changes.gone, std::vector<std::string>{"01002"});
    // Ends the test here on a wrong size, since indexing an empty vector below would be undefined.
    ASSERT_EQ(changes.moved.size(), 1u);
    EXPECT_EQ(changes.moved[0].code, "01003");
    EXPECT_NEAR(changes.moved[0].kilometres, 2.22, 0.01);

    const lokator::PlaceNames oldNames = lokator::parsePlaceNames("01002 Zwei\r\n");
    // 01005 has two names here, and the expected text carries only the first one.
    const lokator::PlaceNames newNames = lokator::parsePlaceNames("01003 Dr\x84i\r\n01005 F\x81nf\r\n01005 Sechs\r\n");
    // The name of a dropped code can only come from the old list, as the new one lacks 01002. The
    // distance of about 2.22 is shown rounded, with a decimal comma.
    EXPECT_EQ(daten::describeChanges(changes, oldNames, newNames),
              (std::vector<std::string>{"Neue PLZ: 1", "  01005 F\x81nf", "Weggefallene PLZ: 1", "  01002 Zwei",
                                        "Um mehr als 2 km verschobene PLZ: 1", "  01003 Dr\x84i: 2,2 km"}));
    EXPECT_TRUE(daten::compareTables(after, after).empty());
}

TEST(DatenOptions, TakesTheCommandLineApart)
{
    const daten::Options both = daten::parseOptions({"--installiert", "DE.zip", "--uebernehmen"});
    EXPECT_EQ(both.exportPath, "DE.zip");
    EXPECT_TRUE(both.adopt);
    EXPECT_TRUE(both.installed);
    EXPECT_FALSE(daten::parseOptions({"DE.txt"}).adopt);
    // Help needs no export, whereas an empty command line is refused below.
    EXPECT_TRUE(daten::parseOptions({"--help"}).help);

    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } refused[] = {
        {{}, "der Export fehlt (DE.zip oder DE.txt von GeoNames)"},
        {{"--uebernehmen"}, "der Export fehlt (DE.zip oder DE.txt von GeoNames)"},
        {{"DE.txt", "--alles"}, "unbekannte Option --alles"},
        {{"DE.txt", "AT.txt"}, "nur ein Export: DE.txt und AT.txt"},
    };
    // A call that returns without throwing reaches ADD_FAILURE, so a wrongly accepted command line
    // cannot pass unnoticed.
    for (const auto& c : refused) {
        try {
            daten::parseOptions(c.arguments);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const daten::UsageError& error) {
            // The message is a std::string, so this compares text and not pointers.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

}  // namespace
