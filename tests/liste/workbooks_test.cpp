// lokator-liste on workbooks: OpenDocument tables with their repeated rows
// and cells, hyperlinks of both kinds of workbook, and the bounds on what a
// small workbook may unfold into.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace liste_test;

const std::string kSheetMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// An OpenDocument spreadsheet whose body is `tables`.
std::map<std::string, std::string> odsParts(const std::string& tables)
{
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"META-INF/manifest.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>"},
        {"content.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
         "office:version=\"1.3\"><office:body><office:spreadsheet>" +
             tables + "</office:spreadsheet></office:body></office:document-content>"},
    };
}

std::string text(const std::string& shown, const std::string& attributes = "")
{
    return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"" + attributes + "><text:p>" +
           shown + "</text:p></table:table-cell>";
}

std::string number(const std::string& value, const std::string& shown)
{
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + value +
           "\" calcext:value-type=\"float\"><text:p>" + shown + "</text:p></table:table-cell>";
}

std::string row(const std::string& cells, std::size_t repeated = 1)
{
    return "<table:table-row table:style-name=\"ro1\"" +
           (repeated > 1 ? " table:number-rows-repeated=\"" + std::to_string(repeated) + "\"" : std::string()) + ">" +
           cells + "</table:table-row>";
}

// What the spreadsheet program writes after the last cell and the last row.
const std::string kRestOfRow = "<table:table-cell table:number-columns-repeated=\"1020\"/>";
std::string emptyRows(std::size_t count)
{
    return row("<table:table-cell table:number-columns-repeated=\"1024\"/>", count);
}

std::string table(const std::string& rows, const std::string& name = "Mitglieder")
{
    return "<table:table table:name=\"" + name + "\"><table:table-column table:number-columns-repeated=\"1024\"/>" +
           rows + "</table:table>";
}

// A member list as the spreadsheet program saves it: a header, empty rows,
// a row written twice, a cell spread over two columns, a comment, a link
// behind a shown text, a link into the workbook itself, a date where the code
// should be, and the empty rows up to the sheet's last; a second table after.
std::map<std::string, std::string> memberList()
{
    const std::string rows =
        row(text("Name") + text("PLZ") + text("Ort") + text("Homepage") + kRestOfRow) + emptyRows(2) +
        row(text("SV Braun") + number("1067", "1.067") +
            "<table:table-cell office:value-type=\"string\"><text:p>Dres<text:span>den</text:span></text:p>"
            "<office:annotation><text:p>Notiz</text:p></office:annotation></table:table-cell>" +
            text("<text:a xlink:href=\"https://sv-braun.example/\" xlink:type=\"simple\">Homepage</text:a>") +
            kRestOfRow) +
        row(text("TV Hof") + number("95028", "95028") + text("Hof") + kRestOfRow, 2) +
        row(text("Kegelclub") + number("10117", "10117") + text("Berlin", " table:number-columns-repeated=\"2\"") +
            kRestOfRow) +
        row(text("Chor") + text("24159") +
            "<table:table-cell office:value-type=\"string\"><text:p>Kiel</text:p><text:p>Holtenau</text:p>"
            "</table:table-cell>" +
            text("<text:a xlink:href=\"#Tabelle2.A1\">www.chor-kiel.de</text:a>") + kRestOfRow) +
        row(text("Skatrunde") +
            "<table:table-cell office:value-type=\"date\" office:date-value=\"2025-03-01\"><text:p>01.03.25</text:p>"
            "</table:table-cell><table:covered-table-cell/>" +
            text("Alt<text:s text:c=\"2\"/>Ort") + kRestOfRow) +
        emptyRows(1048576 - 9);
    return odsParts(table(rows) + table(row(text("PLZ")) + row(number("99999", "99999")), "Alt"));
}

