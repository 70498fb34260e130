// lokator-liste --koordinaten: the table back with the places, read back
// with the program's own readers; and --gruppe, a list per value.
#include <algorithm>
#include <array>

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

// The parts of an archive, by name.
std::map<std::string, std::string> zipParts(const fs::path& path)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) throw std::runtime_error("zip_open");
    std::map<std::string, std::string> parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        std::string& bytes = parts[zip_get_name(archive, static_cast<zip_uint64_t>(i), 0)];
        char buffer[4096];
        zip_int64_t n = 0;
        while (file && (n = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        if (file) zip_fclose(file);
    }
    zip_discard(archive);
    return parts;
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
// an empty line; every row comes back in its place, its own bytes untouched
// (a formula-like cell too), the code as looked up and the place added.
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
    const std::string guessed = cell(back.rows[3], 5) + ";" + cell(back.rows[3], 6);
    EXPECT_EQ(bytes,
              "Mitglieder, Stand 1.3.2025\r\n\r\nNr;Name;PLZ;Land;PLZ (gepr\xFC"
              "ft);L\xE4nge;Breite;PLZ-Status\r\n"
              "1;M\xFCller;1067;DE;01067;" +
                  comma(known[1]) + ";" + comma(known[2]) +
                  ";gefunden\r\n"
                  "2;=SUMME(A1);" +
                  gap.code + ";;" + gap.code + ";" + guessed +
                  ";gesch\xE4tzt\r\n"
                  "3;Wien;1010;\xD6sterreich;;;;nicht in Deutschland\r\n"
                  "\r\n"
                  "4;\"Stra\xDF"
                  "e; Haus\";;;;;;keine PLZ\r\n");
    EXPECT_TRUE(back.info.windows1252);

    // The guess lies between the neighbours lokator places it between.
    const std::vector<std::string> below = tableLine(gap.below), above = tableLine(gap.above);
    std::string lonText = cell(back.rows[3], 5);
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

    // The same table gives the same bytes, and no scratch file stays, nor
    // one that a run killed outright left.
    const std::string first = readFile(dir_.path() / "zurueck.xlsx");
    writeFile(dir_.path() / ".zurueck.xlsx.neu-Left01", "left by a killed run");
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
    EXPECT_EQ(back.rows[1].cells, (std::vector<std::string>{"Kunde", "PLZ", "", "Umsatz",
                                                            "PLZ (gepr\xC3\xBC"
                                                            "ft)",
                                                            "L\xC3\xA4nge", "Breite", "PLZ-Status"}));
    for (int i = 0; i < 50; ++i) {
        const liste::Row& row = back.rows[2 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.number, 4u + i);
        EXPECT_EQ(cell(row, 0), std::to_string(1000 + i));
        EXPECT_EQ(cell(row, 3), "2.5");
        if (i % 10 == 3) {
            EXPECT_EQ(cell(row, 4), "");
            EXPECT_EQ(cell(row, 5), "");
            EXPECT_EQ(cell(row, 7), "keine deutsche PLZ");
        } else {
            EXPECT_EQ(cell(row, 4), "80331");
            EXPECT_EQ(cell(row, 5), known[1]);
            EXPECT_EQ(cell(row, 6), known[2]);
            EXPECT_EQ(cell(row, 7), "gefunden");
        }
    }
}

