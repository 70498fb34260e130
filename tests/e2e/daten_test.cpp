// lokator-daten on small exports made here: the changes as printed, the
// base data replaced only when asked and then all of it, or none.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

// Twelve fields separated by TAB, as the reader demands. Latitude comes before longitude here,
// while LOKATOR.PLZ has them the other way round.
std::string place(const std::string& code, const std::string& name, const std::string& lat, const std::string& lon)
{
    return "DE\t" + code + "\t" + name + "\tSachsen\tSN\t\t00\tLandkreis Meißen\t14627\t" + lat + "\t" + lon + "\t4\n";
}

const std::string kOldExport = place("01001", "Eins", "51.0", "13.0") + place("01002", "Zwei", "51.1", "13.1") +
                               place("01003", "Drei", "51.2", "13.2") + place("01004", "Vier", "51.3", "13.3");
// 01002 gone, 01003 moved by 11 km, 01004 by 1 km, 01005 new with its parts.
const std::string kNewExport = place("01001", "Eins", "51.0", "13.0") + place("01003", "Drei", "51.3", "13.2") +
                               place("01004", "Vier", "51.31", "13.3") + place("01005", "Fünf", "51.5", "13.5") +
                               place("01005", "Fünf Nord", "51.6", "13.5") + place("01005", "Fünf Süd", "51.4", "13.5");

// The order matters: ReplacesAllOrNothing drops LOKATOR.STT by its index 5, and the "Ersetzt"
// messages list the names in this order.
const std::vector<std::string> kBaseFiles = {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LOKATOR.PLZ",
                                             "LOKATOR.PLG", "LOKATOR.STT", "LOKATOR.BND"};

// One entry for each name, in the order of the names, so two results can be compared directly. A
// missing file reads as empty, the same as an empty one; listing() tells them apart.
std::vector<std::string> contents(const fs::path& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> bytes;
    for (const auto& name : names) bytes.push_back(e2e::readFile(folder / name));
    return bytes;
}

