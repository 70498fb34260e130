#include <gtest/gtest.h>

#include "builder/corrections.h"
#include "builder/raw_import.h"

namespace lokator {
namespace {

TEST(CodeItem, OnlyFiveDigitsAfterCompletionAreACode)
{
    using Kind = CodeItem::Kind;
    const struct {
        const char* item;
        Kind kind;
        const char* postalCode;
    } cases[] = {
        {"01067", Kind::Accepted, "01067"},
        {"1067", Kind::Accepted, "01067"},  // completed with zeros
        {" 1067", Kind::Accepted, "01067"},
        {"101097", Kind::Accepted, "01097"},  // cut to the last five
        {"", Kind::Accepted, "00000"},
        {"?", Kind::Skipped, ""},
        {" ?", Kind::Skipped, ""},
        // A decimal point reads back as itself and must not pass.
        {"1.234", Kind::Rejected, "1.234"},
        {".1234", Kind::Rejected, ".1234"},
        {"123.4", Kind::Rejected, "123.4"},
        {"1234.", Kind::Rejected, "1234."},
        {"12.", Kind::Rejected, "0012."},
        {"+1234", Kind::Rejected, "+1234"},
        {"-1234", Kind::Rejected, "-1234"},
        {"0123A", Kind::Rejected, "0123A"},
        {"12 34", Kind::Rejected, "12 34"},
        {"99 ", Kind::Rejected, "0099 "},
        {"  ?", Kind::Rejected, "000 ?"},
        {"9E999", Kind::Rejected, "9E999"},
        {"1E3", Kind::Rejected, "001E3"},
        {"&H1F", Kind::Rejected, "0&H1F"},
    };
    for (const auto& c : cases) {
        const CodeItem item = takeCodeItem(c.item);
        EXPECT_EQ(item.kind, c.kind) << '"' << c.item << '"';
        EXPECT_EQ(item.postalCode, c.postalCode) << '"' << c.item << '"';
    }
}

}  // namespace
}  // namespace lokator

namespace lokator {
namespace {

TEST(Corrections, OneEncodingForTheWholeFile)
{
    // UTF-8 as an editor writes it, with a byte-order mark; code page 437 as
    // the program's own files are (0x81 is no UTF-8 on its own).
    const struct {
        const char* text;
        const char* placeName;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "01009 13.5 51.5 Neuh\xC3\xBCtte\n",
         "Neuh\x81tte"},
        {"01009 13.5 51.5 Neuh\x81tte\r\n", "Neuh\x81tte"},
        {"# f\xC3\xBCr mich\r\n01009 -13.5 -51.5   Ort  mit  Blanks  \r\n", "Ort  mit  Blanks"},
    };
    for (const auto& c : cases) {
        const Corrections corrections = parseCorrections(c.text);
        ASSERT_EQ(corrections.size(), 1u) << c.text;
        EXPECT_EQ(corrections.begin()->first, "01009");
        EXPECT_EQ(corrections.begin()->second.placeName, c.placeName) << c.text;
        EXPECT_FALSE(corrections.begin()->second.withdrawn);
    }
    EXPECT_TRUE(parseCorrections("-01009\n").at("01009").withdrawn);
    EXPECT_TRUE(parseCorrections("\n  \n# nichts\n").empty());
}

TEST(Corrections, DistancesAsAPersonReadsThem)
{
    // A degree of latitude is 111.2 km on the mean sphere, whatever the locale.
    EXPECT_EQ(kilometresText(kilometresBetween(13, 51, 13, 52)), "111,2 km");
    EXPECT_EQ(kilometresText(kilometresBetween(13, 51, 13, 51)), "0,0 km");
    EXPECT_NEAR(kilometresBetween(13.4, 52.5, 11.6, 48.1), 505.6, 0.1);  // Berlin to Munich
}

}  // namespace
}  // namespace lokator
