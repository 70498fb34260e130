#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace {

using e2e::banner;
using e2e::Workdir;

// Joins lines, each with CR LF.
std::string crlf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

struct Row {
    const char* what;
    std::string input;
    std::string koo;
    std::string pri;
};

// The input list and the expected KOO and PRI bytes of a table of rows.
struct Files {
    std::string list, koo, pri;
};

template <std::size_t N>
Files filesOf(const Row (&rows)[N], const std::string& inputSuffix)
{
    Files files;
    for (const auto& row : rows) {
        files.list += row.input + inputSuffix + "\r\n";
        files.koo += row.koo + "\r\n";
        files.pri += row.pri + "\r\n";
    }
    return files;
}

// The fixture table: 01067 (13.5, 51), 10117 (13, 52.5), 20095 (10, 53.5),
// 80331 (11.5, 48.25), 90000 written as "%10000.50  0.50", 99000 (9.5, 47.75),
// the last line without CR LF.
TEST(Lookup, ScanOutcomesAndLineForms)
{
    const std::string sentinelMidpoint = "  11.75  50.50";  // (13.5 + 10) / 2, (51 + 50) / 2
    const std::string sentinelPri = "11.75 -50.5 -0 scope2.wmf";
    const Row rows[] = {
        {"below the first code, first line", "00001 Anfang", "00001" + sentinelMidpoint, sentinelPri},
        {"in the table", "10117 Berlin\thttps://www.berlin.de/", "10117  13.00  52.50", "13 -52.5 -0 scope2.wmf"},
        {"between two codes", "15000 Zwischen", "15000  11.50  53.00", "11.5 -53 -0 scope2.wmf"},
        // After a scan that passed 01067 and 10117, still the sentinel.
        {"below the first code, later", "00001 Vorne", "00001" + sentinelMidpoint, sentinelPri},
        {"between the first two codes", "05000 Zwischen", "05000  13.25  51.75", "13.25 -51.75 -0 scope2.wmf"},
        {"above the last code", "99500 Hinten", "99500   9.50  47.75", "9.5 -47.75 -0 scope2.wmf"},
        {"midpoint that fills the mask", "85000 Gross", "850005006.00  24.38", "5006 -24.375 -0 scope2.wmf"},
        {"10,000 or more and below 1", "90000 Riesig", "90000%10000.50   0.50", "10000.5 -.5 -0 scope2.wmf"},
        {"leading blank", " 1067 Blank vorn", " 1067  13.50  51.00", "13.5 -51 -0 scope2.wmf"},
        {"four digits", "1067 Dresden", "1067   13.50  51.00", "13.5 -51 -0 scope2.wmf"},
        {"empty line", "", sentinelMidpoint, sentinelPri},
        {"short line", "101", "101" + sentinelMidpoint, sentinelPri},
        {"no number", "abcde ohne Nummer", "abcde" + sentinelMidpoint, sentinelPri},
        {"exactly five characters", "20095", "20095  10.00  53.50", "10 -53.5 -0 scope2.wmf"},
        {"TAB in column 6", "99000\tnur Link", "99000   9.50  47.75", "9.5 -47.75 -0 scope2.wmf"},
        {"same code again", "10117 Berlin", "10117  13.00  52.50", "13 -52.5 -0 scope2.wmf"},
    };
    const std::string lastLine = "80331 M\x81nchen";  // no CR LF

    auto [list, koo, pri] = filesOf(rows, "");
    list += lastLine;
    koo += "80331  11.50  48.25\r\n";
    pri += "11.5 -48.25 -0 scope2.wmf\r\n";

    Workdir dir;
    dir.copyFixture("lookup/LOKATOR.PLZ", "LOKATOR.PLZ");
    dir.write("LISTE.TXT", list);
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Hinweis: 9 von 17 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n");
    EXPECT_EQ(result.out,
              banner() + "LISTE.TXT\nPLZ werden herausgesucht" + std::string(17, '.') + " 17  PLZ ausgegeben.\n");
    const std::string gotKoo = dir.read("LOKATOR.KOO");
    const std::string gotPri = dir.read("LOKATOR.PRI");
    EXPECT_EQ(gotKoo, koo);
    EXPECT_EQ(gotPri, pri);
    EXPECT_EQ(dir.read("LOKATOR.PMP"), "");
    EXPECT_TRUE(dir.exists("LOKATOR.PMP"));
    // Row by row, for a readable failure.
    std::size_t kooAt = 0, priAt = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(gotKoo.substr(kooAt, row.koo.size() + 2), row.koo + "\r\n");
        EXPECT_EQ(gotPri.substr(priAt, row.pri.size() + 2), row.pri + "\r\n");
        kooAt += row.koo.size() + 2;
        priAt += row.pri.size() + 2;
    }
}