// Sorted, because a directory iterator promises no order. Names with a leading dot are included,
// so a temporary file left behind shows up in a comparison.
std::vector<std::string> listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The working folder with base data made from the old export.
void prepare(const Workdir& dir)
{
    dir.copyData("LOKATOR.BRD", "LOKATOR.BRD");
    dir.write("ALT.txt", kOldExport);
    dir.write("NEU.txt", kNewExport);
    // The base files come from the program itself, so later runs compare against a table it wrote.
    // A failed ASSERT returns from this helper only; the calling test goes on.
    const e2e::Result first = dir.daten({"--uebernehmen", "ALT.txt"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    ASSERT_NE(first.out.find("Bisher gibt es kein LOKATOR.PLZ im Arbeitsordner; neu sind 4 PLZ.\n"), std::string::npos)
        << first.out;
}

// Drops the notes before the comparison, such as those on corrections. Without "Gegenüber" in the
// text, substr throws and the test fails.
std::string changesPart(const std::string& out) { return out.substr(out.find("Gegenüber")); }

TEST(Daten, ShowsTheChangesAndReplacesOnlyWhenAsked)
{
    Workdir dir;
    prepare(dir);
    const std::vector<std::string> before = contents(dir.path(), kBaseFiles);

    const e2e::Result shown = dir.daten({"NEU.txt"});
    ASSERT_EQ(shown.status, 0) << shown.out << shown.err;
    // 01003 goes from 51.2 to 51.3, a tenth of a degree of latitude or 11.1 km. 01004 moves 0.01
    // degrees, about 1.1 km, and stays under the 2 km limit. 01005 has three lines in the export
    // but is one new code.
    EXPECT_EQ(changesPart(shown.out),
              "Gegenüber LOKATOR.PLZ im Arbeitsordner:\n"
              "Neue PLZ: 1\n"
              "  01005 Fünf\n"
              "Weggefallene PLZ: 1\n"
              "  01002 Zwei\n"
              "Um mehr als 2 km verschobene PLZ: 1\n"
              "  01003 Drei: 11,1 km\n"
              "Nichts ersetzt; mit --uebernehmen treten die neuen Basisdaten an die Stelle der alten.\n");
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(contents(dir.path(), kBaseFiles), before);

    // A create killed outright left the table of before aside, and its
    // journal: it is undone before the new base data come, never after.
    dir.write("LOKATOR.BAU",
              "LOKATOR-Basisdaten 1\r\nStand: \x9A"
              "bergabe\r\nVorher: neu\r\nLOKATOR.PLZ - - alt Kept01\r\nLOKATOR.PLG - - alt Kept01\r\n");
    // The name carries the Kept01 of the journal's entry. Its single line matches neither the old
    // nor the new table, so putting it back too late would show in LOKATOR.PLZ.
    dir.write(".LOKATOR.PLZ.neu-Kept01.alt", "01002 13.10 51.10\r\n");
    // The option follows the file name here and precedes it in other runs; both orders have to
    // work.
    const e2e::Result adopted = dir.daten({"NEU.txt", "--uebernehmen"});
    ASSERT_EQ(adopted.status, 0) << adopted.out << adopted.err;
    EXPECT_NE(adopted.out.find("Ersetzt im Arbeitsordner: LOKATOR.DAT, LOKATOR.BUL, LOKATOR.BRD, LOKATOR.PLZ, "
                               "LOKATOR.PLG, LOKATOR.STT, LOKATOR.BND.\n"),
              std::string::npos)
        << adopted.out;
    // With the undo done, neither the journal nor the table set aside may remain, or a later run
    // would find them again.
    EXPECT_FALSE(dir.exists("LOKATOR.BAU"));
    EXPECT_FALSE(dir.exists(".LOKATOR.PLZ.neu-Kept01.alt"));
    // The parts of Fünf give its centre; the place itself does not count.
    EXPECT_EQ(dir.read("LOKATOR.PLZ"),
              "01001 13.00 51.00\r\n01003 13.20 51.30\r\n01004 13.30 51.31\r\n"
              "01005 13.50 51.50\r\n");
    // What create makes of the new LOKATOR.DAT in the folder is what was put there.
    const std::vector<std::string> adoptedFiles = contents(dir.path(), kBaseFiles);
    // NEU.txt serves as the list create is called with; the test looks only at the base files that
    // come out.
    const e2e::Result create = dir.lokator({"NEU.txt", "create"});
    ASSERT_EQ(create.status, 0) << create.out << create.err;
    EXPECT_EQ(contents(dir.path(), kBaseFiles), adoptedFiles);
    // The adopted export compared with itself: the table in the folder now comes from it, so all
    // three counts are zero.
    EXPECT_NE(
        dir.daten({"NEU.txt"}).out.find("Neue PLZ: 0\nWeggefallene PLZ: 0\nUm mehr als 2 km verschobene PLZ: 0\n"),
        std::string::npos);
}

TEST(Daten, ReplacesAllOrNothing)
{
    Workdir dir;
    prepare(dir);
    const std::vector<std::string> before = contents(dir.path(), kBaseFiles);
    // Taken before tmp and comspec exist. Both have to be removed again before the folder is
    // compared with this list.
    const std::vector<std::string> names = listing(dir.path());
    fs::create_directory(dir.path() / "tmp");

    // SIGTERM while create sorts: the command interpreter it runs sends it.
    dir.write("comspec", "#!/bin/sh\nkill -TERM $PPID\n");
    fs::permissions(dir.path() / "comspec", fs::perms::owner_all);
    // COMSPEC puts the script in the place of the command interpreter, and TMPDIR leads the
    // scratch files into a folder the test can search.
    const e2e::Result terminated =
        dir.daten({"--uebernehmen", "NEU.txt"},
                  {{"COMSPEC", (dir.path() / "comspec").string()}, {"TMPDIR", (dir.path() / "tmp").string()}});
    // The shell's way to report a death by signal: SIGTERM is 15, so the status is 143.
    EXPECT_EQ(terminated.status, 128 + SIGTERM) << terminated.out << terminated.err;
    EXPECT_EQ(contents(dir.path(), kBaseFiles), before);
    fs::remove(dir.path() / "comspec");
    // Only the empty scratch folder may stay behind a signal.
    for (const auto& scratch : fs::directory_iterator(dir.path() / "tmp"))
        EXPECT_TRUE(fs::is_empty(scratch.path())) << scratch.path();
    fs::remove_all(dir.path() / "tmp");
    // Equal contents would not reveal an extra file, such as a journal or a table set aside; the
    // names do.
    EXPECT_EQ(listing(dir.path()), names);

    // Changes that cannot be shown are not taken over.
    const e2e::Result unseen = dir.daten({"--uebernehmen", "NEU.txt"}, {}, e2e::StandardOutput::Full);
    EXPECT_EQ(unseen.status, 2) << unseen.err;
    EXPECT_EQ(contents(dir.path(), kBaseFiles), before);

    // One file that cannot be replaced: none is.
    fs::remove(dir.path() / "LOKATOR.STT");
    // A file cannot be renamed over a folder, so the replacement has to fail at this name, the
    // sixth of the seven.
    fs::create_directory(dir.path() / "LOKATOR.STT");
    fs::permissions(dir.path() / "LOKATOR.STT", fs::perms::owner_all);
    // With a file inside, the folder cannot be removed as an empty one either.
    dir.write("LOKATOR.STT/x", "");
    const e2e::Result failed = dir.daten({"--uebernehmen", "NEU.txt"});
    EXPECT_EQ(failed.status, 2) << failed.out << failed.err;
    EXPECT_NE(failed.err.find("LOKATOR.STT"), std::string::npos) << failed.err;
    std::vector<std::string> others = kBaseFiles;
    std::vector<std::string> othersBefore = before;
    // Index 5 is LOKATOR.STT, now a folder without bytes to compare. Both lists lose the same
    // index, so names and contents stay paired.
    others.erase(others.begin() + 5);
    othersBefore.erase(othersBefore.begin() + 5);
    EXPECT_EQ(contents(dir.path(), others), othersBefore);
    // Only names are compared, so the folder LOKATOR.STT counts like the file it took the place
    // of.
    EXPECT_EQ(listing(dir.path()), names);
}

TEST(Daten, TheBundledExportGivesTheBundledBaseData)
{
    Workdir dir;
    dir.copyData("LOKATOR.BRD", "LOKATOR.BRD");
    const e2e::Result result = dir.daten({"--uebernehmen", std::string(DATA_DIR) + "/geonames-DE.txt"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // Only the first line is compared; the rest of the output is left open.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              "Hinweis: Zeile 16477 (PLZ 87491, Jungholz) nennt kein Bundesland");
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files in full when they
    // differ.
    for (const char* name : {"LOKATOR.DAT", "LOKATOR.BUL"})
        EXPECT_TRUE(dir.read(name) == e2e::readFile(fs::path(DATA_DIR) / name)) << name;
    // These three are compared with the files in BASE_DATA_DIR, the two above with those in
    // DATA_DIR.
    for (const char* name : {"LOKATOR.PLZ", "LOKATOR.PLG", "LOKATOR.STT"})
        EXPECT_TRUE(dir.read(name) == e2e::readFile(fs::path(BASE_DATA_DIR) / name)) << name;
}

TEST(Daten, AnExportThatIsNoneChangesNothing)
{
    Workdir dir;
    prepare(dir);
    const std::vector<std::string> before = contents(dir.path(), kBaseFiles);
    dir.write("KAPUTT.txt", kNewExport + "DE\t01009\tNeun\n");
    dir.write("KAPUTT.zip", "PK");
    // Status 1 stands for a file that was read but is no export, status 2 for one that cannot be
    // read. FEHLT.txt is deliberately not written.
    const struct {
        std::string name, message;
        int status;
    } cases[] = {
        {"KAPUTT.txt", "Zeile 7 hat 3 Felder statt 12 (durch TAB getrennt): kein Postleitzahlen-Export von GeoNames?",
         1},
        {"KAPUTT.zip", "KAPUTT.zip ist kein lesbares ZIP-Archiv.", 1},
        {"FEHLT.txt", "FEHLT.txt kann nicht gelesen werden: Datei nicht gefunden", 2},
    };
    for (const auto& c : cases) {
        const e2e::Result result = dir.daten({"--uebernehmen", c.name});
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.err, "lokator-daten: " + c.message + "\n");
        // The fault has to be found before any change is printed, even where six good lines come
        // first.
        EXPECT_EQ(result.out, "") << c.name;
    }
    // Once after the loop is enough: a change made by any of the three runs would still be there.
    EXPECT_EQ(contents(dir.path(), kBaseFiles), before);
}

TEST(Daten, AppliesTheCorrectionsOnceAndSaysWhichTheExportMakesNeedless)
{
    Workdir dir;
    prepare(dir);
    // 01005 was added by hand before the export had it; 01002 placed by hand is gone from it.
    dir.write("LOKATOR.KORR", "01005 13.5 51.51 Fünf\n01009 13.9 51.9 Neun\n-01002\n");
    const e2e::Result result = dir.daten({"NEU.txt"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The export's centre of 01005 is 51.50 and the correction says 51.51: 0.01 degrees of
    // latitude, or 1.1 km. The lines are sorted by code, though -01002 stands last in the file.
    EXPECT_NE(result.out.find("PLZ 01002 aus LOKATOR.KORR: unnötig, die Daten haben sie nicht\n"
                              "PLZ 01005 aus LOKATOR.KORR: unnötig, die Daten haben sie 1,1 km daneben\n"
                              "PLZ 01009 aus LOKATOR.KORR: neu\n"),
              std::string::npos)
        << result.out;
    std::size_t said = 0;
    for (auto at = result.out.find("aus LOKATOR.KORR"); at != std::string::npos;
         at = result.out.find("aus LOKATOR.KORR", at + 1))
        ++said;
    EXPECT_EQ(said, 3u);
    // Corrections count in the comparison: 01005 is new from the export, 01009 only from
    // LOKATOR.KORR.
    EXPECT_NE(changesPart(result.out).find("Neue PLZ: 2\n  01005 Fünf\n  01009 Neun\n"), std::string::npos)
        << result.out;
}

TEST(Daten, ReplacesTheInstalledCopyWithInstalliert)
{
    Workdir dir;
    prepare(dir);
    const fs::path prefix = dir.installedPrefix({DATEN_BINARY});
    // The installed set goes without LOKATOR.BND, so the run can be seen to replace six files and
    // not to add a seventh.
    for (const auto& name : kBaseFiles)
        if (name != "LOKATOR.BND") fs::copy_file(dir.path() / name, prefix / "share/lokator" / name);
    // Kept to show at the end that --installiert leaves the working folder alone.
    const std::vector<std::string> working = contents(dir.path(), kBaseFiles);
    const std::string installed = fs::canonical(prefix / "share/lokator").string() + "/";

    // The installed corrections serve a working folder without its own.
    std::ofstream(prefix / "share/lokator/LOKATOR.KORR", std::ios::binary) << "-01004\r\n";
    const e2e::Result corrected = dir.shell("'" + (prefix / "bin/lokator-daten").string() + "' NEU.txt");
    ASSERT_EQ(corrected.status, 0) << corrected.out << corrected.err;
    EXPECT_NE(corrected.out.find("LOKATOR.KORR fehlt im Arbeitsordner, gelesen wird " + installed + "LOKATOR.KORR\n"),
              std::string::npos)
        << corrected.out;
    EXPECT_NE(corrected.out.find("PLZ 01004 aus LOKATOR.KORR: gestrichen\n"), std::string::npos) << corrected.out;
    // The table expected below still has 01004, so the correction that strikes it has to go first.
    fs::remove(prefix / "share/lokator/LOKATOR.KORR");

    const e2e::Result result =
        dir.shell("'" + (prefix / "bin/lokator-daten").string() + "' --installiert --uebernehmen NEU.txt");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Gegenüber " + installed + "LOKATOR.PLZ:\n"), std::string::npos) << result.out;
    // The slash before the colon comes from the end of `installed`. LOKATOR.BND is missing from
    // the names, unlike in the message for the working folder.
    EXPECT_NE(result.out.find("Ersetzt in " + installed +
                              ": LOKATOR.DAT, LOKATOR.BUL, LOKATOR.BRD, LOKATOR.PLZ, "
                              "LOKATOR.PLG, LOKATOR.STT.\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(e2e::readFile(prefix / "share/lokator/LOKATOR.PLZ"),
              "01001 13.00 51.00\r\n01003 13.20 51.30\r\n01004 13.30 51.31\r\n01005 13.50 51.50\r\n");
    EXPECT_FALSE(fs::exists(prefix / "share/lokator/LOKATOR.BND"));
    EXPECT_EQ(contents(dir.path(), kBaseFiles), working);
}

}  // namespace