// An OpenDocument sheet comes back as one, its repeated empty rows and
// cells as they were: the run of empty cells at the end of a row makes
// room for the new ones.
TEST_F(TableBack, AnOdsSheetComesBackAsOds)
{
    const auto cellOf = [](const std::string& type, const std::string& value) {
        return "<table:table-cell office:value-type=\"" + type + "\" office:value=\"" + value + "\"><text:p>" + value +
               "</text:p></table:table-cell>";
    };
    const std::string rows = "<table:table-column table:number-columns-repeated=\"2\"/><table:table-row>" +
                             cellOf("string", "PLZ") + cellOf("string", "Land") +
                             "</table:table-row><table:table-row>" + cellOf("float", "80331") + cellOf("string", "DE") +
                             "</table:table-row><table:table-row>" + cellOf("float", "1010") + cellOf("string", "AT") +
                             "</table:table-row><table:table-row table:number-rows-repeated=\"1048573\">"
                             "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>";
    writeZip(dir_.path() / "t.ods", odsParts(rows));
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.ods", "-o", "zurueck.ods"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> known = tableLine("80331");
    const Collect back = readBack(dir_.path() / "zurueck.ods");
    ASSERT_EQ(back.info.kind, liste::TableKind::Ods);
    ASSERT_EQ(back.rows.size(), 3u);
    EXPECT_EQ(back.rows[1].cells, (std::vector<std::string>{"80331", "DE", "80331", known[1], known[2], "gefunden"}));
    EXPECT_EQ(back.rows[2].cells, (std::vector<std::string>{"1010", "AT", "", "", "", "nicht in Deutschland"}));
    EXPECT_TRUE(back.rows[1].isNumber(3));
    EXPECT_FALSE(back.rows[1].isNumber(2));
    // The table defines the columns its rows now have.
    EXPECT_NE(zipParts(dir_.path() / "zurueck.ods")["content.xml"].find(
                  "<table:table-column table:number-columns-repeated=\"2\"/><table:table-column "
                  "table:number-columns-repeated=\"4\"/><table:table-row>"),
              std::string::npos);
}

