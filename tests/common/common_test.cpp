// What the tools share: the cells of their CSV tables, the test of two
// names for one file, their title and the words of the system's errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/csv_cell.h"
#include "common/error_text.h"
#include "common/same_file.h"
#include "common/title.h"
#include "support/files.h"

namespace {

TEST(CsvCell, QuotedWhereAReaderWouldSplitOrTrimAndGuardedAgainstFormulas)
{
    struct Case {
        std::string cell;
        char separator;
        std::string written;
    };
    const Case cases[] = {
        {"Berlin", ';', "Berlin"},
        {"", ',', ""},
        {"a,b", ',', "\"a,b\""},
        {"a,b", ';', "a,b"},
        {"a;b", ';', "\"a;b\""},
        {"a\tb", '\t', "\"a\tb\""},
        {"sagt \"hallo\"", ';', "\"sagt \"\"hallo\"\"\""},
        {"zwei\r\nZeilen", ',', "\"zwei\r\nZeilen\""},
        {" vorn", ',', "\" vorn\""},
        {"hinten ", ',', "\"hinten \""},
        {"=1+1", ',', "'=1+1"},
        {"-5", ';', "'-5"},
        {"@a,b", ',', "\"'@a,b\""},
        {"\tx", ';', "'\tx"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        tools::appendCsvCell(out, c.cell, c.separator);
        EXPECT_EQ(out, "x" + c.written) << c.cell;
    }
}

TEST(SameFile, TwoNamesOfOneFileAreOneAndAMissingOneIsNone)
{
    const test_support::TempDir dir;
    test_support::writeFile(dir / "a.csv", "PLZ\n");
    test_support::writeFile(dir / "b.csv", "PLZ\n");
    std::filesystem::create_symlink(dir / "a.csv", dir / "link.csv");
    std::filesystem::create_hard_link(dir / "a.csv", dir / "hard.csv");
    const auto name = [&](const char* file) { return (dir / file).string(); };
    EXPECT_TRUE(tools::isSameFile(name("a.csv"), name("a.csv")));
    EXPECT_TRUE(tools::isSameFile(name("link.csv"), name("a.csv")));
    EXPECT_TRUE(tools::isSameFile(name("hard.csv"), name("a.csv")));
    EXPECT_FALSE(tools::isSameFile(name("b.csv"), name("a.csv"))) << "the same bytes are another file";
    EXPECT_FALSE(tools::isSameFile(name("fehlt.csv"), name("fehlt.csv")));
}

TEST(Title, TheDefaultStandsForNoneGiven)
{
    EXPECT_EQ(tools::titleOr(""), tools::kDefaultTitle);
    EXPECT_EQ(tools::titleOr("Vereinskarte"), "Vereinskarte");
}

// The words lokator says, in UTF-8.
TEST(ErrorText, TheWordsOfLokator)
{
    EXPECT_EQ(tools::errorText(ENOENT), "Datei nicht gefunden");
    EXPECT_EQ(tools::errorText(ENOSPC), "Diskette/Festplatte voll");
    EXPECT_EQ(tools::errorText(EIO), "Diskette/Festplatte voll") << "a write that fails with EIO met a full disk";
    EXPECT_EQ(tools::errorText(EACCES), "Zugriff verweigert");
    EXPECT_EQ(tools::errorText(ENAMETOOLONG), "Unzulässiger Dateiname");
}

}  // namespace
