// lokator-liste --koordinaten: the table back with the places, read back
// with the program's own readers; and --gruppe, a list per value.
#include <algorithm>

#include <gtest/gtest.h>

#include "read/encoding.h"
#include "read/table.h"
#include "support.h"
#include "write/groups.h"
#include "write/table_back.h"

namespace {

using namespace liste_test;

struct Collect : liste::RowSink {
    void begin(const liste::TableInfo& i) override { info = i; }
    void take(const liste::Row& row) override { rows.push_back(row); }
    // So that a title above the header does not settle the separator.
    bool isHeader(const std::vector<std::string>& cells, std::size_t) const override
    {
        return std::find(cells.begin(), cells.end(), "PLZ") != cells.end();
    }
    liste::TableInfo info;
    std::vector<liste::Row> rows;
};

Collect readBack(const fs::path& path)
{
    Collect sink;
    liste::readTable(path.string(), liste::Limits(), sink);
    return sink;
}

// LOKATOR.PLZ's line of a code, split: code, longitude, latitude.
std::vector<std::string> tableLine(const std::string& code)
{
    std::istringstream in(readFile(fs::path(BASE_DATA_DIR) / "LOKATOR.PLZ"));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(code + " ")) continue;
        std::istringstream fields(line);
        std::vector<std::string> split(3);
        fields >> split[0] >> split[1] >> split[2];
        return split;
    }
    return {};
}

// A code that the table lacks, with the codes it lies between.
struct Gap {
    std::string code, below, above;
};

Gap firstGap()
{
    std::istringstream in(readFile(fs::path(BASE_DATA_DIR) / "LOKATOR.PLZ"));
    std::string line, last;
    while (std::getline(in, line)) {
        if (!last.empty() && std::stoi(line.substr(0, 5)) > std::stoi(last) + 1) {
            std::string code = std::to_string(std::stoi(last) + 1);
            code.insert(0, 5 - code.size(), '0');
            return {code, last, line.substr(0, 5)};
        }
        last = line.substr(0, 5);
    }
    return {};
}

std::string comma(std::string number)
{
    std::replace(number.begin(), number.end(), '.', ',');
    return number;
}

std::string cell(const liste::Row& row, std::size_t column)
{
    return column < row.cells.size() ? row.cells[column] : std::string();
}

// An OpenDocument sheet whose first table holds `rows`.
std::map<std::string, std::string> odsParts(const std::string& rows)
{
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
            {"content.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
             "<office:spreadsheet><table:table table:name=\"M\">" +
                 rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}};
}

class TableBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"LOKATOR.PLZ", "LOKATOR.STT"})
            fs::copy_file(fs::path(BASE_DATA_DIR) / name, dir_.path() / name);
    }
    TempDir dir_;
};

// A Windows export: ';', Windows-1252, CR LF, a title above the header and
// an empty line; every row comes back in its place, the places added.
TEST_F(TableBack, ACsvFileComesBackAsItCameWithThePlaces)
{
    const Gap gap = firstGap();
    ASSERT_FALSE(gap.code.empty());
    const std::vector<std::string> known = tableLine("01067");
    ASSERT_EQ(known.size(), 3u);
    const std::string table =
        "Mitglieder, Stand 1.3.2025\r\n\r\nNr;Name;PLZ;Land\r\n"
        "1;M\xFCller;1067;DE\r\n"
        "2;=SUMME(A1);" +
        gap.code +
        ";\r\n"
        "3;Wien;1010;\xD6sterreich\r\n"
        "\r\n"
        "4;\"Stra\xDF"
        "e; Haus\";;\r\n";
    writeFile(dir_.path() / "t.csv", table);
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.csv", "-o", "zurueck.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");

    const Collect back = readBack(dir_.path() / "zurueck.csv");
    ASSERT_EQ(back.rows.size(), 6u);
    const std::string bytes = readFile(dir_.path() / "zurueck.csv");
    const std::string guessed = cell(back.rows[3], 4) + ";" + cell(back.rows[3], 5);
    EXPECT_EQ(bytes,
              "Mitglieder, Stand 1.3.2025\r\n\r\nNr;Name;PLZ;Land;L\xE4nge;Breite;PLZ-Status\r\n"
              "1;M\xFCller;1067;DE;" +
                  comma(known[1]) + ";" + comma(known[2]) +
                  ";gefunden\r\n"
                  "2;'=SUMME(A1);" +
                  gap.code + ";;" + guessed +
                  ";gesch\xE4tzt\r\n"
                  "3;Wien;1010;\xD6sterreich;;;nicht in Deutschland\r\n"
                  "\r\n"
                  "4;\"Stra\xDF"
                  "e; Haus\";;;;;keine PLZ\r\n");
    EXPECT_TRUE(back.info.windows1252);

    // The guess lies between the neighbours lokator places it between.
    const std::vector<std::string> below = tableLine(gap.below), above = tableLine(gap.above);
    std::string lonText = cell(back.rows[3], 4);
    std::replace(lonText.begin(), lonText.end(), ',', '.');
    const double lon = std::stod(lonText);
    EXPECT_GE(lon, std::min(std::stod(below[1]), std::stod(above[1])));
    EXPECT_LE(lon, std::max(std::stod(below[1]), std::stod(above[1])));
}