// A workbook as an office exports it: styles with number formats, dates,
// codes kept as text, a 17-digit number, hyperlinks on a cell and on a
// range, a frozen header, a second sheet and a named one. Every part but
// the sheet read and the styles comes back byte for byte; those two gain
// exactly the new cells and one cell format.
TEST_F(TableBack, AWorkbookIsEditedNotRewritten)
{
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string relations = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" + main +
        "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"DD.MM.YYYY\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"11\"/></font><font><b/><sz val=\"11\"/></font></fonts>"
        "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
        "<borders count=\"1\"><border/></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "</cellXfs></styleSheet>";
    const std::vector<std::string> rows = {
        "<row r=\"1\" spans=\"1:5\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" s=\"1\" t=\"s\"><v>2</v></c><c r=\"D1\" s=\"1\" t=\"s\"><v>3</v></c>"
        "<c r=\"E1\" s=\"1\" t=\"s\"><v>4</v></c>",
        "<row r=\"2\" spans=\"1:5\"><c r=\"A2\"><v>12345678901234567</v></c><c r=\"B2\" s=\"4\" t=\"s\"><v>5</v></c>"
        "<c r=\"C2\" s=\"2\"><v>35147</v></c><c r=\"D2\" s=\"3\"><v>-356.32</v></c><c r=\"E2\" t=\"s\"><v>6</v></c>",
        "<row r=\"3\" spans=\"1:5\"><c r=\"A3\" t=\"s\"><v>7</v></c><c r=\"B3\"><v>1067</v></c>"
        "<c r=\"C3\" s=\"2\"><v>44927</v></c><c r=\"D3\" s=\"3\"><v>0</v></c><c r=\"E3\" t=\"s\"><v>6</v></c>",
        "<row r=\"4\" spans=\"1:5\"><c r=\"A4\" t=\"s\"><v>8</v></c><c r=\"B4\" s=\"4\" t=\"s\"><v>9</v></c>"
        "<c r=\"E4\" t=\"s\"><v>6</v></c>",
    };
    const auto sheet = [&](const std::vector<std::string>& cellsAdded, const std::string& dimension) {
        std::string data;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::string row = rows[i];
            if (!cellsAdded[i].empty()) row.replace(row.find("spans=\"1:5\""), 11, "spans=\"1:9\"");
            data += row + cellsAdded[i] + "</row>";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" + main + "\" xmlns:r=\"" + rel +
               "\"><dimension ref=\"" + dimension +
               "\"/><sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
               "state=\"frozen\"/></sheetView></sheetViews><cols><col min=\"1\" max=\"1\" width=\"20\"/></cols>"
               "<sheetData>" +
               data +
               "</sheetData><hyperlinks><hyperlink ref=\"E2\" r:id=\"rId1\"/><hyperlink ref=\"E3:E4\" r:id=\"rId2\"/>"
               "</hyperlinks></worksheet>";
    };
    std::map<std::string, std::string> parts =
        workbookParts("", {"Kunde", "PLZ", "Kunde seit", "Umsatz", "Homepage", "01067", "Web", "0x1A", "-", "80331"});
    parts["xl/workbook.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" +
                               rel +
                               "\"><sheets><sheet name=\"Kunden\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Notizen\" "
                               "sheetId=\"2\" r:id=\"rId3\"/></sheets><definedNames><definedName name=\"Liste\">"
                               "Kunden!$A$1:$E$4</definedName></definedNames></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + relations +
        "\"><Relationship Id=\"rId1\" Type=\"" + rel +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel +
        "/worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rId4\" Type=\"" + rel +
        "/styles\" Target=\"styles.xml\"/></Relationships>";
    parts["xl/worksheets/_rels/sheet1.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + relations +
        "\"><Relationship Id=\"rId1\" Type=\"" + rel +
        "/hyperlink\" Target=\"https://a.example/\" TargetMode=\"External\"/><Relationship Id=\"rId2\" Type=\"" + rel +
        "/hyperlink\" Target=\"https://b.example/\" TargetMode=\"External\"/></Relationships>";
    parts["xl/worksheets/sheet1.xml"] = sheet({"", "", "", ""}, "A1:E4");
    parts["xl/worksheets/sheet2.xml"] =
        "<worksheet xmlns=\"" + main +
        "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>";
    parts["xl/styles.xml"] = styles;
    writeZip(dir_.path() / "kunden.xlsx", parts);

    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "kunden.xlsx", "-o", "zurueck.xlsx"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> place = tableLine("01067"), other = tableLine("80331");
    const auto text = [](const std::string& ref, const std::string& value, const std::string& style = "") {
        return "<c r=\"" + ref + "\"" + (style.empty() ? "" : " s=\"" + style + "\"") + " t=\"inlineStr\"><is><t>" +
               value + "</t></is></c>";
    };
    const auto number = [](const std::string& ref, const std::string& value) {
        return "<c r=\"" + ref + "\" s=\"5\"><v>" + value + "</v></c>";
    };
    const std::vector<std::string> added = {
        text("F1", "PLZ (gepr&#252;ft)", "1") + text("G1", "L&#228;nge", "1") + text("H1", "Breite", "1") +
            text("I1", "PLZ-Status", "1"),
        text("F2", "01067") + number("G2", place[1]) + number("H2", place[2]) + text("I2", "gefunden"),
        text("F3", "01067") + number("G3", place[1]) + number("H3", place[2]) + text("I3", "gefunden"),
        text("F4", "80331") + number("G4", other[1]) + number("H4", other[2]) + text("I4", "gefunden"),
    };
    std::map<std::string, std::string> back = zipParts(dir_.path() / "zurueck.xlsx");
    ASSERT_EQ(back.size(), parts.size());
    EXPECT_EQ(back["xl/worksheets/sheet1.xml"], sheet(added, "A1:I4"));
    std::string styled = styles;
    styled.replace(
        styled.find("</cellXfs>"), 0,
        "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>");
    styled.replace(styled.find("<cellXfs count=\"5\">"), 19, "<cellXfs count=\"6\">");
    styled.replace(styled.find("</numFmts>"), 0, "<numFmt numFmtId=\"166\" formatCode=\"0.00##\"/>");
    styled.replace(styled.find("<numFmts count=\"2\">"), 19, "<numFmts count=\"3\">");
    EXPECT_EQ(back["xl/styles.xml"], styled);
    for (const auto& [name, bytes] : parts) {
        const bool edited = name == "xl/worksheets/sheet1.xml" || name == "xl/styles.xml";
        EXPECT_TRUE(edited || back[name] == bytes) << name;
    }

    // Read back: every cell, its kind and its link as the input has them.
    const Collect in = readBack(dir_.path() / "kunden.xlsx"), out = readBack(dir_.path() / "zurueck.xlsx");
    ASSERT_EQ(out.rows.size(), in.rows.size());
    for (std::size_t r = 0; r < in.rows.size(); ++r) {
        SCOPED_TRACE(r);
        for (std::size_t c = 0; c < 5; ++c) {
            EXPECT_EQ(cell(out.rows[r], c), cell(in.rows[r], c));
            EXPECT_EQ(out.rows[r].isNumber(c), in.rows[r].isNumber(c));
        }
        EXPECT_EQ(out.rows[r].links, in.rows[r].links);
    }
    EXPECT_EQ(cell(out.rows[1], 0), "12345678901234567");
    EXPECT_EQ(cell(out.rows[2], 0), "0x1A");
}

// The same for an .ods: only content.xml changes, and only by the new cells.
TEST_F(TableBack, AnOdsIsEditedNotRewritten)
{
    const auto text = [](const std::string& value, const std::string& style = "") {
        return "<table:table-cell" + (style.empty() ? "" : " table:style-name=\"" + style + "\"") +
               " office:value-type=\"string\"><text:p>" + value + "</text:p></table:table-cell>";
    };
    const auto number = [](const std::string& value, const std::string& style = "") {
        return "<table:table-cell" + (style.empty() ? "" : " table:style-name=\"" + style + "\"") +
               " office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + value +
               "</text:p></table:table-cell>";
    };
    const std::string rest = "<table:table-cell table:style-name=\"ce9\" table:number-columns-repeated=\"1021\"/>";
    const std::vector<std::string> rows = {
        text("Kunde", "ce1") + text("PLZ", "ce1") + text("Kunde seit", "ce1"),
        number("12345678901234567") + text("01067") +
            "<table:table-cell table:style-name=\"ce2\" office:value-type=\"date\" office:date-value=\"1996-03-23\">"
            "<text:p>23.03.1996</text:p></table:table-cell>",
        "<table:table-cell office:value-type=\"string\"><text:p><text:a xlink:href=\"https://a.example/\">Web</text:a>"
        "</text:p></table:table-cell>" +
            number("1067", "ce3") + "<table:table-cell/>",
    };
    const auto content = [&](const std::vector<std::string>& added, const std::string& styles) {
        std::string data;
        for (std::size_t i = 0; i < rows.size(); ++i)
            data += "<table:table-row>" + rows[i] + added[i] + "</table:table-row>";
        return std::string(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                   "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\">"
                   "<office:automatic-styles><style:style style:name=\"ce1\" style:family=\"table-cell\"/>") +
               styles +
               "</office:automatic-styles><office:body><office:spreadsheet>"
               "<table:table table:name=\"Kunden\"><table:table-column table:number-columns-repeated=\"1024\"/>" +
               data +
               "<table:table-row table:number-rows-repeated=\"1048573\"><table:table-cell "
               "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>"
               "<table:table table:name=\"Notizen\"><table:table-row>" +
               text("PLZ") +
               "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
    };
    std::map<std::string, std::string> parts = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                {"styles.xml", "<office:document-styles/>"},
                                                {"content.xml", content({rest, rest, rest}, "")}};
    writeZip(dir_.path() / "kunden.ods", parts);
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "kunden.ods", "-o", "zurueck.ods"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> place = tableLine("01067");
    const std::string shorter = "<table:table-cell table:style-name=\"ce9\" table:number-columns-repeated=\"1017\"/>";
    const std::vector<std::string> added = {
        text("PLZ (gepr&#252;ft)", "ce1") + text("L&#228;nge", "ce1") + text("Breite", "ce1") +
            text("PLZ-Status", "ce1") + shorter,
        text("01067") + number(place[1], "lokator-koordinate") + number(place[2], "lokator-koordinate") +
            text("gefunden") + shorter,
        text("01067") + number(place[1], "lokator-koordinate") + number(place[2], "lokator-koordinate") +
            text("gefunden") + shorter,
    };
    std::map<std::string, std::string> back = zipParts(dir_.path() / "zurueck.ods");
    // The coordinates' style joins the automatic ones.
    EXPECT_EQ(back["content.xml"], content(added,
                                           "<number:number-style style:name=\"lokator-koordinate-zahl\"><number:number "
                                           "number:decimal-places=\"4\" number:min-decimal-places=\"2\" "
                                           "number:min-integer-digits=\"1\"/></number:number-style><style:style "
                                           "style:name=\"lokator-koordinate\" style:family=\"table-cell\" "
                                           "style:data-style-name=\"lokator-koordinate-zahl\"/>"));
    EXPECT_EQ(back["styles.xml"], parts["styles.xml"]);
    EXPECT_EQ(back["mimetype"], parts["mimetype"]);
    const Collect out = readBack(dir_.path() / "zurueck.ods");
    ASSERT_EQ(out.rows.size(), 3u);
    EXPECT_EQ(out.rows[1].cells, (std::vector<std::string>{"12345678901234567", "01067", "1996-03-23", "01067",
                                                           place[1], place[2], "gefunden"}));
    EXPECT_EQ(out.rows[2].links, (std::vector<std::pair<std::size_t, std::string>>{{0, "https://a.example/"}}));
}

// Each line of a CSV file comes back as its own bytes with the new fields
// after them: in a Windows export and in a UTF-8 one with its mark, with
// credit notes, "-" cells, quotes the data do not need, a line end inside
// quotes, rows shorter and wider than the header.
TEST_F(TableBack, EachCsvLineKeepsItsBytes)
{
    struct Case {
        std::string name, start, lineEnd, comma;
        char separator;
    };
    const std::vector<Case> cases = {{"windows.csv", "", "\r\n", ",", ';'},
                                     {"utf8.csv", "\xEF\xBB\xBF", "\n", ".", ','}};
    const std::vector<std::string> place = tableLine("01067");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string s(1, c.separator);
        const std::string umlaut = c.start.empty() ? "\xFC" : "\xC3\xBC";
        const std::vector<std::string> lines = {
            "Kunde" + s + "PLZ" + s + "Umsatz" + s + "Kontakt",
            "\"M" + umlaut + "ller\"" + s + "01067" + s + "\"-356" + c.comma + "32\"" + s + "-",
            "=A1" + s + " 1067 " + s + "@x" + s + "\"zwei\nZeilen\"",
            "-" + s + "01067",
            "Breit" + s + "01067" + s + "1" + s + "2" + s + "3",
        };
        std::string table = c.start;
        for (const std::string& line : lines) table += line + c.lineEnd;
        writeFile(dir_.path() / c.name, table);
        const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", c.name, "-o", "zurueck.csv"});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string back = readFile(dir_.path() / "zurueck.csv");
        ASSERT_TRUE(back.starts_with(c.start));
        const std::string lon = c.comma == "," ? comma(place[1]) : place[1];
        const std::string lat = c.comma == "," ? comma(place[2]) : place[2];
        const std::string found = s + "01067" + s + lon + s + lat + s + "gefunden";
        const std::vector<std::string> after = {s +
                                                    (c.start.empty() ? "PLZ (gepr\xFC"
                                                                       "ft)"
                                                                     : "PLZ (gepr\xC3\xBC"
                                                                       "ft)") +
                                                    s + (c.start.empty() ? "L\xE4nge" : "L\xC3\xA4nge") + s + "Breite" +
                                                    s + "PLZ-Status",
                                                found, found, s + s + found, s + "Spalten verschoben"};
        std::string expected = c.start;
        for (std::size_t i = 0; i < lines.size(); ++i)
            expected += lines[i] + (i == 4 ? s + s + s + after[i] : after[i]) + c.lineEnd;
        EXPECT_EQ(back, expected);
    }
}