// 01067 (13.5, 51), 30000 (8, 52), 20000 (9, 53) out of order, 40000 twice
// ((7, 51), then (6, 50)), 50000 (5, 49), 45000 (4, 48) out of order again,
// 60000 (3, 47). The scan stops at the first code that is not below the
// wanted one; a plain binary search would stop elsewhere for 47000.
TEST(Lookup, UnsortedTableAndDoubleCode)
{
    const Row rows[] = {
        {"code held only behind a higher one", "20000", "20000  10.75  51.50", "10.75 -51.5 -0 scope2.wmf"},
        {"between, before the unsorted line", "25000", "25000  10.75  51.50", "10.75 -51.5 -0 scope2.wmf"},
        {"the line before is the unsorted one", "35000", "35000   8.00  52.00", "8 -52 -0 scope2.wmf"},
        {"first of two equal codes", "40000", "40000   7.00  51.00", "7 -51 -0 scope2.wmf"},
        {"code held only behind a higher one, later", "45000", "45000   5.50  49.50", "5.5 -49.5 -0 scope2.wmf"},
        {"between, stopped early by a higher code", "47000", "47000   5.50  49.50", "5.5 -49.5 -0 scope2.wmf"},
        {"in the table before the unsorted line", "30000", "30000   8.00  52.00", "8 -52 -0 scope2.wmf"},
        {"between, past the higher code", "55000", "55000   3.50  47.50", "3.5 -47.5 -0 scope2.wmf"},
        {"last code", "60000", "60000   3.00  47.00", "3 -47 -0 scope2.wmf"},
        {"above the last code", "65000", "65000   3.00  47.00", "3 -47 -0 scope2.wmf"},
    };
    const auto [list, koo, pri] = filesOf(rows, " Ort");
    Workdir dir;
    dir.copyFixture("lookup/UNSORTED.PLZ", "LOKATOR.PLZ");
    dir.write("LISTE.TXT", list);
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(dir.read("LOKATOR.KOO"), koo);
    EXPECT_EQ(dir.read("LOKATOR.PRI"), pri);
}

// A list from an editor here (LF line ends, perhaps a byte-order mark, UTF-8
// labels) gives the files of the same list written with CR LF.
TEST(Lookup, ListsReadAlikeWhateverTheirLineEnds)
{
    const std::vector<std::string> lines = {"10117 Berlin", "80331 M\xC3\xBCnchen\thttps://example.org/m\xC3\xBCnchen",
                                            "15000 Zwischen", "20095 Hamburg"};
    auto joined = [&](const std::string& mark, const std::string& end, bool lastEnds) {
        std::string bytes = mark;
        for (std::size_t i = 0; i < lines.size(); ++i)
            bytes += lines[i] + (i + 1 < lines.size() || lastEnds ? end : "");
        return bytes;
    };
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", joined("", "\r\n", true)},    {"CR LF, last line open", joined("", "\r\n", false)},
        {"LF", joined("", "\n", true)},         {"LF, last line open", joined("", "\n", false)},
        {"mark, LF", joined(mark, "\n", true)}, {"mark, CR LF", joined(mark, "\r\n", true)},
    };
    const std::string koo =
        crlf({"10117  13.00  52.50", "80331  11.50  48.25", "15000  11.50  53.00", "20095  10.00  53.50"});
    const std::string pri = crlf(
        {"13 -52.5 -0 scope2.wmf", "11.5 -48.25 -0 scope2.wmf", "11.5 -53 -0 scope2.wmf", "10 -53.5 -0 scope2.wmf"});
    const std::string log = crlf({"3 15000 nicht gefunden, Mitte zwischen 10117 und 20095"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        dir.copyFixture("lookup/LOKATOR.PLZ", "LOKATOR.PLZ");
        dir.write("LISTE.TXT", c.bytes);
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, banner() + "LISTE.TXT\nPLZ werden herausgesucht.... 4  PLZ ausgegeben.\n");
        EXPECT_EQ(dir.read("LOKATOR.KOO"), koo);
        EXPECT_EQ(dir.read("LOKATOR.PRI"), pri);
        EXPECT_EQ(dir.read("LOKATOR.LOG"), log);
    }
}

