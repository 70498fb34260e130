// orte.xlsx read back with lokator-liste's own reader of workbooks.
#include "data/workbook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "read/workbook_archive.h"
#include "read/xlsx_table.h"

namespace seite {
namespace {

struct Rows : liste::RowSink {
    std::vector<liste::Row> rows;
    void begin(const liste::TableInfo&) override {}
    void take(const liste::Row& row) override { rows.push_back(row); }
};

std::vector<liste::Row> readBack(const std::string& bytes)
{
    // One name per process: ctest runs the cases side by side.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("seite-workbook-test-" + std::to_string(::getpid()) + ".xlsx"))
            .string();
    std::ofstream(path, std::ios::binary) << bytes;
    Rows sink;
    {
        liste::Archive archive(path, ".xlsx");
        liste::readXlsx(archive, liste::Limits{}, sink);
    }
    std::remove(path.c_str());
    return sink.rows;
}

PlaceLine line(std::uint64_t number, std::string code, std::string label, std::string link, Standing standing)
{
    PlaceLine l;
    l.number = number;
    l.code = std::move(code);
    l.label = std::move(label);
    l.link = std::move(link);
    l.standing = standing;
    if (standing != Standing::NoCode) {
        l.lon = 13.75;
        l.lat = 51.05;
    }
    return l;
}

TEST(Workbook, OneRowPerLineWithTheCodeAsTextAndTheCoordinatesAsNumbers)
{
    const std::vector<PlaceLine> lines = {
        line(1, "01067", "Verein Dresden", "https://dresden.test/", Standing::Found),
        line(2, "99999", "=SUMME(A1:A2)", "", Standing::Guessed),
        line(3, "abcde", "Ohne PLZ", "", Standing::NoCode),
    };
    std::vector<liste::Row> rows = readBack(workbookBytes(lines, {"Dresden", "", ""}));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells,
              (std::vector<std::string>{"Zeile", "PLZ", "Ort", "Name", "Link", "Länge", "Breite", "geschätzt"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"1", "01067", "Dresden", "Verein Dresden",
                                                       "https://dresden.test/", "13.75", "51.05", "nein"}));
    // A label that looks like a formula stays the text it is.
    ASSERT_GE(rows[2].cells.size(), 8u);
    EXPECT_EQ(rows[2].cells[3], "=SUMME(A1:A2)");
    EXPECT_EQ(rows[2].cells[7], "ja");
    rows[3].cells.resize(8);
    EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"3", "abcde", "", "Ohne PLZ", "", "", "", ""}));
}

TEST(Workbook, TheSameLinesGiveTheSameBytesAndAnOverlongLabelIsCut)
{
    std::string longLabel(40000, 'x');
    longLabel.replace(32766, 2, "\xC3\xBC");  // a character across the cell's limit
    const std::vector<PlaceLine> lines = {line(1, "10117", longLabel, "", Standing::Found)};
    const std::string bytes = workbookBytes(lines, {"Berlin"});
    EXPECT_EQ(bytes, workbookBytes(lines, {"Berlin"}));
    const std::vector<liste::Row> rows = readBack(bytes);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cells[3], std::string(32766, 'x'));
}

TEST(Workbook, GroupsHoldTheirPlaceCountAndPositionOnly)
{
    RegionGrouping grouping;
    grouping.groups.push_back({"Region Dresden", "01067", 7, 3, 13.75, 51.05, "13.75", "51.05"});
    grouping.groups.push_back({"M\xC3\xBCnchen", "80331", 3, 1, 11.5, 48.25, "11.50", "48.25"});
    grouping.unplaced = 2;
    std::vector<liste::Row> rows = readBack(groupWorkbookBytes(grouping));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Ort", "Anzahl", "L\xC3\xA4nge", "Breite"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"Region Dresden", "7", "13.75", "51.05"}));
    EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"M\xC3\xBCnchen", "3", "11.5", "48.25"}));
    rows[3].cells.resize(4);
    EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"ohne Ort auf der Karte", "2", "", ""}));
}

}  // namespace
}  // namespace seite
