// lokator-liste run on small tables: one case per row, each with the table,
// the command line, and the list, report and exit status it must give.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "platform/folder_lock.h"
#include "support.h"
#include "support/cases.h"

namespace {

using namespace liste_test;

struct Case {
    std::string name;
    std::string file;  // written into the folder; empty: none
    std::string bytes;
    std::map<std::string, std::string> zipParts;  // a workbook instead of `bytes`
    std::vector<std::string> arguments;
    std::string out, err;
    int status = 0;
    bool baseData = false;  // LOKATOR.PLZ and LOKATOR.STT in the folder
};

// The case's name in gtest's messages, instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Counts of the tables here stay below a million: 1.200.
std::string count(int n)
{
    if (n < 1000) return std::to_string(n);
    const std::string low = std::to_string(n % 1000);
    return std::to_string(n / 1000) + "." + std::string(3 - low.size(), '0') + low;
}

std::string summary(int written, int leftOut)
{
    return count(written) + (written == 1 ? " Zeile" : " Zeilen") + " übernommen, " + count(leftOut) +
           " ausgelassen.\n";
}

std::string notCode(int row, const std::string& code)
{
    return "Zeile " + std::to_string(row) + ": PLZ „" + code + "“ ist keine Postleitzahl, Zeile ausgelassen.\n";
}

std::string linkLeftOut(int row, int listLine, const std::string& link, const std::string& reason)
{
    return "Zeile " + std::to_string(row) + " (Listenzeile " + std::to_string(listLine) + "): Link „" + link +
           "“ ausgelassen (" + reason + "), Zeile ohne Link übernommen.\n";
}

// These folders hold no base data, and the binary is not installed beside any.
const std::string kUnchecked =
    "Keine LOKATOR.PLZ im Arbeitsordner und keine installierte: die PLZ sind nicht geprüft.\n";

Case csv(std::string name, std::string bytes, std::vector<std::string> options, std::string out, std::string err,
         int status = 0)
{
    options.push_back("t.csv");
    return {std::move(name), "t.csv", std::move(bytes), {}, std::move(options), std::move(out), std::move(err), status};
}

// A CSV table checked against the base data in its folder.
Case checked(std::string name, std::string bytes, std::vector<std::string> options, std::string out, std::string err,
             int status = 0)
{
    Case c = csv(std::move(name), std::move(bytes), std::move(options), std::move(out), std::move(err), status);
    c.baseData = true;
    return c;
}

Case xlsx(std::string name, std::map<std::string, std::string> parts, std::string out, std::string err, int status = 0)
{
    return {std::move(name), "t.xlsx", "", std::move(parts), {"t.xlsx"}, std::move(out), std::move(err), status};
}

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

std::string fatal(const std::string& text) { return "lokator-liste: " + text + "\n"; }

const std::string kOtherScheme = "nur http, https und mailto";

// A workbook of two sheets: the first of workbookParts() as rId1 and one more,
// relation `id` to `target`, its cells in `part`; `sheets` lists them in the
// workbook's order.
std::map<std::string, std::string> twoSheets(const std::string& firstRows, const std::string& sheets,
                                             const std::string& id, const std::string& target, const std::string& part,
                                             const std::string& xml)
{
    auto parts = workbookParts(firstRows, {});
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    parts["xl/workbook.xml"] =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + rel +
        "\"><sheets>" + sheets + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"" +
        rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"" + id + "\" Type=\"" + rel +
        "/worksheet\" Target=\"" + target + "\"/></Relationships>";
    parts[part] = xml;
    return parts;
}

std::map<std::string, std::string> firstSheetIsSecondFile()
{
    return twoSheets(
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>falsch</t></is></c></row>",
        "<sheet name=\"Liste\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Alt\" sheetId=\"1\" r:id=\"rId1\"/>", "rId7",
        "/xl/worksheets/../blatt/liste.xml", "xl/blatt/liste.xml",
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
        "<x:row><x:c t=\"inlineStr\"><x:is><x:t>Postleitzahl</x:t></x:is></x:c></x:row>"
        "<x:row><x:c><x:v>80331</x:v></x:c></x:row></x:sheetData></x:worksheet>");
}

// A workbook whose first sheet is a cover, the list on its second.
std::map<std::string, std::string> coverFirst()
{
    return twoSheets("<row r=\"1\"><c t=\"inlineStr\"><is><t>Mitgliederliste 2025</t></is></c></row>",
                     "<sheet name=\"Deckblatt\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Mitglieder\" sheetId=\"2\" "
                     "r:id=\"rId3\"/>",
                     "rId3", "worksheets/sheet2.xml", "xl/worksheets/sheet2.xml",
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                     "<row r=\"1\"><c t=\"inlineStr\"><is><t>PLZ</t></is></c><c t=\"inlineStr\"><is><t>Ort</t></is></c>"
                     "</row><row r=\"2\"><c><v>80331</v></c><c t=\"inlineStr\"><is><t>München</t></is></c></row>"
                     "</sheetData></worksheet>");
}

Case withOptions(Case c, std::vector<std::string> options)
{
    options.push_back(c.file);
    c.arguments = std::move(options);
    return c;
}

std::vector<Case> cases()
{
    const std::string longField(10 << 20, 'x');
    std::string manyFields = "PLZ;Ort\n10117";
    for (int i = 0; i < 20000; ++i) manyFields += ";x";

    auto withDtd = workbookParts("", {});
    withDtd["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";

    return {
        // Separators and line ends.
        csv("semicolon_crlf", "Name;PLZ;Ort\r\nAnna;10117;Berlin\r\nBernd;80331;München\r\n", {},
            "10117 Berlin\n80331 München\n", kUnchecked + summary(2, 0)),
        csv("comma_lf_last_line_open", "PLZ,Ort\n10117,Berlin\n80331,München", {}, "10117 Berlin\n80331 München\n",
            kUnchecked + summary(2, 0)),
        csv("tab_cr", "PLZ\tOrt\r10117\tBerlin\r80331\t München \r", {}, "10117 Berlin\n80331 München\n",
            kUnchecked + summary(2, 0)),
        csv("separator_tie_goes_to_semicolon", "PLZ;Ort,Bezirk\n10117;Berlin, Mitte\n", {"--text", "2"},
            "10117 Berlin, Mitte\n", kUnchecked + summary(1, 0)),
        // Quoting, and the row numbers a spreadsheet shows.
        csv("quoted_fields",
            "PLZ;Ort;Link\n\"10117\";\"Berlin; \"\"Mitte\"\"\nTiergarten\";\"https://a.de/?x=1;y=2\"\n", {},
            "10117 Berlin; \"Mitte\" Tiergarten\thttps://a.de/?x=1;y=2\n", kUnchecked + summary(1, 0)),
        csv("row_numbers_as_shown", "PLZ;Ort\r\n10117;\"zwei\r\nZeilen\"\r\n\r\nXY;leer davor\r\n", {},
            "10117 zwei  Zeilen\n", kUnchecked + notCode(4, "XY") + summary(1, 1)),
        csv("unclosed_quote", "PLZ;Ort\n10117;Berlin\n80331;\"München\n01067;Dresden\n", {}, "10117 Berlin\n",
            fatal("Zeile 3: ein Anführungszeichen wird bis zum Ende der Datei nicht geschlossen"), 1),
        // Encodings.
        csv("utf8_with_bom", "\xEF\xBB\xBFPLZ;Ort\r\n01067;Dresden\r\n", {}, "01067 Dresden\n",
            kUnchecked + summary(1, 0)),
        csv("windows_1252", "PLZ;Ort;Name\n80331;M\xFCnchen;\x84Gr\xFC\xDF Gott\x93\n", {"--text", "Ort,Name"},
            "80331 München, „Grüß Gott“\n", kUnchecked + summary(1, 0)),
        csv("encoding_decided_for_the_whole_file", "PLZ;Ort\n10117;\xC3\xA4\n80331;M\xFCnchen\n", {},
            "10117 Ã¤\n80331 München\n", kUnchecked + summary(2, 0)),
        csv("bom_on_a_file_that_is_not_utf8", "\xEF\xBB\xBFPLZ;Ort\n80331;M\xFCnchen\n", {}, "80331 München\n",
            "Die Datei beginnt mit der Kennung von UTF-8 (BOM), ist aber kein gültiges UTF-8: gelesen als "
            "Windows-1252.\n" +
                kUnchecked + summary(1, 0)),
        csv("utf16", std::string("\xFF\xFEP\0L\0Z\0", 8), {}, "",
            fatal("t.csv ist in UTF-16 geschrieben: bitte als CSV UTF-8 speichern"), 1),
        // Codes.
        csv("code_repairs",
            "PLZ;Ort\n1067;a\nD-10117;b\nde 80331;c\nDE-01067;d\n1067.0;e\n1067,00;f\n 10117 ;g\n\"d 4109\";h\n", {},
            "01067 a\n10117 b\n80331 c\n01067 d\n01067 e\n01067 f\n10117 g\n04109 h\n",
            kUnchecked + "PLZ ohne führende Null: 4 Zeilen, z.B. Zeile 2, 6, 7\n" +
                "PLZ mit Länderkennung: 4 Zeilen, z.B. Zeile 3, 4, 5\n" +
                "PLZ als Zahl mit Nachkommastellen: 2 Zeilen, Zeile 6, 7\n" + summary(8, 0)),
        csv("not_codes", "PLZ;Ort\n1O117;a\n123;b\n123456;c\n10117.5;d\n;e\nA-1010;f\n10117;ok\n", {}, "10117 ok\n",
            kUnchecked + notCode(2, "1O117") + notCode(3, "123") + notCode(4, "123456") + notCode(5, "10117.5") +
                "Zeile 6: keine PLZ, Zeile ausgelassen.\n" + notCode(7, "A-1010") + summary(1, 6)),
        csv("no_usable_row", "PLZ;Ort\nabc;x\n", {}, "", kUnchecked + notCode(2, "abc") + summary(0, 1), 1),
        csv("empty_rows_above_the_header", ";;\n\nName;PLZ;Ort\n;;\nA;10117;Berlin\n", {}, "10117 Berlin\n",
            kUnchecked + summary(1, 0)),
        csv("only_a_header", "PLZ;Ort\r\n", {}, "", kUnchecked + summary(0, 0), 1),
        // Labels.
        csv("label_cleaning",
            "PLZ;Ort;Name\n10117;\"\tBerlin\tMitte \";\" Anna\x01"
            "B \"\n80331;;Bernd\n",
            {"--text", "Ort,Name"}, "10117 Berlin Mitte, Anna B\n80331 Bernd\n", kUnchecked + summary(2, 0)),
        csv("no_place_column_no_label", "Name;PLZ\nAnna Alt;10117\n", {}, "10117 \n", kUnchecked + summary(1, 0)),
        // Links.
        csv("link_rules",
            "PLZ;Ort;Webseite\n10117;a;www.berlin.de\n10117;b;http://x.de\n10117;c;HTTPS://X.DE/pfad\n"
            "10117;d;mailto:info@x.de\n10117;e;javascript:alert(1)\n10117;f;data:text/html,x\n"
            "10117;g;file:///etc/passwd\n10117;h;berlin.de\n10117;i;\" https://y.de \"\n10117;j;\n",
            {},
            "10117 a\thttps://www.berlin.de\n10117 b\thttp://x.de\n10117 c\tHTTPS://X.DE/pfad\n"
            "10117 d\tmailto:info@x.de\n10117 e\n10117 f\n10117 g\n10117 h\thttps://berlin.de\n10117 i\thttps://y.de\n"
            "10117 j\n",
            kUnchecked + linkLeftOut(6, 5, "javascript:alert(1)", kOtherScheme) +
                linkLeftOut(7, 6, "data:text/html,x", kOtherScheme) +
                linkLeftOut(8, 7, "file:///etc/passwd", kOtherScheme) + summary(10, 0)),
        csv("link_with_a_line_break", "PLZ;URL\n10117;\"https://a.de/\nb\"\n", {}, "10117 \n",
            kUnchecked + linkLeftOut(2, 1, "https://a.de/ b", "Steuerzeichen im Link") + summary(1, 0)),
        // Columns.
        csv("columns_by_name_and_number",
            "Vorname;Nachname;Post Leitzahl;Wohnort;Seite\nAnna;Alt;10117;Berlin;www.a.de\n",
            {"--plz", " POST leitzahl", "--text", "1,NACHNAME, 4", "--link=5"},
            "10117 Anna, Alt, Berlin\thttps://www.a.de\n", kUnchecked + summary(1, 0)),
        csv("default_columns", "Name,Zip Code,City,Homepage\nAnna,10117,Berlin,www.b.de\n", {},
            "10117 Berlin\thttps://www.b.de\n", kUnchecked + summary(1, 0)),
        csv("missing_named_column", "PLZ;Ort\n10117;Berlin\n", {"--text", "Name"}, "",
            fatal("Keine Spalte „Name“ (--text). Spalten der Tabelle: 1 PLZ, 2 Ort"), 1),
        csv("no_code_column", "Name;;Ort\nA;;B\n", {}, "",
            fatal("Keine Spalte für die PLZ: gesucht wird PLZ, Postleitzahl, ZIP, Zip Code, Postal Code oder Postcode, "
                  "eine andere wählt --plz SPALTE. Spalten der Tabelle: 1 Name, 2 (leer), 3 Ort"),
            1),
        csv("column_number_beyond_the_table", "PLZ;Ort\n10117;Berlin\n", {"--plz", "3"}, "",
            fatal("Keine Spalte „3“ (--plz). Spalten der Tabelle: 1 PLZ, 2 Ort"), 1),
        csv("column_number_zero", "PLZ;Ort\n10117;Berlin\n", {"--link", "0"}, "",
            fatal("Keine Spalte „0“ (--link). Spalten der Tabelle: 1 PLZ, 2 Ort"), 1),
        csv("header_row_missing", "10117;Berlin\n80331;München\n", {"--plz", "1", "--text", "2"}, "80331 München\n",
            "Zeile 1 ist die Kopfzeile, hält aber die PLZ „10117“: fehlt der Tabelle die Kopfzeile?\n" + kUnchecked +
                summary(1, 0)),
        csv("ragged_rows", "Name,PLZ,Ort\nMüller, Hans,10117,Berlin\nAnna,80331\nBernd,01067,Dresden,,\n,,\n", {},
            "80331 \n01067 Dresden\n",
            kUnchecked + "Zeile 2: 4 Felder, die Kopfzeile hat 3, Zeile ausgelassen.\n" + summary(2, 1)),
        // Input that is no table.
        csv("empty_file", "", {}, "", fatal("t.csv ist leer"), 1),
        csv("blank_lines_only", "\r\n\r\n  \n", {}, "", fatal("t.csv ist leer"), 1),
        csv("binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), {}, "",
            fatal("t.csv enthält Null-Bytes: keine CSV-Datei (UTF-16 oder eine alte .xls-Mappe? Als CSV UTF-8 oder "
                  ".xlsx speichern)"),
            1),
        csv("ten_megabyte_line", "PLZ;Ort\n10117;" + longField + "\n80331;München\n", {}, "",
            fatal("Zeile 2: ein Feld ist länger als 128 KiB"), 1),
        csv("twenty_thousand_fields", manyFields + "\n", {}, "", fatal("Zeile 2: mehr als 16384 Spalten"), 1),
        {"xlsx_that_is_no_zip",
         "t.xlsx",
         "PLZ;Ort\n10117;Berlin\n",
         {},
         {"t.xlsx"},
         "",
         fatal("t.xlsx ist keine .xlsx-Mappe: kein ZIP-Archiv"),
         1},
        {"broken_zip",
         "t.xlsx",
         "PK\x03\x04 und dann nichts",
         {},
         {"t.xlsx"},
         "",
         fatal("t.xlsx ist keine .xlsx-Mappe: kein lesbares ZIP-Archiv"),
         1},
        {"missing_file",
         "",
         "",
         {},
         {"fehlt.csv"},
         "",
         fatal("fehlt.csv kann nicht gelesen werden: Datei nicht gefunden"),
         2},
        {"a_folder", "", "", {}, {"."}, "", fatal(". kann nicht gelesen werden: ist ein Ordner"), 2},
        {"no_table_named",
         "",
         "",
         {},
         {},
         "",
         fatal("keine Tabelle angegeben") + "„lokator-liste --help“ zeigt den Aufruf.\n",
         1},
        {"two_tables_named",
         "",
         "",
         {},
         {"a.csv", "b.csv"},
         "",
         fatal("mehr als eine Tabelle angegeben („b.csv“)") + "„lokator-liste --help“ zeigt den Aufruf.\n",
         1},
        // Workbooks.
        xlsx("xlsx_cells",
             workbookParts(
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                 "<c r=\"D1\" t=\"inlineStr\"><is><t>Web</t></is></c></row>"
                 "<row r=\"2\"><c r=\"A2\"><v>1067</v></c><c r=\"B2\" t=\"s\"><v>2</v></c><c r=\"C2\" t=\"s\"/>"
                 "<c r=\"D2\" t=\"str\"><f>B9</f><v>www.dresden.de</v></c></row>"
                 "<row r=\"4\"><c r=\"A4\"><v>10117</v></c><c r=\"B4\" t=\"inlineStr\"><is><r><t>Ber</t></r>"
                 "<r><t>lin</t></r><rPh><t>x</t></rPh></is></c></row>"
                 "<row r=\"5\"><c r=\"A5\"><v>1067.5</v></c><c r=\"B5\" t=\"s\"><v>3</v></c></row>"
                 "<row r=\"6\"><c r=\"A6\" t=\"s\"><v>4</v></c><c r=\"B6\" t=\"s\"><v>3</v></c></row>",
                 {"PLZ", "Ort", "Dresden", "Hof_x000D_Saale", "80331.0"}),
             "01067 Dresden\thttps://www.dresden.de\n10117 Berlin\n80331 Hof Saale\n",
             kUnchecked + notCode(5, "1067.5") + "PLZ ohne führende Null: 1 Zeile, Zeile 2\n" +
                 "PLZ als Zahl mit Nachkommastellen: 1 Zeile, Zeile 6\n" + summary(3, 1)),
        xlsx("xlsx_first_sheet_by_its_relation", firstSheetIsSecondFile(), "80331 \n", kUnchecked + summary(1, 0)),
        // A cover sheet first: the message names the sheets, --blatt chooses one.
        xlsx("xlsx_cover_sheet_first", coverFirst(), "",
             fatal("Keine Spalte für die PLZ: gesucht wird PLZ, Postleitzahl, ZIP, Zip Code, Postal Code oder "
                   "Postcode, eine andere wählt --plz SPALTE. Spalten der Tabelle: 1 Mitgliederliste 2025. Die Mappe "
                   "hat 2 Blätter: 1 „Deckblatt“, 2 „Mitglieder“; gelesen wurde „Deckblatt“, ein anderes wählt "
                   "--blatt NAME oder --blatt N."),
             1),
        withOptions(xlsx("xlsx_sheet_by_name", coverFirst(), "80331 München\n", kUnchecked + summary(1, 0)),
                    {"--blatt", "Mitglieder"}),
        withOptions(xlsx("xlsx_sheet_by_name_in_any_case", coverFirst(), "80331 München\n", kUnchecked + summary(1, 0)),
                    {"--blatt", "MITGLIEDER"}),
        withOptions(xlsx("xlsx_sheet_by_number", coverFirst(), "80331 München\n", kUnchecked + summary(1, 0)),
                    {"--blatt", "2"}),
        withOptions(xlsx("xlsx_sheet_it_lacks", coverFirst(), "",
                         fatal("t.xlsx hat kein Blatt „3“ (--blatt). Blätter der Mappe: 1 „Deckblatt“, 2 "
                               "„Mitglieder“"),
                         1),
                    {"--blatt", "3"}),
        withOptions(csv("csv_has_no_sheet", "PLZ\n80331\n", {}, "",
                        fatal("--blatt wählt ein Blatt einer Mappe; t.csv ist eine CSV-Datei"), 1),
                    {"--blatt", "1"}),
        xlsx("xlsx_without_workbook", {{"a.txt", "Hallo"}}, "",
             fatal("t.xlsx ist keine .xlsx-Mappe: xl/workbook.xml fehlt"), 1),
        xlsx("xlsx_shared_string_out_of_range", workbookParts("<row r=\"1\"><c t=\"s\"><v>7</v></c></row>", {"PLZ"}),
             "", fatal("Zeile 1: eine Zelle verweist auf einen Text, den die Mappe nicht hat"), 1),
        // Checked against the base data.
        checked("title_row_countries_codes_places",
                "Landesverband Wandern \xE2\x80\x93 Ortsgruppen, Stand 01.03.2025\r\n\r\nName;PLZ;Ort;Land\r\n"
                "A;8001;Zürich;CH\r\nB;1010;Wien;Österreich\r\nC;8031;München;\r\nD;80331;Hamburg;DE\r\n"
                "E;60311;Frankfurt;Deutschland\r\nF;70173;Stuttgart-Mitte;BW\r\nG;6108;Halle;Sachsen-Anhalt\r\n"
                "H;14641;Bredow;BY\r\nI;99999;Nirgendwo;\r\nJ;1067;Dresden;Mond\r\nK;10117;Potsdam;\r\n",
                {},
                "80331 Hamburg\n60311 Frankfurt\n70173 Stuttgart-Mitte\n06108 Halle\n14641 Bredow\n99999 Nirgendwo\n"
                "01067 Dresden\n10117 Potsdam\n",
                "Zeile 3 ist die Kopfzeile: 1 Zeile darüber übergangen.\n"
                "Zeile 4: „CH“ (Schweiz) liegt nicht in Deutschland, Zeile ausgelassen.\n"
                "Zeile 5: „Österreich“ liegt nicht in Deutschland, Zeile ausgelassen.\n"
                "Zeile 6: PLZ „8031“ ist keine deutsche PLZ (08031 gibt es nicht), Zeile ausgelassen.\n"
                "Zeile 7 (Listenzeile 1): PLZ 80331 liegt in München, nicht in „Hamburg“.\n"
                "Zeile 12 (Listenzeile 6): PLZ 99999 steht nicht in LOKATOR.PLZ, lokator setzt sie zwischen ihre "
                "Nachbarn.\n"
                "Zeile 14 (Listenzeile 8): PLZ 10117 liegt in Berlin, nicht in „Potsdam“.\n"
                "PLZ ohne führende Null: 2 Zeilen, Zeile 10, 13\n" +
                    summary(8, 3)),
        checked("header_row_by_hand", "Mitglieder\nStand: März\nNr;Postleitzahl-Feld;Wohnort\n1;80331;München\n",
                {"--kopfzeile", "3", "--plz", "2"}, "80331 München\n",
                "Zeile 3 ist die Kopfzeile: 2 Zeilen darüber übergangen.\n" + summary(1, 0)),
        checked("header_row_by_hand_is_empty", "PLZ;Ort\n\n80331;München\n", {"--kopfzeile", "2"}, "",
                fatal("Zeile 2 (--kopfzeile) ist leer oder fehlt: keine Kopfzeile"), 1),
        checked("header_row_by_hand_beyond_the_table", "PLZ;Ort\n80331;München\n", {"--kopfzeile", "9"}, "",
                fatal("Zeile 9 (--kopfzeile) ist leer oder fehlt: keine Kopfzeile"), 1),
        checked("header_row_looked_for_in_the_first_20_rows",
                "Titel\n" + std::string(20, '\n') + "PLZ;Ort\n80331;München\n", {}, "",
                fatal("Keine Spalte für die PLZ: gesucht wird PLZ, Postleitzahl, ZIP, Zip Code, Postal Code oder "
                      "Postcode, eine andere wählt --plz SPALTE. Spalten der Tabelle: 1 Titel"),
                1),
        checked("consent_words",
                "PLZ;Ort;Einverstanden\n80331;München;ja\n80331;München;J\n80331;München;x\n80331;München;X\n"
                "80331;München;✓\n80331;München;1\n80331;München; yes \n80331;München;Y\n80331;München;TRUE\n"
                "80331;München;wahr\n80331;München;Wahr\n80331;München;nein\n80331;München;\n80331;München;0\n"
                "80331;München;vielleicht\n8O331;Hamburg;ja\n",
                {"--zustimmung", "einverstanden"}, repeated("80331 München\n", 11),
                "Zeile 17: PLZ „8O331“ ist keine Postleitzahl, Zeile ausgelassen.\n"
                "4 Zeilen ohne Zustimmung ausgelassen.\n" +
                    summary(11, 5)),
        checked("every_repair_with_its_row", "PLZ;Ort\n1067;Dresden\nD-80331;München\nd 1067,0;Dresden\n",
                {"--ausfuehrlich"}, "01067 Dresden\n80331 München\n01067 Dresden\n",
                "Zeile 2 (Listenzeile 1): PLZ „1067“ als 01067 übernommen.\n"
                "Zeile 3 (Listenzeile 2): PLZ „D-80331“ als 80331 übernommen.\n"
                "Zeile 4 (Listenzeile 3): PLZ „d 1067,0“ als 01067 übernommen.\n" +
                    summary(3, 0)),
        // A club's sheet with each kind of row a secretary meets: Austrian and
        // Swiss codes with and without their Land, a link typed with a comma,
        // a code the table lacks in a known town, three ways people and the
        // post write places, PLZ and Ort swapped, and a wrong code.
        checked("a_secretarys_sheet",
                "Mitglieder, Stand 01.03.2025\n"
                "Name;PLZ;Ort;Land;Webseite\n"
                "Anna;4600;Wels;AT;\n"
                "Bert;4600;Wels;;\n"
                "Carl;1067;Dresden;;www.hahn-reisen,de\n"
                "Dora;90400;Nürnberg;;\n"
                "Emil;81539;München Giesing;;\n"
                "Fritz;91541;Rothenburg o.d.T.;;\n"
                "Gret;82152;Martinsried;;\n"
                "Hans;Bremerhaven;27568;;\n"
                "Ida;80333;Hamburg;;\n"
                "Jan;1069;;;\n"
                "Kai;4860;Lenzing;;\n"
                "Leo;8280;Kreuzlingen;CH;\n",
                {},
                "01067 Dresden\n90400 Nürnberg\n81539 München Giesing\n91541 Rothenburg o.d.T.\n"
                "82152 Martinsried\n80333 Hamburg\n01069 \n",
                "Zeile 2 ist die Kopfzeile: 1 Zeile darüber übergangen.\n"
                "Zeile 3: „AT“ (Österreich) liegt nicht in Deutschland, Zeile ausgelassen.\n"
                "Zeile 4: PLZ „4600“ mit Ort „Wels“ ist keine deutsche PLZ (04600 ist Altenburg), Zeile ausgelassen.\n"
                "Zeile 10: PLZ „Bremerhaven“ ist keine Postleitzahl, Zeile ausgelassen. Die Spalte Ort hält „27568“: "
                "vertauscht?\n"
                "Zeile 13: PLZ „4860“ mit Ort „Lenzing“ ist keine deutsche PLZ (04860 ist Dreiheide, Pflückuff, Torgau "
                "oder einem weiteren Ort), Zeile ausgelassen.\n"
                "Zeile 14: „CH“ (Schweiz) liegt nicht in Deutschland, Zeile ausgelassen.\n"
                "Zeile 5 (Listenzeile 1): Link „www.hahn-reisen,de“ ist keine Adresse, Zeile ohne Link übernommen.\n"
                "Zeile 6 (Listenzeile 2): PLZ 90400 steht nicht in LOKATOR.PLZ (Nürnberg hat 90402 bis 90491), "
                "lokator setzt sie zwischen ihre Nachbarn.\n"
                "Zeile 11 (Listenzeile 6): PLZ 80333 liegt in München, nicht in „Hamburg“.\n"
                "PLZ ohne führende Null: 1 Zeile, Zeile 5\n"
                "PLZ ohne führende Null, ohne Ort nicht geprüft: 1 Zeile, Zeile 12\n" +
                    summary(7, 5)),
        checked("repairs_summed_up", "PLZ;Ort\n" + repeated("1067;Dresden\n", 1200), {},
                repeated("01067 Dresden\n", 1200),
                "PLZ ohne führende Null: 1.200 Zeilen, z.B. Zeile 2, 3, 4\n" + summary(1200, 0)),
        {"workbook_title_rows_and_a_code_column_by_number",
         "t.xlsx",
         "",
         workbookParts("<row r=\"1\"><c t=\"inlineStr\"><is><t>Kunden 2025</t></is></c></row>"
                       "<row r=\"3\"><c t=\"inlineStr\"><is><t>Name</t></is></c><c t=\"inlineStr\"><is><t>PLZ</t>"
                       "</is></c><c t=\"inlineStr\"><is><t>Ort</t></is></c></row>"
                       "<row r=\"4\"><c t=\"inlineStr\"><is><t>Anna</t></is></c><c><v>1067</v></c>"
                       "<c t=\"inlineStr\"><is><t>Dresden</t></is></c></row>",
                       {}),
         {"--plz", "2", "t.xlsx"},
         "01067 Dresden\n",
         "Zeile 3 ist die Kopfzeile: 1 Zeile darüber übergangen.\nPLZ ohne führende Null: 1 Zeile, Zeile 4\n" +
             summary(1, 0),
         0,
         true},
        xlsx("xlsx_with_entities", withDtd, "",
             fatal("t.xlsx: xl/worksheets/sheet1.xml enthält eine DTD; eine .xlsx-Mappe hat keine"), 1),
    };
}

class ListeCases : public ::testing::TestWithParam<Case> {};

TEST_P(ListeCases, ListReportAndStatus)
{
    const Case& c = GetParam();
    test_support::expectAnswer(LISTE_BINARY, c.arguments,
                               [&](const fs::path& dir) {
                                   if (c.baseData) {
                                       for (const char* name : {"LOKATOR.PLZ", "LOKATOR.STT"})
                                           fs::copy_file(fs::path(BASE_DATA_DIR) / name, dir / name);
                                   }
                                   if (!c.zipParts.empty()) {
                                       writeZip(dir / c.file, c.zipParts);
                                   } else if (!c.file.empty()) {
                                       writeFile(dir / c.file, c.bytes);
                                   }
                               },
                               {c.out, c.err, c.status});
}

INSTANTIATE_TEST_SUITE_P(Tables, ListeCases, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& test) { return test.param.name; });

class ListeFiles : public ::testing::Test {
protected:
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path())) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    TempDir dir_;
};