// Labels and links keep the bytes of the list: a UTF-8 list from an editor
// here gives UTF-8 image maps.
TEST(Lookup, UtfEightLabelsReachTheImageMapsUnchanged)
{
    Workdir dir;
    for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD"}) dir.copyData(file, file);
    dir.write("ORTE.TXT",
              "\xEF\xBB\xBF"
              "50667 K\xC3\xB6ln\thttps://example.org/k\xC3\xB6ln\n80331 M\xC3\xBCnchen\n");
    const e2e::Result result = dir.lokator({"ORTE.TXT", "KARTE", "create", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* file : {"LOKATOR.MAP", "LOKATOR2.MAP"}) {
        SCOPED_TRACE(file);
        const std::string map = dir.read(file);
        EXPECT_NE(map.find("alt=\"K\xC3\xB6ln\" href=\"https://example.org/k\xC3\xB6ln\">\r\n"), std::string::npos)
            << map;
        EXPECT_NE(map.find("alt=\"M\xC3\xBCnchen\">\r\n"), std::string::npos) << map;
    }
    EXPECT_EQ(dir.read("LOKATOR.KOO").substr(0, 5), "50667");
}

// LOKATOR.LOG names every input line that did not find its own code, with
// what was guessed instead; found lines stay out of it.
TEST(Lookup, TheLogNamesWhatWasNotFound)
{
    const struct {
        const char* what;
        std::string input;
        std::string log;  // without the line number; empty: no line
    } rows[] = {
        {"in the table", "10117 Berlin", ""},
        {"in the table, four digits", "1067 Dresden", ""},
        {"between two codes", "15000 Zwischen", "15000 nicht gefunden, Mitte zwischen 10117 und 20095"},
        {"below the first code", "00001 Anfang", "00001 nicht gefunden, unter der ersten PLZ 01067"},
        {"code 0", "00000 Null", "00000 nicht gefunden, unter der ersten PLZ 01067"},
        {"above the last code", "99500 Hinten",
         "99500 nicht gefunden, \x81"
         "ber der letzten PLZ 99000"},
        // Beyond the number range: above every code, and the run goes on.
        {"text value out of range", "8D610 Zahl",
         "8D610 nicht gefunden, \x81"
         "ber der letzten PLZ 99000"},
        {"no code", "abcde ohne Nummer", "abcde keine PLZ"},
        {"blank line", "", " keine PLZ"},
        {"header line", "PLZ\tOrt", "PLZ\tO keine PLZ"},
        {"last code", "99000 Ende", ""},
    };
    std::string list, log;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        list += rows[i].input + "\n";
        if (!rows[i].log.empty()) log += std::to_string(i + 1) + " " + rows[i].log + "\r\n";
    }
    Workdir dir;
    dir.copyFixture("lookup/LOKATOR.PLZ", "LOKATOR.PLZ");
    dir.write("LOKATOR.LOG", "from an earlier run\r\n");
    dir.write("LISTE.TXT", list);
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 0);
    // Most lines without a code, and a header among the first lines: the list may be a table.
    EXPECT_EQ(result.err,
              "Hinweis: 8 von 11 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\nHinweis: LISTE.TXT sieht wie eine Tabelle "
              "aus; lokator-liste LISTE.TXT -o LISTE2.TXT macht daraus eine Liste.\n");
    const std::string got = dir.read("LOKATOR.LOG");
    EXPECT_EQ(got, log);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        const std::string start = std::to_string(i + 1) + " ";
        const bool held = got.starts_with(start) || got.find("\n" + start) != std::string::npos;
        EXPECT_EQ(held, !rows[i].log.empty());
    }
    const std::string koo = dir.read("LOKATOR.KOO");
    EXPECT_NE(koo.find("\r\n8D610   9.50  47.75\r\nabcde"), std::string::npos) << koo;

    SCOPED_TRACE("every code found");
    dir.write("LISTE.TXT", "10117 Berlin\n");
    EXPECT_EQ(dir.lokator({"LISTE.TXT"}).status, 0);
    EXPECT_TRUE(dir.exists("LOKATOR.LOG"));
    EXPECT_EQ(dir.read("LOKATOR.LOG"), "");
}

