// The one UTF-8 decoder and the one line splitter that lokator and
// lokator-seite share.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/line_ends.h"
#include "platform/utf8.h"
#include "textio/postal_code_header.h"

namespace lokator {
namespace {

TEST(Utf8, DecodesOnlyTheShortestFormOfACodePoint)
{
    struct Case {
        std::string bytes;
        bool valid;
        char32_t codePoint;  // when valid
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"a", true, U'a', 1},
        {"\xC3\xA4x", true, U'ä', 2},
        {"\xE2\x82\xAC", true, U'€', 3},
        {"\xF0\x9F\x98\x80", true, 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
        // Overlong forms, surrogates and code points past U+10FFFF are one bad character each.
        {"\xC0\xAF", false, 0, 2},
        {"\xC1\xBF", false, 0, 2},
        {"\xE0\x83\xA4", false, 0, 3},  // the overlong form of ä
        {"\xF0\x8F\xBF\xBF", false, 0, 4},
        {"\xED\xA0\x80", false, 0, 3},
        {"\xF4\x90\x80\x80", false, 0, 4},
        // Any other bad byte is one: no lead byte, or a sequence cut short.
        {"\x80", false, 0, 1},
        {"\xBF\x80", false, 0, 1},
        {"\xF8\x88\x80\x80\x80", false, 0, 1},
        {"\xFF", false, 0, 1},
        {"\xC3", false, 0, 1},
        {"\xE2\x82", false, 0, 1},
        {"\xC3x", false, 0, 1},
    };
    for (const Case& c : cases) {
        const Utf8Char got = decodeUtf8(c.bytes);
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(got.valid, c.valid);
        EXPECT_EQ(got.length, c.length);
        if (c.valid) {
            EXPECT_EQ(static_cast<std::uint32_t>(got.codePoint), static_cast<std::uint32_t>(c.codePoint));
        }
        EXPECT_EQ(isValidUtf8(c.bytes.substr(0, c.length)), c.valid);
    }
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_FALSE(
        isValidUtf8("Stra\xC3\x9F"
                    "e \xC0\xAF"));
}

TEST(Utf8, EncodesWhatItDecodes)
{
    for (const char32_t cp : {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                              char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string bytes;
        appendUtf8(bytes, cp);
        const Utf8Char back = decodeUtf8(bytes);
        EXPECT_TRUE(back.valid) << std::hex << static_cast<std::uint32_t>(cp);
        EXPECT_EQ(static_cast<std::uint32_t>(back.codePoint), static_cast<std::uint32_t>(cp));
        EXPECT_EQ(back.length, bytes.size());
    }
}

// A name typed with a malformed character keeps one "?" for it in code page 437.
TEST(Utf8, BadCharactersBecomeOneQuestionMarkInCodePage437)
{
    EXPECT_EQ(utf8ToCp437("x\xE0\x83\xA4y"), "x?y");
    EXPECT_EQ(utf8ToCp437("x\xC0\xAFy"), "x?y");
    EXPECT_EQ(utf8ToCp437("x\xED\xA0\x80y"), "x?y");
    EXPECT_EQ(utf8ToCp437("x\xC3y\xA4"), "x?y?");
    EXPECT_EQ(utf8ToCp437("x\xF8\x88\x80\x80y"), "x????y");
}

// Counted and cut by the bytes that begin a character: a cut splits none,
// and a stray continuation byte belongs to the character before it.
TEST(Utf8, CharactersAreCountedAndCutWhole)
{
    struct Case {
        std::string_view text;
        std::size_t length, prefixOfTwo, startOfByteTwo;
    };
    const Case cases[] = {
        {"", 0, 0, 2},
        {"abc", 3, 2, 2},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", 3, 4, 2},
        {"a\xE2\x80\xA6"
         "b",
         3, 4, 1},
        {"\xF0\x9F\x98\x80", 1, 4, 0},
        {"\x80\x80"
         "a",
         1, 3, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Length(c.text), c.length) << c.text;
        EXPECT_EQ(utf8Prefix(c.text, 2), c.prefixOfTwo) << c.text;
        EXPECT_EQ(utf8CharStart(c.text, 2), c.startOfByteTwo) << c.text;
    }
    EXPECT_EQ(utf8CharStart("ab", 5), 5u) << "beyond the text it stays";
}

TEST(AsciiCase, OnlyAToZChange)
{
    EXPECT_EQ(asciiLowered("KARTE \xC3\x84 Zz"), "karte \xC3\x84 zz");
    EXPECT_EQ(asciiUppered("karte \xC3\xA4 zZ"), "KARTE \xC3\xA4 ZZ");
}

// One rule for the header of a column of postal codes, for lokator-liste
// and for lokator's note on a table given as a list.
TEST(PostalCodeHeader, NamedAsExportsNameIt)
{
    for (const char* header :
         {"PLZ", "plz", " Postleitzahl ", "ZIP", "zip code", "ZipCode", "Postal Code", "postcode", "\"PLZ\"",
          "Post\xC2\xA0"
          "code",
          "PLZ\r", "P\tLZ"})
        EXPECT_TRUE(namesPostalCodes(header)) << header;
    for (const char* header : {"", "PLZ-Bereich", "Ort", "P L Z Ort", "Postleit", "\xC2PLZ", "Zip Codes"})
        EXPECT_FALSE(namesPostalCodes(header)) << header;
}

// A file that holds a LF anywhere ends its lines at LF, and a lone CR is a
// character of its line wherever it stands, also before the first LF; only a
// file without a LF ends its lines at CR.
TEST(LineEnds, AnyLfMakesLfTheLineEnd)
{
    struct Case {
        std::string bytes;
        std::vector<std::string_view> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\r\nc", {"a\rb", "c"}},  // a stray CR in the first line
        {"a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"x\r\r\n", {"x\r"}},  // only one CR before the LF belongs to the line end
        {"a\nb\rc\n", {"a", "b\rc"}},
        {"a\nb\r", {"a", "b\r"}},
        {"\n\r\n", {"", ""}},
        {"a\rb\rc", {"a", "b", "c"}},  // no LF at all: CR ends lines
        {"a\r\rb\r", {"a", "", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitLines(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

// A rule fixed beforehand holds from the first byte, whatever the file holds.
TEST(LineEnds, AFixedLineEndHoldsFromTheFirstByte)
{
    const std::vector<std::string_view> cut = {"a\nb", "c"};
    EXPECT_EQ(splitLines("a\nb\r\nc\r\n", LineEndRule(LineEnd::kCr)), cut);
    const std::vector<std::string_view> whole = {"a\rb\rc"};
    EXPECT_EQ(splitLines("a\rb\rc", LineEndRule(LineEnd::kLf)), whole);
}

}  // namespace
}  // namespace lokator
