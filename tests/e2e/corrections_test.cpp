// LOKATOR.KORR at "create": codes added, moved and withdrawn by hand, each
// said once, and those the raw data make needless said as such.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

// Field 10 is the latitude and field 11 the longitude. Place 3 is a part of place 2 with the same
// code, and its 51.2 decides: uncorrected, 01002 comes out as 13.00 51.20. The last line gives two
// codes one position, so a test can strike one and see the other stay.
constexpr const char* kRawData =
    "# Orte\r\n"
    "1; DE; SN; K; 1; 4; Eins; -; -; 51; 13; Ort; 01001\r\n"
    "2; DE; SN; K; 1; 4; Zwei; -; -; 51; 13; Ort; 01002\r\n"
    "3; DE; SN; K; 1; 4; Zwei; Nord; -; 51.2; 13; Ortsteil; 01002\r\n"
    "4; DE; SN; K; 1; 4; Drei; -; -; 51; 13; Ort; 01003, 01004\r\n";

void prepare(const Workdir& dir)
{
    dir.write("LOKATOR.DAT", kRawData);
    dir.write("LOKATOR.BUL", "SN Sachsen\r\n");
    dir.copyFixture("builder/common/LOKATOR.BRD", "LOKATOR.BRD");
    dir.write("LISTE.TXT", "01001 Eins\r\n");
}

