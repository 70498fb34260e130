#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

struct PlainCase {
    float value;
    const char* text;
};

TEST(PlainNumberForm, SinglesAsInTheTable)
{
    const PlainCase cases[] = {
        {10.0f, " 10 "},
        {0.5f, " .5 "},
        {-2.25f, "-2.25 "},
        {9.123456f, " 9.123456 "},
        {1.0f / 3.0f, " .3333333 "},
        {0.0f, " 0 "},
        {10000000.0f, " 1E+07 "},
        {12345678.0f, " 1.234568E+07 "},
        // Rounded in the 7th digit, and the carry can reach E notation.
        {9999999.0f, " 9999999 "},
        {99999996.0f, " 1E+08 "},
        {52.52f, " 52.52 "},
        {-0.125f, "-.125 "},
        {16100.0f, " 16100 "},
        {0.075f, " .075 "},
        {47.27012f, " 47.27012 "},
        // 8 significant digits in the float: halves of the 7th go away from zero.
        {1234567.5f, " 1234568 "},
        {-1234566.5f, "-1234567 "},
    };
    for (const auto& c : cases) EXPECT_EQ(plainNumber(c.value), c.text) << c.value;
}

TEST(PlainNumberForm, IntegersAndDoublesPrintAllTheirDigits)
{
    EXPECT_EQ(plainNumber(std::int32_t{1067}), " 1067 ");
    EXPECT_EQ(plainNumber(std::int32_t{-32768}), "-32768 ");
    EXPECT_EQ(plainNumber(std::int16_t{0}), " 0 ");
    EXPECT_EQ(plainNumber(1067.0), " 1067 ");
    EXPECT_EQ(plainNumber(12345678.0), " 12345678 ");
    EXPECT_EQ(plainNumber(0.5), " .5 ");
}

TEST(NumberTexts, KeepOrDropTheSignPosition)
{
    EXPECT_EQ(numberText(13.39f), " 13.39");
    EXPECT_EQ(shortNumberText(13.39f), "13.39");
    EXPECT_EQ(shortNumberText(0.125f), ".125");
    EXPECT_EQ(shortNumberText(0.0f), "0");
    // The dropped character is the minus sign.
    EXPECT_EQ(numberText(-1.0f), "-1");
    EXPECT_EQ(shortNumberText(-1.0f), "1");
}

struct MaskCase {
    const char* mask;
    float value;
    const char* text;
};

TEST(MaskedNumberForm, Table)
{
    const MaskCase cases[] = {
        {"###.####", 9.5f, "  9.5000"},
        {"###.####", 48.12345f, " 48.1235"},
        {"###.####", -0.5f, " -0.5000"},
        {"###.##", 7.1f, "  7.10"},
        {"###.##", 1000.0f, "%1000.00"},
        {"####.##", 53.7f, "  53.70"},
        {"####.##", 0.5f, "   0.50"},
        {"####.##", 12345.0f, "%12345.00"},
        {"###.##", -99.99f, "-99.99"},
        {"###.##", -100.0f, "%-100.00"},
        // Halves of the last decimal go away from zero, judged on the stored value.
        {"###.##", 9.125f, "  9.13"},
        {"###.##", -9.125f, " -9.13"},
        {"###.##", 2.675f, "  2.67"},  // stored as 2.67499995...
        {"###", 999.5f, "%1000"},      // the rounding carries into a new digit
        {"#.#", 0.25f, "0.3"},
        {".##", 0.5f, ".50"},
        {"###", 2.5f, "  3"},
        {"##", 0.0f, " 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskedNumber(c.value, c.mask), c.text) << c.mask << " " << c.value;
}

TEST(MaskedNumberForm, IsIndependentOfTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(maskedNumber(48.12345f, "###.####"), " 48.1235");
    EXPECT_EQ(plainNumber(-2.25f), "-2.25 ");
    // Both ways of every form: the digits worked out by hand and the ones
    // left to the library for large magnitudes, and the reading of a text.
    EXPECT_EQ(maskedNumber(1234567.0f, "###.##"), "%1234567.00");
    EXPECT_EQ(plainNumber(12345678.0f), " 1.234568E+07 ");
    EXPECT_EQ(plainNumber(0.5), " .5 ");
    EXPECT_EQ(textValue("52.5"), 52.5);
    EXPECT_EQ(textValue("1,5"), 1);
    EXPECT_EQ(textValue("-1.5E2"), -150);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace lokator

namespace lokator {
namespace {

TEST(NumberForms, NonFiniteValuesDoNotReadPastTheDigits)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(plainNumber(inf), " Inf ");
    EXPECT_EQ(plainNumber(-inf), "-Inf ");
    EXPECT_EQ(plainNumber(std::numeric_limits<double>::quiet_NaN()), " NaN ");
    EXPECT_EQ(maskedNumber(inf, "###.##"), "%Inf");
    EXPECT_EQ(maskedNumber(-inf, "###.##"), "%-Inf");
}

}  // namespace
}  // namespace lokator