TEST(Lookup, ConsoleForThreeLines)
{
    Workdir dir;
    dir.copyFixture("lookup/LOKATOR.PLZ", "LOKATOR.PLZ");
    dir.write("LISTE.TXT", crlf({"10117 Berlin", "20095 Hamburg", "80331 M\x81nchen"}));
    const e2e::Result result = dir.lokator({"liste.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, banner() + "LISTE.TXT\nPLZ werden herausgesucht... 3  PLZ ausgegeben.\n");
    EXPECT_EQ(result.err, "");
}

// The error message goes on at the cursor behind the opening message and its
// dots; past column 80 it wraps on a terminal only, so a file keeps it whole.
// A failed lookup ends with its error and writes none of its files: a run
// before it had none, so there are none.
TEST(Lookup, FailureEnds)
{
    const std::string list = crlf({"01067 A", "20095 B", "15000 C", "01067 D"});
    const std::string start = banner() + "LISTE.TXT\nPLZ werden herausgesucht";
    const auto expectNoResults = [](const Workdir& dir) {
        for (const char* name : {"LOKATOR.KOO", "LOKATOR.PRI", "LOKATOR.PMP", "LOKATOR.LOG"})
            EXPECT_FALSE(dir.exists(name)) << name;
    };
    {
        SCOPED_TRACE("table missing");
        Workdir dir;
        dir.write("LISTE.TXT", list);
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, start);
        EXPECT_EQ(result.err, "Datei nicht gefunden in Modul LOKATOR an Adresse LOKATOR.PLZ\n");
        expectNoResults(dir);
    }
    {
        SCOPED_TRACE("table empty");
        Workdir dir;
        dir.write("LISTE.TXT", list);
        dir.write("LOKATOR.PLZ", "");
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, start);
        EXPECT_EQ(result.err, "Eingabe nach Dateiende in Modul LOKATOR an Adresse LOKATOR.PLZ\n");
        expectNoResults(dir);
    }
    // Line 2 cannot be split. 01067 and 20095 do not use it (20095 is in the
    // table, so the line before it is not parsed); 15000 needs it as the line
    // before 20095.
    const std::string badTable = crlf({"01067 13.50 51.00", "10117 13.00", "20095 10.00 53.50"});
    {
        SCOPED_TRACE("line without a blank, used as the line before");
        Workdir dir;
        dir.write("LISTE.TXT", list);
        dir.write("LOKATOR.PLZ", badTable);
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, start + "..");
        EXPECT_EQ(result.err, "Unzulässiger Funktionsaufruf in Modul LOKATOR an Adresse LOKATOR.PLZ Zeile 2\n");
        expectNoResults(dir);
    }
    {
        SCOPED_TRACE("line without a blank, found");
        Workdir dir;
        dir.write("LISTE.TXT", crlf({"10117 Berlin", "01067 A"}));
        dir.write("LOKATOR.PLZ", badTable);
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, start);
        EXPECT_EQ(result.err, "Unzulässiger Funktionsaufruf in Modul LOKATOR an Adresse LOKATOR.PLZ Zeile 2\n");
        expectNoResults(dir);
    }
}

// A list of LF lines may hold a lone CR: a character of its line wherever it
// stands, also in the first line, and the list keeps every line. It is
// written on as it is and reads back so from our CR LF files.
TEST(Lookup, ALoneCrOfAListStaysInItsLine)
{
    Workdir dir;
    dir.copyFixture("lookup/LOKATOR.PLZ", "LOKATOR.PLZ");
    dir.write("LISTE.TXT", "10117 Berlin\n101\r17 Mitte\n");
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 0) << result.err;
    // "101\r1" reads as 1011, below the first table code.
    EXPECT_EQ(dir.read("LOKATOR.KOO"), "10117  13.00  52.50\r\n101\r1  11.75  50.50\r\n");
    EXPECT_EQ(dir.read("LOKATOR.PRI"), crlf({"13 -52.5 -0 scope2.wmf", "11.75 -50.5 -0 scope2.wmf"}));

    std::string list = "10117 Ber\rlin\n";
    for (int i = 2; i <= 1000; ++i) list += "20095 Ort " + std::to_string(i) + "\n";
    dir.write("LISTE.TXT", list);
    const e2e::Result long_ = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(long_.status, 0) << long_.err;
    EXPECT_NE(long_.out.find(" 1000  PLZ ausgegeben."), std::string::npos) << long_.out;
    const std::string koo = dir.read("LOKATOR.KOO");
    EXPECT_EQ(std::count(koo.begin(), koo.end(), '\n'), 1000);
}