TEST_F(ListeFiles, OutputFileIsWrittenWholeAndReadable)
{
    writeFile(dir_.path() / "t.csv", "PLZ;Ort\n10117;Berlin\n");
    const Result result = run(dir_.path(), LISTE_BINARY, {"t.csv", "-o", "LISTE.TXT"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "10117 Berlin\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"LISTE.TXT", "t.csv"}));
    struct stat status;
    ASSERT_EQ(::stat((dir_.path() / "LISTE.TXT").c_str(), &status), 0);
    EXPECT_TRUE(status.st_mode & S_IROTH) << "a list is an ordinary file, not a private one";
}

TEST_F(ListeFiles, FailureLeavesTheOldListAndNoTemporaryFile)
{
    writeFile(dir_.path() / "LISTE.TXT", "80331 alt\n");
    for (const std::string& table :
         {std::string("PLZ;Ort\nabc;x\n"), std::string("PLZ;Ort\n10117;\"offen\n"), std::string("Name;Ort\nA;B\n")}) {
        writeFile(dir_.path() / "t.csv", table);
        const Result result = run(dir_.path(), LISTE_BINARY, {"-oLISTE.TXT", "t.csv"});
        EXPECT_EQ(result.status, 1) << table;
        EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "80331 alt\n") << table;
        EXPECT_EQ(names(), (std::vector<std::string>{"LISTE.TXT", "t.csv"})) << table;
    }
}

TEST_F(ListeFiles, UnwritableOutputIsAFileError)
{
    writeFile(dir_.path() / "t.csv", "PLZ;Ort\n10117;Berlin\n");
    const Result result = run(dir_.path(), LISTE_BINARY, {"t.csv", "-o", "fehlt/LISTE.TXT"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lokator-liste: fehlt/LISTE.TXT kann nicht geschrieben werden: Datei nicht gefunden\n");
}

// The temporary files of the list beside it.
std::vector<std::string> temporariesIn(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".LISTE.TXT.")) found.push_back(entry.path().filename());
    return found;
}

// The program started on a large table and ended by `signal` once its list
// has been begun; its status as a shell shows it.
int killedWhileWriting(const fs::path& folder, int signal)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(127);
        ::execl(LISTE_BINARY, LISTE_BINARY, "gross.csv", "-o", "LISTE.TXT", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    while (temporariesIn(folder).empty()) {
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) return -1;  // done before it could be stopped
        ::usleep(200);
    }
    ::kill(pid, signal);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// A signal undoes the run: no temporary file, the list of before as it was
// (its mode too); one that kills outright leaves the temporary file to the
// next run, which removes it.
TEST_F(ListeFiles, ASignalLeavesTheListOfBefore)
{
    std::string table = "PLZ;Ort\n";
    for (int row = 0; row < 1000000; ++row)
        table += std::to_string(10000 + row % 89999) + ";Ort Nummer " + std::to_string(row) + " mit etwas Text\n";
    writeFile(dir_.path() / "gross.csv", table);
    writeFile(dir_.path() / "LISTE.TXT", "80331 alt\n");
    fs::permissions(dir_.path() / "LISTE.TXT", fs::perms::owner_read | fs::perms::owner_write);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EQ(killedWhileWriting(dir_.path(), signal), 128 + signal) << signal;
        EXPECT_EQ(names(), (std::vector<std::string>{"LISTE.TXT", "gross.csv"})) << signal;
        EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "80331 alt\n") << signal;
    }
    EXPECT_EQ(killedWhileWriting(dir_.path(), SIGKILL), 128 + SIGKILL);
    EXPECT_EQ(temporariesIn(dir_.path()).size(), 1u);
    writeFile(dir_.path() / "t.csv", "PLZ;Ort\n10117;Berlin\n");
    ASSERT_EQ(run(dir_.path(), LISTE_BINARY, {"t.csv", "-o", "LISTE.TXT"}).status, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"LISTE.TXT", "gross.csv", "t.csv"}));
    EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "10117 Berlin\n");
    EXPECT_EQ(fs::status(dir_.path() / "LISTE.TXT").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ListeFiles, BaseDataThatCannotBeReadIsAFileError)
{
    writeFile(dir_.path() / "t.csv", "PLZ;Ort\n80331;München\n");
    fs::create_directory(dir_.path() / "LOKATOR.PLZ");
    const Result result = run(dir_.path(), LISTE_BINARY, {"t.csv", "-o", "LISTE.TXT"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lokator-liste: LOKATOR.PLZ kann nicht gelesen werden: Zugriff verweigert\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "LISTE.TXT"));
}