// A sheet whose links sit behind the texts it shows: one to outside, one to
// another sheet (no target), one over a range of two cells, one in a column
// that is not the link column, one of the package itself.
std::map<std::string, std::string> linkedWorkbook()
{
    auto parts = workbookParts("", {"Verein", "PLZ", "Ort", "Homepage", "Web"});
    auto cell = [](const std::string& at, const std::string& inner) {
        return "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + inner + "</t></is></c>";
    };
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v>"
        "</c><c r=\"D1\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"2\">" +
        cell("A2", "SV Braun") + "<c r=\"B2\"><v>1067</v></c>" + cell("C2", "Dresden") + cell("D2", "Homepage") +
        "</row><row r=\"3\">" + cell("A3", "TV Hof") + "<c r=\"B3\"><v>95028</v></c>" + cell("C3", "Hof") +
        cell("D3", "Homepage") + "</row><row r=\"4\"><c r=\"B4\"><v>24159</v></c>" + cell("C4", "Kiel") +
        "<c r=\"D4\" t=\"s\"><v>4</v></c></row><row r=\"5\"><c r=\"B5\"><v>24103</v></c>" + cell("C5", "Kiel") +
        "<c r=\"D5\" t=\"s\"><v>4</v></c></row><row r=\"6\">" + cell("A6", "Chor") + "<c r=\"B6\"><v>10117</v></c>" +
        cell("C6", "Berlin") + "</row><row r=\"7\"><c r=\"B7\"><v>80331</v></c>" + cell("C7", "München") +
        cell("D7", "www.skat.example") + "</row>";
    parts["xl/worksheets/sheet1.xml"] =
        "<worksheet xmlns=\"" + kSheetMain + "\" xmlns:r=\"" + kRelations + "\"><sheetData>" + rows +
        "</sheetData><hyperlinks><hyperlink ref=\"D2\" r:id=\"rId1\" display=\"Homepage\"/><hyperlink ref=\"D3\" "
        "location=\"Tabelle2!A1\" display=\"Homepage\"/><hyperlink ref=\"D5:D4\" r:id=\"rId2\"/><hyperlink "
        "ref=\"A6\" r:id=\"rId1\"/><hyperlink ref=\"D7\" r:id=\"rId3\"/></hyperlinks></worksheet>";
    parts["xl/worksheets/_rels/sheet1.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"" +
        kRelations +
        "/hyperlink\" Target=\"https://sv-braun.example/\" TargetMode=\"External\"/><Relationship Id=\"rId2\" "
        "Type=\"" +
        kRelations +
        "/hyperlink\" Target=\"http://chor.example/kiel\" TargetMode=\"External\"/><Relationship Id=\"rId3\" "
        "Type=\"" +
        kRelations + "/hyperlink\" Target=\"../media/bild.png\"/></Relationships>";
    return parts;
}

// A sheet with a title and an empty row above its header, and a link behind
// the text "Homepage" in the row below it.
std::map<std::string, std::string> titledLinkedWorkbook()
{
    auto parts = workbookParts("", {});
    auto cell = [](const std::string& at, const std::string& inner) {
        return "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + inner + "</t></is></c>";
    };
    const std::string rows = "<row r=\"1\">" + cell("A1", "Vereine im Kreis, Stand März") + "</row><row r=\"3\">" +
                             cell("A3", "PLZ") + cell("B3", "Ort") + cell("C3", "Homepage") +
                             "</row><row r=\"4\"><c r=\"A4\"><v>1067</v></c>" + cell("B4", "Dresden") +
                             cell("C4", "Homepage") + "</row>";
    parts["xl/worksheets/sheet1.xml"] = "<worksheet xmlns=\"" + kSheetMain + "\" xmlns:r=\"" + kRelations +
                                        "\"><sheetData>" + rows +
                                        "</sheetData><hyperlinks><hyperlink ref=\"C4\" r:id=\"rId1\"/></hyperlinks>"
                                        "</worksheet>";
    parts["xl/worksheets/_rels/sheet1.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"" +
        kRelations + "/hyperlink\" Target=\"https://sv-dresden.example/\" TargetMode=\"External\"/></Relationships>";
    return parts;
}

std::string summary(int written, int leftOut)
{
    return std::to_string(written) + (written == 1 ? " Zeile" : " Zeilen") + " übernommen, " + std::to_string(leftOut) +
           " ausgelassen.\n";
}

std::string fatal(const std::string& text) { return "lokator-liste: " + text + "\n"; }

// These folders hold no base data, and the binary is not installed beside any.
const std::string kUnchecked =
    "Keine LOKATOR.PLZ im Arbeitsordner und keine installierte: die PLZ sind nicht geprüft.\n";

struct Case {
    std::string name;
    std::string file;
    std::map<std::string, std::string> parts;  // empty: `bytes` as the file
    std::string bytes;
    std::vector<std::string> options;
    std::string out, err;
    int status = 0;
    // The file as the spreadsheet program saved it (tests/fixtures/liste),
    // read beside the base data.
    bool saved = false;
};

// The member list of tests/fixtures/liste/mitglieder.fods, saved as `file`:
// a title and an empty row above the header, a link behind a shown text, a
// row repeated, a bare domain, an e-mail address, the empty rows up to the
// sheet's last and a second sheet.
Case saved(std::string file)
{
    Case c{"saved_" + file.substr(file.find('.') + 1),
           file,
           {},
           "",
           {"--text", "Ortsgruppe,Ort"},
           "01067 Elbtal, Dresden\thttps://elbtal.example/\n95028 Frankenwald, Hof\thttps://sv-braun.de\n"
           "95028 Frankenwald, Hof\thttps://sv-braun.de\n24159 Förde, Kiel\tmailto:info@becker-kiel.de\n",
           "Zeile 3 ist die Kopfzeile: 1 Zeile darüber übergangen.\nPLZ ohne führende Null: 1 Zeile, Zeile 4\n" +
               summary(4, 0)};
    c.saved = true;
    return c;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases()
{
    auto withDtd = odsParts(table(row(text("PLZ"))));
    withDtd["content.xml"] =
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">]>" + withDtd["content.xml"].substr(38);
    auto noContent = odsParts("");
    noContent.erase("content.xml");
    const std::string wideCell = "<table:table-cell table:number-columns-repeated=\"16384\"/>";
    return {
        {"ods_member_list",
         "t.ods",
         memberList(),
         "",
         {},
         "01067 Dresden\thttps://sv-braun.example/\n95028 Hof\n95028 Hof\n10117 Berlin\n"
         "24159 Kiel Holtenau\thttps://www.chor-kiel.de\n",
         kUnchecked + "Zeile 9: PLZ „2025-03-01“ ist keine Postleitzahl, Zeile ausgelassen.\n" +
             "Zeile 7 (Listenzeile 4): Link „Berlin“ ausgelassen (keine Adresse mit http, https oder mailto), "
             "Zeile ohne Link übernommen.\n"
             "PLZ ohne führende Null: 1 Zeile, Zeile 4\n" +
             summary(5, 1)},
        saved("mitglieder.ods"),
        saved("mitglieder.xlsx"),
        {"xlsx_hyperlinks",
         "t.xlsx",
         linkedWorkbook(),
         "",
         {"--text", "Verein,Ort"},
         "01067 SV Braun, Dresden\thttps://sv-braun.example/\n95028 TV Hof, Hof\n24159 Kiel\thttp://chor.example/kiel\n"
         "24103 Kiel\thttp://chor.example/kiel\n10117 Chor, Berlin\n80331 München\thttps://www.skat.example\n",
         kUnchecked +
             "Zeile 3 (Listenzeile 2): Link „Homepage“ ausgelassen (keine Adresse mit http, https oder mailto), "
             "Zeile ohne Link übernommen.\n"
             "PLZ ohne führende Null: 1 Zeile, Zeile 2\n" +
             summary(6, 0)},
        {"xlsx_title_row_and_hyperlinks",
         "t.xlsx",
         titledLinkedWorkbook(),
         "",
         {},
         "01067 Dresden\thttps://sv-dresden.example/\n",
         "Zeile 3 ist die Kopfzeile: 1 Zeile darüber übergangen.\n" + kUnchecked +
             "PLZ ohne führende Null: 1 Zeile, Zeile 4\n" + summary(1, 0)},
        {"ods_values_as_stored",
         "t.ods",
         odsParts(table(row(text("PLZ") + text("Mitglied") + text("Anteil") + text("Beitrag") + text("Treffen")) +
                        row(number("10117", "10.117") +
                            "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\">"
                            "<text:p>WAHR</text:p></table:table-cell><table:table-cell office:value-type="
                            "\"percentage\" office:value=\"0.5\"><text:p>50 %</text:p></table:table-cell>"
                            "<table:table-cell office:value-type=\"currency\" office:currency=\"EUR\" "
                            "office:value=\"12.5\"><text:p>12,50 €</text:p></table:table-cell><table:table-cell "
                            "office:value-type=\"time\" office:time-value=\"PT19H30M00S\"><text:p>19:30</text:p>"
                            "</table:table-cell>"))),
         "",
         {"--text", "Mitglied,Anteil,Beitrag,Treffen"},
         "10117 WAHR, 0.5, 12.5, PT19H30M00S\n",
         kUnchecked + summary(1, 0)},
        {"ods_not_a_zip", "t.ods", {}, "PLZ;Ort\n", {}, "", fatal("t.ods ist keine .ods-Mappe: kein ZIP-Archiv"), 1},
        {"ods_without_content",
         "t.ods",
         noContent,
         "",
         {},
         "",
         fatal("t.ods ist keine .ods-Mappe: content.xml fehlt"),
         1},
        {"ods_named_so_without_anything",
         "t.ods",
         {{"a.txt", "Hallo"}},
         "",
         {},
         "",
         fatal("t.ods ist keine .ods-Mappe: content.xml fehlt"),
         1},
        {"ods_title_row_and_repeated_rows",
         "t.ods",
         odsParts(table(row(text("Landesverband Wandern, Stand 01.03.2025")) + emptyRows(2) +
                        row(text("Name") + text("PLZ") + text("Ort")) +
                        row(text("Anna") + number("1067", "1067") + text("Dresden"), 3) + emptyRows(1000))),
         "",
         {},
         "01067 Dresden\n01067 Dresden\n01067 Dresden\n",
         "Zeile 4 ist die Kopfzeile: 1 Zeile darüber übergangen.\n" + kUnchecked +
             "PLZ ohne führende Null: 3 Zeilen, Zeile 5, 6, 7\n" + summary(3, 0)},
        {"ods_without_table", "t.ods", odsParts(""), "", {}, "", fatal("t.ods hat kein Tabellenblatt"), 1},
        {"ods_with_entities",
         "t.ods",
         withDtd,
         "",
         {},
         "",
         fatal("t.ods: content.xml enthält eine DTD; eine .ods-Mappe hat keine"),
         1},
        {"zip_of_no_kind_named",
         "t.dat",
         {},
         "PK\x03\x04 und dann nichts",
         {},
         "",
         fatal("t.dat ist keine .xlsx- oder .ods-Mappe: kein lesbares ZIP-Archiv"),
         1},
        {"ods_value_beyond_the_last_column",
         "t.ods",
         odsParts(table(row(wideCell + text("PLZ")))),
         "",
         {},
         "",
         fatal("Zeile 1: mehr als 16384 Spalten"),
         1},
        {"ods_empty_cells_beyond_the_last_column",
         "t.ods",
         odsParts(table(row(text("PLZ") + wideCell) + row(number("10117", "10117") + wideCell + wideCell))),
         "",
         {},
         "10117 \n",
         kUnchecked + summary(1, 0)},
        {"ods_value_beyond_the_last_row",
         "t.ods",
         odsParts(table(row(text("PLZ")) + emptyRows(1048575) + row(number("10117", "10117")))),
         "",
         {},
         "",
         fatal("Zeile 1048577: mehr als 1048576 Zeilen"),
         1},
        {"ods_repeated_row_reaching_beyond_the_last_row",
         "t.ods",
         odsParts(table(row(text("PLZ")) + row(number("10117", "10117"), 1048576))),
         "",
         {},
         "",
         fatal("Zeile 2: mehr als 1048576 Zeilen"),
         1},
    };
}

class WorkbookCases : public ::testing::TestWithParam<Case> {};

TEST_P(WorkbookCases, ListReportAndStatus)
{
    const Case& c = GetParam();
    TempDir dir;
    if (c.saved) {
        fs::copy_file(fs::path(LISTE_FIXTURE_DIR) / c.file, dir.path() / c.file);
        for (const char* name : {"LOKATOR.PLZ", "LOKATOR.STT"})
            fs::copy_file(fs::path(BASE_DATA_DIR) / name, dir.path() / name);
    } else if (!c.parts.empty()) {
        writeZip(dir.path() / c.file, c.parts);
    } else {
        writeFile(dir.path() / c.file, c.bytes);
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back(c.file);
    const Result result = run(dir.path(), LISTE_BINARY, arguments);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Workbooks, WorkbookCases, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Small files that unfold: each ends with its message and leaves no list
// and no temporary file behind.
class Unfolding : public ::testing::Test {
protected:
    void expectRefused(const std::vector<std::string>& arguments, const std::string& err, int status)
    {
        const Result result = run(dir_.path(), LISTE_BINARY, arguments);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.status, status);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{arguments.back()});
    }
    TempDir dir_;
};

// One text of 128 KiB, used by 100,000 rows: 12.5 GiB of cells from a file
// of a few dozen KiB.
TEST_F(Unfolding, ASharedTextUsedByEveryRow)
{
    std::string rows = "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>";
    for (int r = 2; r <= 100000; ++r) rows += "<row><c><v>10117</v></c><c t=\"s\"><v>2</v></c></row>";
    writeZip(dir_.path() / "t.xlsx", workbookParts(rows, {"PLZ", "Bemerkung", std::string(128 << 10, 'x')}));
    ASSERT_LT(fs::file_size(dir_.path() / "t.xlsx"), 64u << 10);
    expectRefused({"-o", "LISTE.TXT", "t.xlsx"},
                  fatal("Zeile 2049: die Zellen der Mappe wären zusammen größer als 256 MiB"), 1);
}

// One row repeated to the sheet's last, its place written three times into
// each line: a list of 328 MiB from cells of 113 MiB.
TEST_F(Unfolding, ARepeatedRowMakesAListBeyondItsBound)
{
    const std::string rows = row(text("PLZ") + text("Ort") + text("Link")) +
                             row(number("10117", "10117") + text(std::string(100, 'x')) + text("www.a.de"), 1048575);
    writeZip(dir_.path() / "t.ods", odsParts(table(rows)));
    expectRefused({"--text", "Ort,Ort,Ort", "-o", "LISTE.TXT", "t.ods"},
                  fatal("Die Liste würde größer als 256 MiB: abgebrochen."), 2);
}

// XML nested deeper than any workbook's, or a cell of more elements than
// any holds: refused at the bound, before the parser has taken the memory
// such a file unfolds into.
TEST_F(Unfolding, DeepOrCrowdedXmlIsRefusedAtItsBound)
{
    std::string nested, crowded;
    for (int i = 0; i < 100000; ++i) nested += "<x>";
    for (int i = 0; i < 100000; ++i) crowded += "<x/>";
    struct Case {
        const char* what;
        std::string file;
        std::map<std::string, std::string> parts;
        std::string said;
    };
    const Case cases[] = {
        {"nested .xlsx", "t.xlsx", workbookParts("<row><c><v>1</v></c></row>" + nested, {"PLZ"}),
         "xl/worksheets/sheet1.xml ist tiefer verschachtelt als die 256 Ebenen, die eine .xlsx-Mappe haben kann"},
        {"nested .ods", "t.ods", odsParts(table(row(text("PLZ")) + nested)),
         "content.xml ist tiefer verschachtelt als die 256 Ebenen, die eine .ods-Mappe haben kann"},
        {"crowded .xlsx cell", "t.xlsx",
         workbookParts("<row><c t=\"inlineStr\"><is>" + crowded + "</is></c></row>", {}),
         "xl/worksheets/sheet1.xml: eine Zelle mit mehr als 10000 Elementen, wie sie keine .xlsx-Mappe hat"},
        {"crowded .ods cell", "t.ods", odsParts(table(row(text("PLZ" + crowded)))),
         "content.xml: eine Zelle mit mehr als 10000 Elementen, wie sie keine .ods-Mappe hat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_.path());
        fs::create_directories(dir_.path());
        writeZip(dir_.path() / c.file, c.parts);
        const Result result = run(dir_.path(), LISTE_BINARY, {"-o", "LISTE.TXT", c.file});
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_NE(result.status, 0);
        EXPECT_FALSE(fs::exists(dir_.path() / "LISTE.TXT"));
    }
}

// Cells far to the right of the header: one with a value makes its row one
// to report, empty ones are nothing.
TEST(SparseRows, CellsBeyondTheHeaderCountOnlyAsSomething)
{
    TempDir dir;
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    for (int r = 2; r <= 5; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"/></row>";
    rows +=
        "<row r=\"6\"><c r=\"XFD6\" t=\"inlineStr\"><is><t>Notiz</t></is></c></row>"
        "<row r=\"7\"><c r=\"A7\"><v>10117</v></c><c r=\"XFD7\" t=\"inlineStr\"><is><t> </t></is></c></row>";
    writeZip(dir.path() / "t.xlsx", workbookParts(rows, {"PLZ"}));
    const Result result = run(dir.path(), LISTE_BINARY, {"t.xlsx"});
    EXPECT_EQ(result.out, "10117 \n");
    EXPECT_EQ(result.err, kUnchecked + "Zeile 6: keine PLZ, Zeile ausgelassen.\n" + summary(1, 1));
    EXPECT_EQ(result.status, 0);
}

}  // namespace