// A row of 16,384 fields among short ones: no row is made as wide.
TEST_F(TableBack, AWideRowWidensNoOther)
{
    std::string table = "PLZ;Name\n10117;" + std::string(16382, ';') + "\n";
    for (int i = 0; i < 1000; ++i) table += "10117;x\n";
    writeFile(dir_.path() / "t.csv", table);
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.csv", "-o", "zurueck.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string back = readFile(dir_.path() / "zurueck.csv");
    EXPECT_LT(back.size(), table.size() + 1002 * 40);
    EXPECT_NE(back.find(std::string(16382, ';') + ";10117;"), std::string::npos);
    EXPECT_NE(back.find("\n10117;x;10117;"), std::string::npos);
}

// What covers the new columns' place cannot be kept apart from them: the
// report names it. A table object keeps its range, the columns stand beside it.
TEST_F(TableBack, WhatCoversTheNewColumnsIsNamed)
{
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::map<std::string, std::string> parts = workbookParts(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>10117</v></c><c r=\"B2\" t=\"s\"><v>2</v></c></row>",
        {"PLZ", "Ort", "Berlin"});
    std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    sheet.replace(sheet.find("<worksheet "), 11, "<worksheet xmlns:r=\"" + rel + "\" ");
    sheet.replace(sheet.find("</worksheet>"), 0,
                  "<mergeCells count=\"2\"><mergeCell ref=\"B2:D2\"/><mergeCell ref=\"A5:H5\"/></mergeCells>"
                  "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts>");
    parts["xl/worksheets/_rels/sheet1.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" "
        "Type=\"" +
        rel + "/table\" Target=\"../tables/table1.xml\"/></Relationships>";
    parts["xl/tables/table1.xml"] =
        "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"Kunden\" "
        "displayName=\"Kunden\" ref=\"A1:B2\"/>";
    writeZip(dir_.path() / "t.xlsx", parts);
    const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.xlsx", "-o", "zurueck.xlsx"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Das Tabellenobjekt „Kunden“ (A1:B2) umfasst die neuen Spalten nicht; sie stehen rechts "
                              "daneben, ab Spalte C.\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(
        result.err.find("Der verbundene Bereich B2:D2 reicht in die neuen Spalten C:F und gilt dort auch für sie.\n"),
        std::string::npos)
        << result.err;
    // A range over rows that gain nothing is no concern.
    EXPECT_EQ(result.err.find("A5:H5"), std::string::npos) << result.err;
    EXPECT_EQ(zipParts(dir_.path() / "zurueck.xlsx")["xl/tables/table1.xml"], parts["xl/tables/table1.xml"]);
}