// The console wraps long lines; what a message says does not depend on where.
std::string unwrapped(std::string text)
{
    std::erase(text, '\n');
    return text;
}

// A value of the table beyond the single range has no text form: the run ends
// before anything is written for it.
TEST(Lookup, TableValuesBeyondTheSingleRange)
{
    for (const std::string line : {"01067 1E39 50", "01067 13 -1E39", "1E39  13 50"}) {
        SCOPED_TRACE(line);
        Workdir dir;
        dir.write("LISTE.TXT", crlf({"01067 Dresden"}));
        dir.write("LOKATOR.PLZ", crlf({line}));
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(unwrapped(result.err), "Überlauf in Modul LOKATOR an Adresse LOKATOR.PLZ");
        EXPECT_EQ(dir.read("LOKATOR.KOO"), "");
    }
}

// Output that cannot be written ends the run with its error before the count
// would tell of success, and in map runs before the image maps are closed
// and the screen is saved.
TEST(Lookup, AWriteErrorComesBeforeTheCount)
{
    if (!e2e::kPosixHost) GTEST_SKIP() << e2e::kPosixOnly;
    struct Case {
        std::string file;
        bool map;
    };
    for (const Case& c : {Case{"LOKATOR.KOO", false}, Case{"LOKATOR.PRI", false}, Case{"LOKATOR.KOO", true}}) {
        SCOPED_TRACE(c.file + (c.map ? ", map" : ""));
        Workdir dir;
        dir.write("LISTE.TXT", crlf({"10117 Berlin", "20095 Hamburg"}));
        dir.write("LOKATOR.PLZ", crlf({"10117  13.39 52.52", "20095  10.00 53.55"}));
        dir.write("LOKATOR.PLG", crlf({"5", "15", "47", "55", "0"}));
        std::filesystem::create_symlink("/dev/full", dir.path() / c.file);
        const e2e::Result result =
            c.map ? dir.lokator({"LISTE.TXT", "KARTE"}, {{"LOKATOR_TIME", "4523100"}}) : dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(unwrapped(result.err), "Diskette/Festplatte voll in Modul LOKATOR an Adresse " + c.file);
        if (c.map) {
            EXPECT_FALSE(dir.exists("LOKATOR.BMP"));
            EXPECT_EQ(dir.read("LOKATOR.MAP").find("</map>"), std::string::npos);
        } else {
            EXPECT_EQ(result.out, banner() + "LISTE.TXT\nPLZ werden herausgesucht..");
        }
    }
}

// The lookup as the plain scan: the table read from its first line for every
// input line, the sentinel before the first line of every scan.
class SequentialLookup {
public:
    explicit SequentialLookup(const std::string& tableBytes) : table_(linesOf(tableBytes))
    {
        for (const auto& line : table_)
            codeValues_.push_back(static_cast<float>(lokator::textValue(line.substr(0, 5))));
    }

    // Lines as the line read gives them: up to each CR, a following LF dropped.
    static std::vector<std::string> linesOf(const std::string& bytes)
    {
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const auto cr = bytes.find('\r', pos);
            if (cr == std::string::npos) {
                lines.push_back(bytes.substr(pos));
                break;
            }
            lines.push_back(bytes.substr(pos, cr - pos));
            pos = cr + 1;
            if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        }
        return lines;
    }

    void lookUp(const std::string& inputLine)
    {
        const std::string code = inputLine.substr(0, 5);
        const float codeValue = static_cast<float>(lokator::textValue(code));
        const std::string* previous = &kSentinel;
        const std::string* line = nullptr;
        float lineValue = 0;
        for (std::size_t i = 0;; ++i) {
            line = &table_[i];
            lineValue = codeValues_[i];
            if (lineValue >= codeValue) break;
            previous = line;
            if (i + 1 == table_.size()) break;
        }
        float lon = 0, lat = 0;
        split(*line, lon, lat);
        if (lineValue != codeValue) {
            float otherLon = 0, otherLat = 0;
            split(*previous, otherLon, otherLat);
            lon = static_cast<float>((static_cast<double>(lon) + otherLon) / 2);
            lat = static_cast<float>((static_cast<double>(lat) + otherLat) / 2);
        }
        koo += code + lokator::maskedNumber(lon, "####.##") + lokator::maskedNumber(lat, "####.##") + "\r\n";
        pri += lokator::shortNumberText(lon) + " -" + lokator::shortNumberText(lat) + " -" + "0" + " scope2.wmf\r\n";
    }

    std::string koo, pri;

