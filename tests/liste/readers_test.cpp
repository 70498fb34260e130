// The readers' own checks: the UTF-8 test that decides a file's encoding,
// and the bounds of a workbook, at bounds small enough for a test.
#include <gtest/gtest.h>

#include "read/encoding.h"
#include "read/table.h"
#include "support.h"

namespace {

using namespace liste_test;

struct Collect : liste::RowSink {
    void begin(const liste::TableInfo&) override {}
    void take(const liste::Row& row) override { rows.push_back(row); }
    std::vector<liste::Row> rows;
};

TEST(Utf8Check, StrictInWholeAndInPieces)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"Grüße €𝄞", true},
        {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", true},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x9F\xBF", false},      // overlong three bytes
        {"\xF0\x8F\xBF\xBF", false},  // overlong four bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},        // a continuation byte alone
        {"M\xFCnchen", false},  // Windows-1252
        {"\xC3", false},        // cut at the end
        {"\xE2\x82", false},
        {"\xC3\xA4\xC3", false},
        {"\xC3"
         "a",
         false},
    };
    for (const auto& [bytes, valid] : cases) {
        EXPECT_EQ(lokator::isValidUtf8(bytes), valid) << testing::PrintToString(bytes);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            liste::Utf8Check check;
            check.feed(std::string_view(bytes).substr(0, cut));
            check.feed(std::string_view(bytes).substr(cut));
            EXPECT_EQ(check.valid(), valid) << testing::PrintToString(bytes) << " cut at " << cut;
        }
    }
}

TEST(Windows1252, EveryByteBecomesOneCharacterOfUtf8)
{
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_TRUE(lokator::isValidUtf8(liste::windows1252ToUtf8(all)));
    EXPECT_EQ(liste::windows1252ToUtf8("\x80\x81\x84\x93\x9F\xA0\xDF\xFF"), "€\xC2\x81„“Ÿ\xC2\xA0ßÿ");
}

class WorkbookBounds : public ::testing::Test {
protected:
    // A sheet of 2 MiB: a header and one row, padded with blanks between the rows.
    std::map<std::string, std::string> bigSheet() const
    {
        return workbookParts("<row r=\"1\"><c t=\"inlineStr\"><is><t>PLZ</t></is></c></row>" +
                                 std::string(2 << 20, ' ') + "<row r=\"2\"><c><v>10117</v></c></row>",
                             {});
    }
    liste::Limits smallLimits() const
    {
        liste::Limits limits;
        limits.entryBytes = 1 << 20;
        return limits;
    }
    TempDir dir_;
};

TEST_F(WorkbookBounds, AnEntryLargerThanItsBoundIsNotUnpacked)
{
    const fs::path path = dir_.path() / "t.xlsx";
    writeZip(path, bigSheet());
    Collect rows;
    try {
        liste::readTable(path.string(), smallLimits(), rows);
        FAIL() << "read a sheet beyond its bound";
    } catch (const liste::TableError& e) {
        EXPECT_NE(std::string(e.what()).find("wäre entpackt größer als 1 MiB (eine ZIP-Bombe?)"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(rows.rows.size() <= 1);

    Collect all;
    liste::readTable(path.string(), liste::Limits{}, all);
    ASSERT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.rows[1].number, 2u);
    EXPECT_EQ(all.rows[1].cells, std::vector<std::string>{"10117"});
}

// The archive's directory claims a small size: the bound holds for what is
// unpacked, not for what the directory says.
TEST_F(WorkbookBounds, ADirectoryThatUnderstatesASizeIsNotBelieved)
{
    const fs::path path = dir_.path() / "t.xlsx";
    writeZip(path, bigSheet());
    std::string zip = readFile(path);
    const std::string name = "xl/worksheets/sheet1.xml";
    auto patch = [&](std::size_t at) { zip.replace(at, 4, std::string("\x64\0\0\0", 4)); };
    int patched = 0;
    for (std::size_t at = zip.find(name); at != std::string::npos; at = zip.find(name, at + 1)) {
        if (at >= 30 && zip.compare(at - 30, 4, "PK\x03\x04") == 0) patch(at - 30 + 22), ++patched;
        if (at >= 46 && zip.compare(at - 46, 4, "PK\x01\x02") == 0) patch(at - 46 + 24), ++patched;
    }
    ASSERT_EQ(patched, 2);
    writeFile(path, zip);
    Collect rows;
    EXPECT_THROW(liste::readTable(path.string(), smallLimits(), rows), liste::TableError);
}

TEST(TableBounds, AFileLargerThanItsBoundIsRefused)
{
    TempDir dir;
    const fs::path path = dir.path() / "t.csv";
    writeFile(path, "PLZ;Ort\n" + std::string(4096, 'x') + "\n");
    liste::Limits limits;
    limits.fileBytes = 4096;
    Collect rows;
    EXPECT_THROW(liste::readTable(path.string(), limits, rows), liste::TableError);
    EXPECT_TRUE(rows.rows.empty());
}

}  // namespace