// A folder that takes no new file ends the run before any work, naming the
// folder; the list of before is never written in place.
TEST_F(ListeFiles, AFolderThatTakesNoNewFileEndsTheRunBeforeAnyWork)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the run as another user needs root";
    writeFile(dir_.path() / "t.csv", "PLZ;Ort\n10117;Berlin\n");
    writeFile(dir_.path() / "LISTE.TXT", "80331 alt\n");
    fs::permissions(dir_.path() / "LISTE.TXT", fs::perms(0666));
    fs::permissions(dir_.path() / "t.csv", fs::perms(0644));
    fs::permissions(dir_.path(), fs::perms(0755));
    const Result result =
        run(dir_.path(), "/usr/bin/setpriv",
            {"--reuid=65534", "--regid=65534", "--clear-groups", LISTE_BINARY, "t.csv", "-o", "LISTE.TXT"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lokator-liste: Im Ordner " + fs::canonical(dir_.path()).string() +
                              " kann keine neue Datei angelegt werden: Zugriff verweigert\n");
    EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "80331 alt\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"LISTE.TXT", "t.csv"}));
}

// What -o names decides how the list gets there: a FIFO or a device is
// written where it is, a link leads to the file replaced and stays, the mode
// of the file of before is kept, and the table itself is never replaced.
TEST_F(ListeFiles, TheOutputIsWrittenAsWhatItIs)
{
    const fs::path& dir = dir_.path();
    writeFile(dir / "t.csv", "PLZ;Ort\n10117;Berlin\n");
    {
        SCOPED_TRACE("a FIFO, read by another process");
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
        const pid_t reader = ::fork();
        if (reader == 0) {
            const int in = ::open((dir / "fifo").c_str(), O_RDONLY);
            const int out = ::open((dir / "got").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            char buffer[256];
            for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;)
                if (::write(out, buffer, static_cast<std::size_t>(n)) != n) ::_exit(1);
            ::_exit(0);
        }
        const Result result = run(dir, LISTE_BINARY, {"t.csv", "-o", "fifo"});
        int raw = 0;
        ::waitpid(reader, &raw, 0);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(readFile(dir / "got"), "10117 Berlin\n");
        EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
        fs::remove(dir / "fifo");
        fs::remove(dir / "got");
    }
    {
        SCOPED_TRACE("a link, and a private list of members");
        fs::create_directory(dir / "ziel");
        writeFile(dir / "ziel" / "mitglieder.txt", "80331 alt\n");
        fs::permissions(dir / "ziel" / "mitglieder.txt", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink("ziel/mitglieder.txt", dir / "LISTE.TXT");
        const Result result = run(dir, LISTE_BINARY, {"t.csv", "-o", "LISTE.TXT"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(fs::is_symlink(dir / "LISTE.TXT"));
        EXPECT_EQ(readFile(dir / "ziel" / "mitglieder.txt"), "10117 Berlin\n");
        EXPECT_EQ(fs::status(dir / "ziel" / "mitglieder.txt").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "ziel"), {}), 1);
    }
    {
        SCOPED_TRACE("the table itself, by its name and through a link");
        fs::create_symlink("t.csv", dir / "tabelle.csv");
        for (const char* output : {"t.csv", "./t.csv", "tabelle.csv"}) {
            const Result result = run(dir, LISTE_BINARY, {"t.csv", "-o", output});
            EXPECT_EQ(result.status, 1) << output;
            EXPECT_EQ(result.err, "lokator-liste: -o " + std::string(output) +
                                      " ist die Tabelle selbst; die Liste braucht einen anderen Namen\n"
                                      "\xE2\x80\x9Elokator-liste --help\xE2\x80\x9C zeigt den Aufruf.\n")
                << output;
            EXPECT_EQ(readFile(dir / "t.csv"), "PLZ;Ort\n10117;Berlin\n") << output;
        }
    }
}

// Another user's link in a shared sticky folder is refused as lokator
// refuses it, and what it leads to stays as it was.
TEST_F(ListeFiles, AForeignLinkInAStickyFolderIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    const fs::path& dir = dir_.path();
    writeFile(dir / "t.csv", "PLZ;Ort\n10117;Berlin\n");
    writeFile(dir / "geschuetzt", "only root may write this\n");
    fs::create_symlink("geschuetzt", dir / "LISTE.TXT");
    ASSERT_EQ(::lchown((dir / "LISTE.TXT").c_str(), 65534, 65534), 0);
    fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
    const Result result = run(dir, LISTE_BINARY, {"t.csv", "-o", "LISTE.TXT"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "lokator-liste: LISTE.TXT ist ein fremder Verweis\n");
    EXPECT_EQ(readFile(dir / "geschuetzt"), "only root may write this\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"LISTE.TXT", "geschuetzt", "t.csv"}));
}

TEST_F(ListeFiles, HelpAndVersion)
{
    const Result help = run(dir_.path(), LISTE_BINARY, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Aufruf: lokator-liste [--plz SPALTE]")) << help.out;
    EXPECT_EQ(help.err, "");
    const Result version = run(dir_.path(), LISTE_BINARY, {"--version"});
    EXPECT_EQ(version.status, 0);
    const std::string number = version.out.substr(std::min(version.out.size(), std::size_t{14}));
    EXPECT_TRUE(version.out.starts_with("lokator-liste ") && version.out.ends_with("\n") && number.size() > 1 &&
                number.find_first_not_of("0123456789.\n") == std::string::npos)
        << version.out;
}

// The whole way from a spreadsheet export to the page: the Windows-1252 umlaut
// of the export must arrive on the page as the letter it was.
TEST_F(ListeFiles, FromASpreadsheetToThePage)
{
    const fs::path base = BASE_DATA_DIR;
    fs::copy_file(base / "LOKATOR.PLZ", dir_.path() / "LOKATOR.PLZ");
    fs::copy_file(base / "LOKATOR.PLG", dir_.path() / "LOKATOR.PLG");
    writeFile(dir_.path() / "mitglieder.csv",
              "Name;Straße;PLZ;Ort;Webseite\r\nG\xFCnther;Hauptstr. 1;1067;Dresden;www.dresden.de\r\n"
              "Anna;Marienplatz 8;80331;M\xFCnchen;\r\n");
    const Result list = run(dir_.path(), LISTE_BINARY, {"mitglieder.csv", "-o", "LISTE.TXT"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "01067 Dresden\thttps://www.dresden.de\n80331 München\n");

    const Result map = run(dir_.path(), LOKATOR_BINARY, {"LISTE.TXT", "KARTE", "{4,2}"});
    ASSERT_EQ(map.status, 0) << map.out << map.err;
    const Result page = run(dir_.path(), SEITE_BINARY, {});
    ASSERT_EQ(page.status, 0) << page.err;
    const std::string html = readFile(dir_.path() / "karte.html");
    EXPECT_NE(html.find("München"), std::string::npos);
    EXPECT_NE(html.find("href=\"https://www.dresden.de\""), std::string::npos);
    EXPECT_EQ(html.find("nther"), std::string::npos) << "a name reached the page without --text";
}

// A run of lokator holds its folder: the list takes its place there only
// after it, waiting up to 5 s and saying so once, and else not at all.
TEST_F(ListeFiles, TheListWaitsForARunInItsFolder)
{
    writeFile(dir_.path() / "t.csv", "PLZ;Ort\n10117;Berlin\n");
    const std::string waits =
        "lokator-liste: lokator läuft gerade im Ordner von LISTE.TXT; lokator-liste wartet bis "
        "zu 5 Sekunden.\n";
    {
        auto lock = std::make_unique<lokator::FolderLock>(dir_.path().c_str());
        ASSERT_FALSE(lock->busy());
        // Let go once it says it waits (run() keeps its standard error beside the folder).
        const fs::path err = dir_.path() / ".." / (dir_.path().filename().string() + ".err");
        std::thread release([&] {
            for (int tries = 0; tries < 80 && readFile(err).find("wartet") == std::string::npos; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            lock.reset();
        });
        const Result result = run(dir_.path(), LISTE_BINARY, {"t.csv", "-o", "LISTE.TXT"});
        release.join();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, kUnchecked + summary(1, 0) + waits);
        EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "10117 Berlin\n");
    }
    writeFile(dir_.path() / "LISTE.TXT", "80331 München\n");
    const lokator::FolderLock held(dir_.path().c_str());
    const auto start = std::chrono::steady_clock::now();
    const Result result = run(dir_.path(), LISTE_BINARY, {"t.csv", "-o", "LISTE.TXT"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, kUnchecked + summary(1, 0) + waits +
                              "lokator-liste: lokator läuft noch im Ordner von LISTE.TXT: LISTE.TXT ist nicht "
                              "geschrieben, lokator-liste danach wiederholen.\n");
    EXPECT_EQ(readFile(dir_.path() / "LISTE.TXT"), "80331 München\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2) << "no temporary file";
}

}  // namespace