private:
    inline static const std::string kSentinel = "00000 10 50";

    static void split(const std::string& tableLine, float& lon, float& lat)
    {
        std::string rest = tableLine.size() > 6 ? tableLine.substr(6) : "";
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        const auto blank = rest.find(' ');
        ASSERT_NE(blank, std::string::npos) << tableLine;
        lon = static_cast<float>(lokator::textValue(rest.substr(0, blank)));
        lat = static_cast<float>(lokator::textValue(rest.substr(blank + 1)));
    }

    std::vector<std::string> table_;
    std::vector<float> codeValues_;  // of each line's first five characters
};

// Input lines of every kind: codes of the table and next to them, any five
// digits, four digits, leading blanks, odd numbers, lines without a code.
std::vector<std::string> randomInput(const std::string& tableBytes, std::size_t count)
{
    const auto table = SequentialLookup::linesOf(tableBytes);
    std::mt19937 random(20240601);
    const char* odd[] = {"-1234", "1.5  ", "&H1F0", "1e3 x", "9e99 ", "-9e99", "abcde",
                         "99999", "00000", "1 2 3", "",      "12",    " "};
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto digits = [](long value, std::size_t width) {
        const std::string text = std::to_string(value);
        return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
    };
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string tableCode = table[pick(table.size())].substr(0, 5);
        std::string line;
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            line = tableCode + " Ort " + std::to_string(i);
            break;
        case 4:
            line = tableCode + "\thttps://example.org/" + std::to_string(i);
            break;
        case 5:
            line = digits(std::stol(tableCode) + static_cast<long>(pick(3)) - 1, 5) + " daneben";
            break;
        case 6:
        case 7:
            line = digits(static_cast<long>(pick(100000)), 5) + " irgendwo";
            break;
        case 8:
            line = pick(2) == 0 ? std::to_string(1000 + pick(9000)) + " Ort"
                                : " " + digits(static_cast<long>(pick(10000)), 4);
            break;
        default:
            line = odd[pick(std::size(odd))];
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

void expectSameAsScan(Workdir& dir, const std::string& tableBytes)
{
    const std::vector<std::string> input = randomInput(tableBytes, 3000);
    SequentialLookup reference(tableBytes);
    for (const auto& line : input) reference.lookUp(line);
    dir.write("LOKATOR.PLZ", tableBytes);
    dir.write("ZUFALL.TXT", crlf(input));
    const e2e::Result result = dir.lokator({"ZUFALL.TXT"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(dir.read("LOKATOR.KOO") == reference.koo) << "LOKATOR.KOO differs from the scan";
    EXPECT_TRUE(dir.read("LOKATOR.PRI") == reference.pri) << "LOKATOR.PRI differs from the scan";
}

TEST(Lookup, SearchGivesTheBytesOfTheScan)
{
    for (const char* fixture : {"lookup/LOKATOR.PLZ", "lookup/UNSORTED.PLZ"}) {
        SCOPED_TRACE(fixture);
        Workdir dir;
        expectSameAsScan(dir, e2e::fixture(fixture));
    }
    SCOPED_TRACE("bundled table");
    Workdir dir;
    for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir.copyData(file, file);
    const e2e::Result created = dir.lokator({"LISTE.TXT", "create"});
    if (created.status != 0 || dir.read("LOKATOR.PLZ").empty()) GTEST_SKIP() << "the create run made no table";
    expectSameAsScan(dir, dir.read("LOKATOR.PLZ"));
}

}  // namespace