// In this mode the report names rows only, and says nothing of links.
TEST_F(TableBack, TheReportSpeaksOfTheTable)
{
    writeFile(dir_.path() / "t.csv", "PLZ;Ort;Homepage\n1067;Dresden;javascript:alert(1)\n");
    const Result result =
        run(dir_.path(), LISTE_BINARY, {"--koordinaten", "--ausfuehrlich", "t.csv", "-o", "zurueck.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Zeile 2: "), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Listenzeile"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Link"), std::string::npos) << result.err;
}

// What a table written back adds is bounded; beyond it nothing is written.
TEST_F(TableBack, WhatItAddsIsBounded)
{
    std::string table = "PLZ\n";
    for (int i = 0; i < 100; ++i) table += "10117\n";
    writeFile(dir_.path() / "t.csv", table);
    liste::Options options;
    options.table = (dir_.path() / "t.csv").string();
    options.output = (dir_.path() / "zurueck.csv").string();
    options.coordinates = true;
    liste::Limits limits;
    limits.addedBytes = 1000;
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());  // the base data of the working folder
    std::FILE* report = std::tmpfile();
    EXPECT_THROW(liste::writeTableBack(options, limits, report), liste::TableError);
    EXPECT_FALSE(fs::exists(dir_.path() / "zurueck.csv"));
    limits.addedBytes = 10000;
    EXPECT_NO_THROW(liste::writeTableBack(options, limits, report));
    std::fclose(report);
    fs::current_path(before);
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
        const std::string output = std::string("zurueck") + fs::path(input).extension().string();
        const Result result = run(dir_.path(), LISTE_BINARY, {"--koordinaten", input, "-o", output});
        ASSERT_EQ(result.status, 0) << result.err;
        const Collect back = readBack(dir_.path() / output);
        ASSERT_EQ(back.rows.size(), 3u);
        EXPECT_EQ(back.rows[1].cells[0], "01067");
        EXPECT_EQ(back.rows[2].cells[0], "80331");
        // Columns: the three of the input, then the code, Länge, Breite, PLZ-Status.
        const std::vector<std::vector<bool>> kinds = {{false, false, false, false, false, false, false},
                                                      {false, false, true, false, true, true, false},
                                                      {true, false, false, false, true, true, false}};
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
        ASSERT_EQ(cell(back.rows[i], 6), code.empty()    ? "keine PLZ"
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
    // The output is of the input's kind, told before anything is read.
    writeZip(dir_.path() / "t.ods", odsParts("<table:table-row><table:table-cell office:value-type=\"string\">"
                                             "<text:p>PLZ</text:p></table:table-cell></table:table-row>"));
    const std::vector<std::array<std::string, 3>> kinds = {
        {"t.xlsx", "zurueck.csv", "-o zurueck.csv: eine .xlsx-Mappe kommt als .xlsx zurück (zurueck.xlsx)"},
        {"t.csv", "k.xlsx", "-o k.xlsx: eine CSV-Tabelle kommt als CSV zurück (k.csv)"},
        {"t.ods", "out/k.xlsx", "-o out/k.xlsx: eine .ods-Mappe kommt als .ods zurück (out/k.ods)"},
        {"t.csv", "k", "-o k: eine CSV-Tabelle kommt als CSV zurück (k.csv)"},
    };
    for (const auto& [input, output, message] : kinds) {
        const Result wrong = run(dir_.path(), LISTE_BINARY, {"--koordinaten", input, "-o", output});
        EXPECT_EQ(wrong.status, 1);
        EXPECT_EQ(wrong.err, "lokator-liste: " + message + "\n„lokator-liste --help“ zeigt den Aufruf.\n");
        EXPECT_FALSE(fs::exists(dir_.path() / output));
    }
    for (const char* output : {"k.txt", "k.TSV"})
        EXPECT_EQ(run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.csv", "-o", output}).status, 0) << output;

    // A sheet that reaches column XFD has no room for the new columns.
    writeZip(dir_.path() / "voll.xlsx",
             workbookParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                           "<row r=\"2\"><c r=\"A2\"><v>10117</v></c><c r=\"XFB2\"><v>1</v></c></row>",
                           {"PLZ"}));
    const Result full = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "voll.xlsx", "-o", "zurueck.xlsx"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(
        full.err.find("voll.xlsx: das Blatt reicht bis Spalte XFB; rechts davon ist kein Platz für 4 Spalten mehr"),
        std::string::npos)
        << full.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "zurueck.xlsx"));
    fs::remove(dir_.path() / "LOKATOR.PLZ");
    const Result noTable = run(dir_.path(), LISTE_BINARY, {"--koordinaten", "t.csv", "-o", "zurueck.csv"});
    EXPECT_EQ(noTable.status, 1);
    EXPECT_NE(noTable.err.find("--koordinaten braucht LOKATOR.PLZ"), std::string::npos) << noTable.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "zurueck.csv"));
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

// A thousand groups are a thousand lists in one commit, however many
// files the process may hold open at first.
TEST_F(Groups, AThousandListsInOneCommit)
{
    std::string table = "PLZ;Gruppe\n";
    for (int group = 0; group < 1000; ++group) table += "10117;G" + std::to_string(group) + "\n";
    writeFile(dir_.path() / "t.csv", table);
    const Result result =
        run(dir_.path(), "/bin/sh", {"-c", "ulimit -Sn 256; exec '" LISTE_BINARY "' --gruppe 2 -o LISTE.TXT t.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::size_t lists = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        lists += entry.path().filename().string().starts_with("LISTE-");
    EXPECT_EQ(lists, 1000u);
    EXPECT_EQ(readFile(dir_.path() / "LISTE-G999.TXT"), "10117 \n");
}

}  // namespace