// A workbook comes back as .xlsx: read back with the program's own reader,
// each row is where it was, with its own cells and its place.
TEST_F(TableBack, AWorkbookComesBackAsXlsxRowForRow)
{
    const std::vector<std::string> known = tableLine("80331");
    ASSERT_EQ(known.size(), 3u);
    std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c><c r=\"B3\" t=\"s\"><v>2</v></c>"
        "<c r=\"D3\" t=\"s\"><v>3</v></c></row>";
    std::vector<std::string> expectedKeys;
    for (int i = 0; i < 50; ++i) {
        const std::string r = std::to_string(4 + i);
        const std::string code = i % 10 == 3 ? "8001" : "80331";  // Zürich's four digits: no German code
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(1000 + i) + "</v></c><c r=\"B" + r +
                "\"><v>" + code + "</v></c><c r=\"D" + r + "\"><v>2.5</v></c></row>";
    }
    writeZip(dir_.path() / "t.xlsx", workbookParts(rows, {"Titel", "Kunde", "PLZ", "Umsatz"}));
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "-o", "zurueck.xlsx", "t.xlsx"});
    ASSERT_EQ(result.status, 0) << result.err;

    // The same table gives the same bytes, and no scratch file stays.
    const std::string first = readFile(dir_.path() / "zurueck.xlsx");
    ASSERT_EQ(run(dir_.path(), LISTE_BINARY, {"--koordinaten", "-o", "zurueck.xlsx", "t.xlsx"}).status, 0);
    EXPECT_EQ(readFile(dir_.path() / "zurueck.xlsx"), first);
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();

    const Collect back = readBack(dir_.path() / "zurueck.xlsx");
    ASSERT_EQ(back.info.kind, liste::TableKind::Xlsx);
    ASSERT_EQ(back.rows.size(), 52u);
    EXPECT_EQ(back.rows[0].number, 1u);
    EXPECT_EQ(back.rows[0].cells, std::vector<std::string>{"Titel"});
    EXPECT_EQ(back.rows[1].number, 3u);
    EXPECT_EQ(back.rows[1].cells,
              (std::vector<std::string>{"Kunde", "PLZ", "", "Umsatz", "L\xC3\xA4nge", "Breite", "PLZ-Status"}));
    for (int i = 0; i < 50; ++i) {
        const liste::Row& row = back.rows[2 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.number, 4u + i);
        EXPECT_EQ(cell(row, 0), std::to_string(1000 + i));
        EXPECT_EQ(cell(row, 3), "2.5");
        if (i % 10 == 3) {
            EXPECT_EQ(cell(row, 4), "");
            EXPECT_EQ(cell(row, 6), "keine deutsche PLZ");
        } else {
            EXPECT_EQ(cell(row, 4), known[1]);
            EXPECT_EQ(cell(row, 5), known[2]);
            EXPECT_EQ(cell(row, 6), "gefunden");
        }
    }
}