// The search resumes one character after a hit, so overlapping hits count as well.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(Corrections, AddMoveAndWithdrawCodesAtCreate)
{
    Workdir dir;
    prepare(dir);
    // Written by an editor of today, in UTF-8, with a comment and a blank line.
    dir.write("LOKATOR.KORR",
              "# eigene PLZ\n"
              "01009 13.5 51.5 Neuhütte am See\n"
              "\n"
              "01002  14.0  52.0  Zwei-Mitte\n"
              "-01003\n"
              "01004 13.001 51.001 Drei\n"
              "-01008\n");
    const e2e::Result result = dir.lokator({"LISTE.TXT", "create"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // 01003 goes although it shares a raw line with 01004. The correction 13.001 51.001 would
    // print as 13.00 51.00 too, so for 01004 the table alone cannot tell it from the raw position.
    EXPECT_EQ(dir.read("LOKATOR.PLZ"),
              "01001 13.00 51.00\r\n01002 14.00 52.00\r\n01004 13.00 51.00\r\n01009 13.50 51.50\r\n");
    // Place names follow the corrections; the moved code keeps its state,
    // and an added one has none.
    EXPECT_EQ(dir.read("LOKATOR.STT"), "01001 Eins\r\n01002 Zwei-Mitte\r\n01004 Drei\r\n01009 Neuh\x81tte am See\r\n");
    EXPECT_EQ(dir.read("LOKATOR.BND"), "01001 Sachsen\r\n01002 Sachsen\r\n01004 Sachsen\r\n");
    // Sorted by code, not in the order of the file, where 01009 stands first. 01002 moves from
    // 13.0 51.2 to 14.0 52.0: 0.8 degrees of latitude are about 89 km, one degree of longitude
    // here about 69 km, together 112.6 km.
    const std::string said =
        "PLZ 01002 aus LOKATOR.KORR: verschoben um 112,6 km\n"
        "PLZ 01003 aus LOKATOR.KORR: gestrichen\n"
        "PLZ 01004 aus LOKATOR.KORR: unnötig, die Daten haben sie 0,1 km daneben\n"
        "PLZ 01008 aus LOKATOR.KORR: unnötig, die Daten haben sie nicht\n"
        "PLZ 01009 aus LOKATOR.KORR: neu\n";
    // One code is struck and one added, so 4 fits the raw data as well as the corrected table.
    EXPECT_NE(result.out.find(" 4             Einträge.\n" + said), std::string::npos) << result.out;
    // The block above already holds five, so a sixth would be a correction said twice.
    EXPECT_EQ(occurrences(result.out, "aus LOKATOR.KORR"), 5u);
}

TEST(Corrections, TheInstalledFileServesAFolderWithoutOne)
{
    // The install's layout is POSIX's; windows_cases.sh uses the unpacked folder.
    if (!e2e::kPosixHost) GTEST_SKIP() << e2e::kPosixOnly;
    Workdir dir;
    prepare(dir);
    const fs::path prefix = dir.installedPrefix({LOKATOR_BINARY});
    std::ofstream(prefix / "share/lokator/LOKATOR.KORR", std::ios::binary) << "-01004\r\n";
    const e2e::Result result = dir.shell("'" + (prefix / "bin/lokator").string() + "' LISTE.TXT create");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The message shows the path with links resolved, so the expected text has to be resolved too.
    const std::string installed = fs::canonical(prefix / "share/lokator/LOKATOR.KORR").string();
    EXPECT_NE(result.out.find("LOKATOR.KORR fehlt im Arbeitsordner, gelesen wird " + installed + "\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("PLZ 01004 aus LOKATOR.KORR: gestrichen\n"), std::string::npos) << result.out;
    EXPECT_EQ(dir.read("LOKATOR.PLZ"), "01001 13.00 51.00\r\n01002 13.00 51.20\r\n01003 13.00 51.00\r\n");

    // The folder's own file comes first.
    dir.write("LOKATOR.KORR", "# keine\r\n");
    // A file with nothing but a comment corrects nothing, yet it still keeps the installed one
    // from being read. 01004 is back because create starts again from the raw data.
    const e2e::Result own = dir.shell("'" + (prefix / "bin/lokator").string() + "' LISTE.TXT create");
    EXPECT_EQ(own.out.find("LOKATOR.KORR"), std::string::npos) << own.out;
    EXPECT_EQ(dir.read("LOKATOR.PLZ"),
              "01001 13.00 51.00\r\n01002 13.00 51.20\r\n01003 13.00 51.00\r\n01004 13.00 51.00\r\n");
}

TEST(Corrections, ABadLineEndsCreateBeforeTheTableOfBeforeIsLost)
{
    // The bad line is written second, hence "Zeile 2" throughout. The good line before it adds
    // 01009, which makes -01009 a duplicate. A latitude of 91 has the right form but lies beyond
    // 90 degrees.
    const struct {
        std::string line, message;
    } cases[] = {
        {"1001 13 51 Eins", "LOKATOR.KORR Zeile 2: \"1001\" ist keine PLZ (fünf Ziffern)"},
        {"01001 13,5 51 Eins",
         "LOKATOR.KORR Zeile 2: erwartet wird \"PLZ Länge Breite Ort\" oder \"-PLZ\", Länge und Breite in Grad mit "
         "Dezimalpunkt"},
        {"01001 13 91 Eins",
         "LOKATOR.KORR Zeile 2: erwartet wird \"PLZ Länge Breite Ort\" oder \"-PLZ\", Länge und Breite in Grad mit "
         "Dezimalpunkt"},
        {"01001 13 51", "LOKATOR.KORR Zeile 2: der Ort fehlt (\"PLZ Länge Breite Ort\")"},
        {"-01001 Eins", "LOKATOR.KORR Zeile 2: nach -PLZ folgt nichts mehr"},
        {"-01009", "LOKATOR.KORR Zeile 2: PLZ 01009 steht schon weiter oben"},
    };
    for (const auto& c : cases) {
        Workdir dir;
        prepare(dir);
        // One line only, so a table rebuilt from the four raw codes could not be mistaken for it.
        dir.write("LOKATOR.PLZ", "01001 13.00 51.00\r\n");
        dir.write("LOKATOR.KORR", "01009 13.5 51.5 Neu\r\n" + c.line + "\r\n");
        const e2e::Result result = dir.lokator({"LISTE.TXT", "create"});
        EXPECT_EQ(result.status, 1) << c.line;
        EXPECT_EQ(result.err, c.message + "\n") << c.line;
        EXPECT_EQ(dir.read("LOKATOR.PLZ"), "01001 13.00 51.00\r\n") << c.line;
    }
}

}  // namespace
