#include <gtest/gtest.h>

#include <limits>

#include "platform/run_error.h"
#include "textio/reading.h"

namespace lokator {
namespace {

TEST(TextValue, Table)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 52.5", 52.5},  {"12 34", 1234}, {"5 2", 52},          {"9,5", 9},      {" 7.25xyz", 7.25},
        {"abc", 0},       {"", 0},         {"\t-3.5\r\n", -3.5}, {"+4", 4},       {"1.5E2", 150},
        {"1.5d-1", 0.15}, {"2E", 2},       {"1.2.3", 1.2},       {".5", 0.5},     {"-", 0},
        {"&H1F", 31},     {"&o17", 15},    {"01067", 1067},      {"1067 ", 1067}, {"END", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(textValue(c.text), c.value) << '"' << c.text << '"';
}

// A value of 0 from a number or from no number at all: "00000" is a code,
// a header line or a blank line is none.
TEST(TextValue, WhetherATextHoldsANumber)
{
    for (const char* text : {"00000", "0x123", "-0", ".0", "1 2 3", "&H1F", "8D610", " 7 "})
        EXPECT_TRUE(holdsNumber(text)) << '"' << text << '"';
    for (const char* text : {"", " ", "abcde", "PLZ O", "-", "+.", ".", "&H", "&Hxy", "&X12", "E5"})
        EXPECT_FALSE(holdsNumber(text)) << '"' << text << '"';
}

// Beyond the range of a double a text reads as infinity, or as 0 when it is
// too close to 0, wherever its digits and its exponent put the first digit.
TEST(TextValue, BeyondTheRangeOfADouble)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"9E999", inf},         {"-9D999", -inf},      {"100000E304", inf}, {"0.00001E313", 1e308},
        {"1E-999", 0},          {"123456E-330", 0},    {"-1E-999", -0.0},   {"0.001E-400", 0},
        {"1E99999999999", inf}, {"1E-99999999999", 0}, {"4E-320", 4e-320},
    };
    for (const auto& c : cases) EXPECT_EQ(textValue(c.text), c.value) << c.text;
}

TEST(IntegerConversion, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        int result;
    } cases[] = {{2.5, 2}, {3.5, 4},  {-1.5, -2},       {0.5, 0},          {1.5, 2},
                 {2.4, 2}, {-0.4, 0}, {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto& c : cases) EXPECT_EQ(toInteger(c.value, "test"), c.result) << c.value;
}

TEST(IntegerConversion, OutsideTheRangeIsAnOverflow)
{
    for (double value : {32767.5, 32768.0, -32769.0, 1e10}) {
        try {
            toInteger(value, "test");
            ADD_FAILURE() << value;
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Overflow);
        }
    }
}

TEST(Floor, RoundsDown)
{
    EXPECT_EQ(floorValue(-0.5), -1);
    EXPECT_EQ(floorValue(2.9), 2);
}

}  // namespace
}  // namespace lokator

namespace lokator {
namespace {

TEST(StoredSingle, RoundsOrOverflows)
{
    EXPECT_EQ(storedSingle(9.5, "test"), 9.5f);
    EXPECT_EQ(storedSingle(0.1, "test"), 0.1f);
    for (double value : {1e39, -1e39, textValue("9E999")}) {
        try {
            storedSingle(value, "test");
            ADD_FAILURE() << value;
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Overflow);
        }
    }
}

}  // namespace
}  // namespace lokator