// An OpenDocument sheet comes back as .xlsx too, its repeated empty rows
// not written out.
TEST_F(TableBack, AnOdsSheetComesBackAsXlsx)
{
    const auto cellOf = [](const std::string& type, const std::string& value) {
        return "<table:table-cell office:value-type=\"" + type + "\" office:value=\"" + value + "\"><text:p>" + value +
               "</text:p></table:table-cell>";
    };
    const std::string rows = "<table:table-row>" + cellOf("string", "PLZ") + cellOf("string", "Land") +
                             "</table:table-row><table:table-row>" + cellOf("float", "80331") + cellOf("string", "DE") +
                             "</table:table-row><table:table-row>" + cellOf("float", "1010") + cellOf("string", "AT") +
                             "</table:table-row><table:table-row table:number-rows-repeated=\"1048573\">"
                             "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>";
    writeZip(dir_.path() / "t.ods", odsParts(rows));
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.ods", "-o", "zurueck.xlsx"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> known = tableLine("80331");
    const Collect back = readBack(dir_.path() / "zurueck.xlsx");
    ASSERT_EQ(back.rows.size(), 3u);
    EXPECT_EQ(back.rows[1].cells, (std::vector<std::string>{"80331", "DE", known[1], known[2], "gefunden"}));
    EXPECT_EQ(back.rows[2].cells, (std::vector<std::string>{"1010", "AT", "", "", "nicht in Deutschland"}));
}

// A text that looks like a number (a code kept as text, a customer number)
// comes back as a text, a number as a number, from either kind of workbook.
TEST_F(TableBack, EachCellKeepsItsKind)
{
    const std::string xlsxRows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\" t=\"s\"><v>4</v></c>"
        "<c r=\"C2\"><v>42</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>80331</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>12345</t></is></c>"
        "<c r=\"C3\" t=\"str\"><v>42</v></c></row>";
    const auto text = [](const std::string& value) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + value + "</text:p></table:table-cell>";
    };
    const auto number = [](const std::string& value) {
        return "<table:table-cell office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + value +
               "</text:p></table:table-cell>";
    };
    const std::string odsRows = "<table:table-row>" + text("PLZ") + text("Kunde") + text("Menge") +
                                "</table:table-row><table:table-row>" + text("01067") + text("12345") + number("42") +
                                "</table:table-row><table:table-row>" + number("80331") + text("12345") + text("42") +
                                "</table:table-row>";
    writeZip(dir_.path() / "t.xlsx", workbookParts(xlsxRows, {"PLZ", "Kunde", "Menge", "01067", "12345"}));
    writeZip(dir_.path() / "t.ods", odsParts(odsRows));
    for (const char* input : {"t.xlsx", "t.ods"}) {
        SCOPED_TRACE(input);
        // Read as it came: the kinds the reader reports of the input itself.
        const Collect in = readBack(dir_.path() / input);
        ASSERT_EQ(in.rows.size(), 3u);
        EXPECT_EQ(in.rows[1].cells, (std::vector<std::string>{"01067", "12345", "42"}));
        const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", input, "-o", "zurueck.xlsx"});
        ASSERT_EQ(result.status, 0) << result.err;
        const Collect back = readBack(dir_.path() / "zurueck.xlsx");
        ASSERT_EQ(back.rows.size(), 3u);
        EXPECT_EQ(back.rows[1].cells[0], "01067");
        EXPECT_EQ(back.rows[2].cells[0], "80331");
        // Columns: the three of the input, then Länge, Breite, PLZ-Status.
        const std::vector<std::vector<bool>> kinds = {{false, false, false, false, false, false},
                                                      {false, false, true, true, true, false},
                                                      {true, false, false, true, true, false}};
        for (std::size_t r = 0; r < kinds.size(); ++r) {
            for (std::size_t c = 0; c < kinds[r].size(); ++c) {
                EXPECT_EQ(in.rows[r].isNumber(c), c < 3 && kinds[r][c]) << "input row " << r << " column " << c;
                EXPECT_EQ(back.rows[r].isNumber(c), kinds[r][c]) << "row " << r << " column " << c;
            }
        }
    }
}

// Many rows, some left out, some empty: a key column read back row by row.
TEST_F(TableBack, EveryRowStaysInItsPlace)
{
    std::string table = "Kundennummer,PLZ,Ort\n";
    for (int i = 0; i < 2000; ++i) {
        if (i % 97 == 0) table += "\n";
        const char* code = i % 7 == 0 ? "" : i % 11 == 0 ? "abc" : "10117";
        table += "K" + std::to_string(i) + "," + code + ",Berlin\n";
    }
    writeFile(dir_.path() / "t.csv", table);
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.csv", "-o", "zurueck.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Collect in = readBack(dir_.path() / "t.csv");
    const Collect back = readBack(dir_.path() / "zurueck.csv");
    EXPECT_EQ(back.info.separator, ',');
    EXPECT_EQ(back.info.lineEnd, "\n");
    ASSERT_EQ(back.rows.size(), in.rows.size());
    for (std::size_t i = 1; i < in.rows.size(); ++i) {
        ASSERT_EQ(back.rows[i].number, in.rows[i].number);
        ASSERT_EQ(cell(back.rows[i], 0), cell(in.rows[i], 0));
        const std::string code = cell(in.rows[i], 1);
        ASSERT_EQ(cell(back.rows[i], 5), code.empty()    ? "keine PLZ"
                                         : code == "abc" ? "keine Postleitzahl"
                                                         : "gefunden");
    }
}

TEST_F(TableBack, WhatCannotBeWrittenBackIsRefused)
{
    writeZip(dir_.path() / "t.xlsx", workbookParts("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>"
                                                   "<row r=\"2\"><c><v>10117</v></c></row>",
                                                   {"PLZ"}));
    writeFile(dir_.path() / "t.csv", "PLZ\n10117\n");
    const Result noOutput = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.csv"});
    EXPECT_EQ(noOutput.status, 1);
    EXPECT_EQ(noOutput.err,
              "lokator-liste: --koordinaten braucht -o AUSGABE\n„lokator-liste --help“ zeigt den Aufruf.\n");
    const Result csvName = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.xlsx", "-o", "zurueck.csv"});
    EXPECT_EQ(csvName.status, 1);
    EXPECT_NE(csvName.err.find("der Name muss auf .xlsx enden"), std::string::npos) << csvName.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "zurueck.csv"));
    fs::remove(dir_.path() / "LOKATOR.PLZ");
    const Result noTable = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.csv", "-o", "zurueck.csv"});
    EXPECT_EQ(noTable.status, 1);
    EXPECT_NE(noTable.err.find("--koordinaten braucht LOKATOR.PLZ"), std::string::npos) << noTable.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "zurueck.csv"));
}

TEST(TableBackBound, ASparseSheetCannotUnfoldBeyondIt)
{
    liste::TableBack back(64 << 10);
    liste::Row row;
    row.number = 1;
    row.cells.resize(16384);  // a cell at column XFD
    EXPECT_THROW(back.passed(row), liste::TableError);
}

TEST(GroupNames, AValueBecomesAPartOfAFileName)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Nord", "Nord"},
        {"S\xC3\xBC"
         "d",
         "S\xC3\xBC"
         "d"},
        {"a/b\\c", "a_b_c"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"x:*?\"<>|", "x_______"},
        {"Tab\there", "Tab_here"},
        {"", "ohne"},
        {"Ende.", "Ende_"},
    };
    for (const auto& [value, part] : cases) EXPECT_EQ(liste::safeFileNamePart(value), part) << value;
    // Cut at 100 bytes, never inside a character.
    EXPECT_LE(liste::safeFileNamePart(std::string(99, 'a') + "\xC3\xBC").size(), 100u);
    EXPECT_EQ(liste::safeFileNamePart(std::string(99, 'a') + "\xC3\xBC"), std::string(99, 'a'));
    EXPECT_EQ(liste::groupFileName("LISTE.TXT", "Nord"), "LISTE-Nord.TXT");
    EXPECT_EQ(liste::groupFileName("out/LISTE", "Nord"), "out/LISTE-Nord");
    EXPECT_EQ(liste::groupFileName("a.b/LISTE", "Nord"), "a.b/LISTE-Nord");
    EXPECT_EQ(liste::groupFileName(".liste", "Nord"), ".liste-Nord");
}

class Groups : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(Groups, AListPerValueWithItsRowCount)
{
    writeFile(dir_.path() / "t.csv",
              "PLZ;Ort;Region\n10117;Berlin;Nord\n80331;M\xC3\xBCnchen;S\xC3\xBC"
              "d\n"
              "20095;Hamburg;Nord\nabc;x;Nord\n50667;K\xC3\xB6ln;West/Mitte\n"
              "60311;Frankfurt;\n");
    const Result result = run(dir_.path(), LISTE_BINARY, {"--gruppe", "Region", "-o", "LISTE.TXT", "t.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir_.path() / "LISTE-Nord.TXT"), "10117 Berlin\n20095 Hamburg\n");
    EXPECT_EQ(readFile(dir_.path() / "LISTE-S\xC3\xBC"
                                     "d.TXT"),
              "80331 M\xC3\xBCnchen\n");
    EXPECT_EQ(readFile(dir_.path() / "LISTE-West_Mitte.TXT"), "50667 K\xC3\xB6ln\n");
    EXPECT_EQ(readFile(dir_.path() / "LISTE-ohne.TXT"), "60311 Frankfurt\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "LISTE.TXT"));
    EXPECT_NE(result.err.find("Zeile 5: PLZ „abc“ ist keine Postleitzahl, Zeile ausgelassen.\n"), std::string::npos);
    EXPECT_TRUE(
        result.err.ends_with("5 Zeilen übernommen, 1 ausgelassen.\n"
                             "LISTE-Nord.TXT: 2 Zeilen (Region „Nord“)\n"
                             "LISTE-Süd.TXT: 1 Zeile (Region „Süd“)\n"
                             "LISTE-West_Mitte.TXT: 1 Zeile (Region „West/Mitte“)\n"
                             "LISTE-ohne.TXT: 1 Zeile (Region „“)\n"))
        << result.err;
}

TEST_F(Groups, AllListsOrNone)
{
    writeFile(dir_.path() / "t.csv", "PLZ;Region\n10117;Nord\n80331;Sued\n20095;nord\n");
    writeFile(dir_.path() / "LISTE-Nord.TXT", "alt\n");
    fs::create_directory(dir_.path() / "LISTE-Sued.TXT");
    const Result result = run(dir_.path(), LISTE_BINARY, {"--gruppe", "2", "-o", "LISTE.TXT", "t.csv"});
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(readFile(dir_.path() / "LISTE-Nord.TXT"), "alt\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "LISTE-nord-2.TXT"));

    // A list never takes the place of the table.
    writeFile(dir_.path() / "T-Nord.csv", "PLZ;Region\n10117;Nord\n");
    const Result itself = run(dir_.path(), LISTE_BINARY, {"--gruppe", "Region", "-o", "T.csv", "T-Nord.csv"});
    EXPECT_EQ(itself.status, 1);
    EXPECT_EQ(readFile(dir_.path() / "T-Nord.csv"), "PLZ;Region\n10117;Nord\n");

    // Values that differ only in case get names of their own.
    fs::remove(dir_.path() / "LISTE-Sued.TXT");
    const Result again = run(dir_.path(), LISTE_BINARY, {"--gruppe", "2", "-o", "LISTE.TXT", "t.csv"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(dir_.path() / "LISTE-Nord.TXT"), "10117 \n");
    EXPECT_EQ(readFile(dir_.path() / "LISTE-nord-2.TXT"), "20095 \n");
    EXPECT_EQ(readFile(dir_.path() / "LISTE-Sued.TXT"), "80331 \n");
}

}  // namespace
