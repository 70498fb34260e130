// lokator-karte run as a user runs it: a sheet in a folder, the folder to
// upload beside it, the work folder under a TMPDIR of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support.h"

namespace {

using liste_test::readFile;
using liste_test::Result;
using liste_test::TempDir;
using liste_test::writeFile;
namespace fs = std::filesystem;

// A title above the header, a bad code, a foreign row, a code the base data
// lacks, one row without consent, and links.
constexpr std::string_view kSheet =
    "Mitglieder des Vereins, Stand 01.03.2025\n"
    "\n"
    "Name;PLZ;Ort;Land;Webseite;Zustimmung\n"
    "Günther Graf;1067;Dresden;;www.graf-dresden.de;ja\n"
    "Hans Müller;80331;München;;https://mueller.example/;ja\n"
    "Petra Pohl;1O117;Hof;;;ja\n"
    "Gerda Groß;10118;Berlin;;https://gerda.example/;ja\n"
    "Hans Huber;8001;Zürich;CH;https://huber.example/;ja\n"
    "Karl Kurz;80333;München;;mailto:karl@kurz.example;ja\n"
    "Eva Engel;40212;Düsseldorf;;https://engel.example/;nein\n";

// The links are given by host alone, so they are found whether they were written with https, with
// www or as a mail address.
const std::vector<std::string> kPersonal = {
    "Günther Graf",    "Hans Müller",     "Petra Pohl",    "Gerda Groß",    "Hans Huber",   "Karl Kurz",    "Eva Engel",
    "graf-dresden.de", "mueller.example", "gerda.example", "huber.example", "kurz.example", "engel.example"};

// Every file below `folder` by its relative name, with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // A folder that does not exist gives an empty map rather than an exception.
    if (!fs::exists(folder)) return files;
    // Folders are listed too, with a slash at the end and no bytes, so comparing two maps also
    // notices an added or lost empty folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : "")] =
            entry.is_regular_file() ? readFile(entry.path()) : std::string();
    return files;
}

// The parts of a workbook, unpacked: its texts are compressed in the file.
std::string unpacked(const std::string& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller, so bytes must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        // An opened archive owns its source and zip_close releases it; only when opening failed is
        // the source still to be freed here.
        if (source) zip_source_free(source);
        return {};
    }
    std::string all;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_file_t* part = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        char buffer[4096];
        // zip_fread gives 0 at the end of a part and -1 on an error, and both end the loop.
        for (zip_int64_t n; part && (n = zip_fread(part, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(n));
        if (part) zip_fclose(part);
    }
    zip_close(archive);
    return all;
}

std::vector<std::string> names(const std::map<std::string, std::string>& files)
{
    // The map is sorted by the bytes of the names, so expected lists must be in that order:
    // ".lokator-karte" comes before "index.html".
    std::vector<std::string> list;
    for (const auto& [name, bytes] : files) list.push_back(name);
    return list;
}

class Karte : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so each begins with a fresh sheet and an empty
    // TMPDIR. The programs inherit the environment, and removing LOKATOR_TIME keeps a value from
    // the caller's shell or an earlier test out of the run.
    Karte()
    {
        fs::create_directory(tmp());
        ::setenv("TMPDIR", tmp().c_str(), 1);
        ::unsetenv("LOKATOR_TIME");
        writeFile(dir.path() / "mitglieder.csv", std::string(kSheet));
    }
    fs::path tmp() const { return dir.path() / "tmp"; }
    fs::path at(const std::string& name) const { return dir.path() / name; }

    Result karte(std::vector<std::string> arguments) const
    {
        // The base data is named ahead of the test's own arguments, so the tests list only what
        // they are about.
        arguments.insert(arguments.begin(), {"--basisdaten", BASE_DATA_DIR});
        return liste_test::run(dir.path(), KARTE_BINARY, arguments);
    }
    // Nothing of the run's own work is left under TMPDIR.
    void expectNoWorkLeft() const { EXPECT_TRUE(fs::is_empty(tmp())) << names(contents(tmp())).front(); }

    TempDir dir;
};

TEST_F(Karte, PublishesExactlyTheGroupedFilesAndNothingOfALine)
{
    const Result r = karte(
        {"--zustimmung", "Zustimmung", "--text", "Name,Ort", "--mindestens", "3", "mitglieder.csv", "-o", "hochladen"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const auto files = contents(at("hochladen"));
    // The whole list is compared, so one file too many fails as well as one missing.
    EXPECT_EQ(names(files),
              (std::vector<std::string>{".lokator-karte", "index.html", "orte.csv", "orte.geojson", "orte.xlsx"}));
    for (const auto& [name, bytes] : files) {
        // A name inside a compressed workbook would not show in its raw bytes, so the search has
        // to go through the unpacked parts.
        const std::string searched = name.ends_with(".xlsx") ? unpacked(bytes) : bytes;
        // unpacked() returns nothing for a workbook it cannot open, and a search in an empty text
        // would find no name and pass.
        ASSERT_FALSE(searched.empty()) << name;
        for (const std::string& personal : kPersonal)
            EXPECT_EQ(searched.find(personal), std::string::npos) << personal << " in " << name;
    }
    // The report as lokator-liste gives it, and the summary after it.
    EXPECT_NE(r.err.find("Zeile 6: PLZ „1O117“ ist keine Postleitzahl, Zeile ausgelassen."), std::string::npos);
    // Of the seven rows, Graf, Müller, Groß and Kurz are taken; Pohl's code, Huber's country and
    // Engel's missing consent leave out three.
    EXPECT_NE(r.err.find("4 Zeilen übernommen, 3 ausgelassen."), std::string::npos) << r.err;
    // The one guessed row is 10118, which the base data lacks.
    EXPECT_NE(r.err.find("PLZ geschätzt: 1 Zeile"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Veröffentlicht: je Ort die Anzahl, keine Namen"), std::string::npos);
    expectNoWorkLeft();
}

TEST_F(Karte, AGroupedRunIntoThePlainRunsFolderTakesTheDrawnPagesAway)
{
    ASSERT_EQ(karte({"--text", "Name,Ort", "mitglieder.csv", "-o", "hochladen"}).status, 0);
    const auto plain = contents(at("hochladen"));
    // This ends the test before at() would throw on a missing page.
    ASSERT_EQ(plain.count("karte.html"), 1u);
    // The plain page does show names, which is why it must not outlive the grouped run that
    // follows.
    EXPECT_NE(plain.at("karte.html").find("Karl Kurz"), std::string::npos);

    const Result grouped = karte({"--mindestens", "3", "mitglieder.csv", "-o", "hochladen"});
    ASSERT_EQ(grouped.status, 0) << grouped.err;
    const auto files = contents(at("hochladen"));
    for (const char* drawn : {"karte.html", "karte-klein.html", "karte.png", "karte-klein.png"})
        EXPECT_EQ(files.count(drawn), 0u) << drawn;
    EXPECT_NE(grouped.err.find("Entfernt (von einem früheren Lauf): karte-klein.html, karte-klein.png, karte.html "
                               "und karte.png."),
              std::string::npos)
        << grouped.err;
    // The folder's own record is a heading and then the files of the last run in sorted order. It
    // does not list itself, and the four drawn pages are gone from it.
    EXPECT_EQ(readFile(at("hochladen/.lokator-karte")),
              "lokator-karte 1\nindex.html\norte.csv\norte.geojson\norte.xlsx\n");
}

TEST_F(Karte, AFolderNotOursIsRefusedAndTheUsersOwnFilesStay)
{
    fs::create_directories(at("seite/.git"));
    writeFile(at("seite/.htaccess"), "Require all denied\n");
    writeFile(at("seite/.git/config"), "[core]\n");
    writeFile(at("seite/karte.html"), "meine eigene Seite\n");
    // Taken before the refused run, so that a file added, changed or removed by it would show.
    const auto before = contents(at("seite"));

    const Result refused = karte({"mitglieder.csv", "-o", "seite"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Der Ordner seite ist nicht leer und nicht von lokator-karte geschrieben"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(contents(at("seite")), before);

    // Written into all the same: the user's files stay, one of the page's
    // names is replaced, and the next run removes only what it wrote.
    ASSERT_EQ(karte({"--ersetzen", "mitglieder.csv", "-o", "seite"}).status, 0);
    // This run needs no --ersetzen, because the one before left its record in the folder. That run
    // had also replaced the user's karte.html, so the page now counts as written by the program
    // and is removed, while .htaccess and .git stay.
    ASSERT_EQ(karte({"--mindestens", "3", "mitglieder.csv", "-o", "seite"}).status, 0);
    const auto after = contents(at("seite"));
    EXPECT_EQ(after.at(".htaccess"), "Require all denied\n");
    EXPECT_EQ(after.at(".git/config"), "[core]\n");
    EXPECT_EQ(after.count("karte.html"), 0u);
    EXPECT_EQ(after.count("index.html"), 1u);
    expectNoWorkLeft();
}

TEST_F(Karte, TheSameSheetGivesTheSameBytes)
{
    ASSERT_EQ(karte({"mitglieder.csv", "-o", "eins"}).status, 0);
    ASSERT_EQ(karte({"mitglieder.csv", "-o", "zwei"}).status, 0);
    // No time is fixed for these two runs, so the bytes must not depend on when each of them ran.
    EXPECT_EQ(contents(at("eins")), contents(at("zwei")));
    // The clock, when it is fixed, decides instead.
    ::setenv("LOKATOR_TIME", "4523100", 1);
    // The variable stays set to the end of this test; the next fixture's constructor removes it.
    ASSERT_EQ(karte({"mitglieder.csv", "-o", "drei"}).status, 0);
    EXPECT_NE(contents(at("eins")).at("karte.png"), contents(at("drei")).at("karte.png"));
}

TEST_F(Karte, StrictEndsWithThreeWhenARowWasLeftOutAndStillWrites)
{
    struct Case {
        std::string sheet;
        std::vector<std::string> options;
        int status;
    };
    // Status 3 needs both --streng and a row that was left out or guessed: the first sheet without
    // the option gives 0, and so does a sheet with two known codes under it. The code 10118 counts
    // although its row is kept.
    const std::vector<Case> cases = {
        {std::string(kSheet), {"--streng"}, 3},
        {std::string(kSheet), {}, 0},
        {"PLZ;Ort\n80331;München\n20095;Hamburg\n", {"--streng"}, 0},
        {"PLZ;Ort\n10118;Berlin\n", {"--streng"}, 3},  // guessed
    };
    for (const Case& c : cases) {
        writeFile(at("t.csv"), c.sheet);
        // The old result is removed, so the index.html found below was written by this case.
        fs::remove_all(at("o"));
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--leise", "t.csv", "-o", "o"});
        const Result r = karte(arguments);
        EXPECT_EQ(r.status, c.status) << c.sheet << r.err;
        // With --leise nothing is reported even when the status is 3, so the status alone tells of
        // the rows.
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fs::exists(at("o/index.html")));
    }
}

TEST_F(Karte, RefusalsLeaveTheFolderAsItWas)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
        // Most refusals end with 1, so only the sheet that cannot be read states its 2.
        int status = 1;
    };
    writeFile(at("leer.csv"), "PLZ;Ort\nabc;Nirgends\n");
    // The sheet neu/mitglieder.csv does not exist either, yet it is refused for its place with
    // status 1 and not as unreadable with 2: where it lies is judged before it is read.
    const std::vector<Case> cases = {
        {{"leer.csv", "-o", "neu"}, "Keine brauchbare Zeile in leer.csv"},
        {{"fehlt.csv", "-o", "neu"}, "lokator-karte: fehlt.csv kann nicht gelesen werden", 2},
        {{"mitglieder.csv", "-o", "neu", "--bericht", "neu/bericht.csv"}, "gehört nicht dorthin"},
        {{"neu/mitglieder.csv", "-o", "neu"}, "liegt in neu"},
        {{"mitglieder.csv", "-o", "neu", "--plz", "Postleitzahl"}, "Postleitzahl"},
    };
    for (const Case& c : cases) {
        const Result r = karte(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.said << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // A refused run must not even create the folder.
        EXPECT_FALSE(fs::exists(at("neu"))) << c.said;
    }
    expectNoWorkLeft();
}

TEST_F(Karte, ASecondRunOnTheFolderEndsAtOnce)
{
    fs::create_directory(at("hochladen"));
    const int fd = ::open(at("hochladen").c_str(), O_RDONLY | O_DIRECTORY);
    // The lock is on the folder itself and belongs to this open descriptor, so the program, which
    // opens the folder for itself, finds it taken until the descriptor is closed.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const Result r = karte({"mitglieder.csv", "-o", "hochladen"});
    ::close(fd);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Der Ordner hochladen wird gerade geschrieben"), std::string::npos) << r.err;
    // The refused run leaves nothing behind in the folder, no record and no temporary file.
    EXPECT_TRUE(fs::is_empty(at("hochladen")));
}

// Rows of `groups` values in turn, the codes spread over the country.
std::string groupedSheet(std::size_t groups, std::size_t rows)
{
    const char* codes[] = {"01067", "10117", "20095", "80331", "50667", "70173", "24103", "04109"};
    std::string sheet = "Kunde;PLZ;Region\n";
    // Row i takes code i % 8 and group i % groups: with 200 groups, row 9 is 10117 in Gebiet 9,
    // and row 209 is the same again.
    for (std::size_t i = 0; i < rows; ++i)
        sheet += "K" + std::to_string(i) + ";" + codes[i % 8] + ";Gebiet " + std::to_string(i % groups) + "\n";
    return sheet;
}

TEST_F(Karte, AGroupColumnGivesAFolderAndALinkPerValue)
{
    // The values cover a name shared by two rows, one with a slash, which no folder name can hold,
    // and an empty one.
    writeFile(at("kunden.csv"),
              "Kunde;PLZ;Ort;Region\nA;20095;Hamburg;Nord\nB;24103;Kiel;Nord\n"
              "C;80331;München;Süd/Ost\nD;70173;Stuttgart;\n");
    const Result r = karte({"--gruppe", "Region", "kunden.csv", "-o", "gruppen"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto files = contents(at("gruppen"));
    // The slash becomes an underscore in the folder's name, and rows without a value go to "ohne".
    for (const char* folder : {"Nord/", "Süd_Ost/", "ohne/"}) {
        EXPECT_EQ(files.count(folder + std::string("index.html")), 1u) << folder;
        EXPECT_EQ(files.count(folder + std::string("karte.png")), 1u) << folder;
    }
    const std::string& index = files.at("index.html");
    EXPECT_NE(index.find("<a href=\"Nord/index.html\">Nord</a> \xC2\xB7 2 Eintr\xC3\xA4ge"), std::string::npos);
    // The link uses the folder's name with its umlaut percent-encoded, while the visible text
    // keeps the value from the sheet, slash included.
    EXPECT_NE(index.find("<a href=\"S%C3%BC"
                         "d_Ost/index.html\">Süd/Ost</a> \xC2\xB7 1 Eintrag"),
              std::string::npos)
        << index;
    EXPECT_NE(files.at("Nord/index.html").find("<title>Karte der Orte: Nord</title>"), std::string::npos);
    // Each group's page shows its own places only.
    EXPECT_NE(files.at("Nord/orte.csv").find("24103"), std::string::npos);
    // 80331 is in the sheet but belongs to the other group.
    EXPECT_EQ(files.at("Nord/orte.csv").find("80331"), std::string::npos);
}

// A group named like a file of the folder, or like a device of Windows
// (where the folder may be copied), gets a folder of its own name.
TEST_F(Karte, AGroupsFolderTakesNoNameOfThePagesOrOfADevice)
{
    // Device names count in upper or lower case and also with an extension, so Nul and com1.Ost
    // get the prefix. "Con Sued" only begins like one and keeps its name.
    writeFile(at("kunden.csv"),
              "Kunde;PLZ;Ort;Region\nA;20095;Hamburg;index.html\nB;24103;Kiel;Nul\n"
              "C;80331;M\xC3\xBCnchen;com1.Ost\nD;70173;Stuttgart;Con Sued\n");
    const Result r = karte({"--gruppe", "Region", "kunden.csv", "-o", "gruppen"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto files = contents(at("gruppen"));
    for (const char* folder : {"gruppe-index.html/", "gruppe-Nul/", "gruppe-com1.Ost/", "Con Sued/"})
        EXPECT_EQ(files.count(folder + std::string("index.html")), 1u) << folder;
}

// The category travels from the sheet to each page as with lokator-liste,
// and nothing of it reaches the folder but the pages and data files.
TEST_F(Karte, ACategoryColumnColoursThePagesOfEachGroup)
{
    writeFile(at("kunden.csv"),
              "Kunde;PLZ;Ort;Region;Art\nA;20095;Hamburg;Nord;Handel\nB;24103;Kiel;Nord;Werkstatt\n"
              "C;80331;München;Süd;Handel\n");
    ASSERT_EQ(karte({"--kategorie", "Art", "kunden.csv", "-o", "alle"}).status, 0);
    const auto all = contents(at("alle"));
    // Hamburg and München are the two Handel rows; in the grouped run below they fall into
    // different folders.
    EXPECT_NE(all.at("index.html").find("<bdi>Handel</bdi> · 2"), std::string::npos);
    EXPECT_NE(all.at("orte.csv").find(",kategorie\r\n"), std::string::npos);
    for (const auto& [name, bytes] : all) EXPECT_FALSE(name.ends_with(".KAT")) << name;

    ASSERT_EQ(karte({"--gruppe", "Region", "--kategorie", "Art", "kunden.csv", "-o", "gruppen"}).status, 0);
    const auto groups = contents(at("gruppen"));
    EXPECT_NE(groups.at("Nord/index.html").find("<bdi>Werkstatt</bdi> · 1"), std::string::npos);
    // Süd holds a single Handel row, so a category of another group must not appear in its legend
    // or data.
    EXPECT_EQ(groups.at("Süd/index.html").find("Werkstatt"), std::string::npos);
    expectNoWorkLeft();
}

TEST_F(Karte, AThousandGroupsInOneCommit)
{
    writeFile(at("kunden.csv"), groupedSheet(1000, 1000));
    const Result r = karte({"--leise", "--gruppe", "Region", "kunden.csv", "-o", "gruppen"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t folders = 0;
    // Only folders with a page in them are counted, so an empty folder would leave the sum short
    // of 1000.
    for (const auto& entry : fs::directory_iterator(at("gruppen")))
        if (entry.is_directory()) folders += fs::exists(entry.path() / "index.html") ? 1 : 0;
    EXPECT_EQ(folders, 1000u);
    const std::string index = readFile(at("gruppen/index.html"));
    // The groups are numbered from 0, so 999 is the last one, and the space in its folder's name
    // is written as %20 in the link.
    EXPECT_NE(index.find("Gebiet%20999/index.html"), std::string::npos);
    expectNoWorkLeft();
}

// Runs until many temporary files stand in the folder, then SIGTERM.
TEST_F(Karte, ASignalLeavesTheFolderAsItWas)
{
    // With 400 rows in 200 groups, each group has rows i and i + 200. As 200 is a multiple of 8,
    // both have the same code, so each group's place has two entries.
    writeFile(at("kunden.csv"), groupedSheet(200, 400));
    ASSERT_EQ(karte({"--leise", "--mindestens", "2", "--gruppe", "Region", "kunden.csv", "-o", "gruppen"}).status, 0);
    // The finished grouped run is the state that the interrupted one has to leave untouched.
    const auto before = contents(at("gruppen"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child needs the working folder because its file names are relative. It leaves by
        // _exit, so the test program's exit handlers and buffered output are not run a second
        // time.
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        ::execl(KARTE_BINARY, KARTE_BINARY, "--basisdaten", BASE_DATA_DIR, "--leise", "--gruppe", "Region",
                "kunden.csv", "-o", "gruppen", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Past the slots the signal handler keeps at hand: more than 64 files to undo.
    const auto temporaryStands = [&] {
        // Files still being written are known by ".neu-" in their names. Waiting for more than 100
        // puts the signal in the middle of the writing.
        std::size_t temporaries = 0;
        for (const auto& [name, bytes] : contents(at("gruppen")))
            temporaries += name.find(".neu-") != std::string::npos ? 1 : 0;
        return temporaries > 100;
    };
    // The limit keeps the test from hanging if that many files never stand there; the checks below
    // then decide.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!temporaryStands() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(pid, SIGTERM);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    // The program has to die of the signal itself; catching it, tidying up and returning 143 as an
    // ordinary status would fail here.
    ASSERT_TRUE(WIFSIGNALED(raw));
    // SIGTERM is 15, and 128 + 15 = 143 is what a shell would report.
    EXPECT_EQ(128 + WTERMSIG(raw), 143);
    // Equal maps mean that the temporary files are gone and that no page was exchanged.
    EXPECT_EQ(contents(at("gruppen")), before);
    expectNoWorkLeft();
}

TEST_F(Karte, TheReportTableOfBothPrograms)
{
    ASSERT_EQ(karte({"--zustimmung", "Zustimmung", "--bericht", "bericht.csv", "mitglieder.csv", "-o", "h"}).status, 0);
    // Every row the report names, none without consent (not even its code).
    EXPECT_EQ(readFile(at("bericht.csv")),
              "\xEF\xBB\xBFZeile;Art;PLZ;Ort;Meldung\r\n"
              "4;repariert;01067;Dresden;PLZ „1067“ als 01067 übernommen.\r\n"
              "6;ausgelassen;1O117;Hof;PLZ „1O117“ ist keine Postleitzahl, Zeile ausgelassen.\r\n"
              "7;gemeldet;10118;Berlin;PLZ 10118 steht nicht in LOKATOR.PLZ (Berlin hat 10115 bis 14199), lokator "
              "setzt sie zwischen ihre Nachbarn.\r\n"
              "8;ausgelassen;8001;Zürich;„CH“ (Schweiz) liegt nicht in Deutschland, Zeile ausgelassen.\r\n");
    const std::string table = readFile(at("bericht.csv"));

    // lokator-liste is given no --basisdaten here, so the two tables are put into the folder it
    // runs in.
    fs::copy_file(BASE_DATA_DIR "/LOKATOR.PLZ", at("LOKATOR.PLZ"));
    fs::copy_file(BASE_DATA_DIR "/LOKATOR.STT", at("LOKATOR.STT"));
    const Result liste =
        liste_test::run(dir.path(), LISTE_BINARY,
                        {"--zustimmung", "Zustimmung", "--bericht", "liste.csv", "mitglieder.csv", "-o", "LISTE.TXT"});
    ASSERT_EQ(liste.status, 0) << liste.err;
    // Both programs must write the same bytes, byte order mark and line ends included.
    EXPECT_EQ(readFile(at("liste.csv")), table);
}

TEST_F(Karte, SlidesGoToTheirOwnFolderNeverToTheServer)
{
    const Result r = karte({"--folien", "folien", "--druck", "mitglieder.csv", "-o", "hochladen"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names(contents(at("folien"))), (std::vector<std::string>{"karte-gross.png", "karte.pdf", "karte.svg"}));
    for (const auto& [name, bytes] : contents(at("hochladen")))
        EXPECT_TRUE(name.find("karte.svg") == std::string::npos && name.find("gross") == std::string::npos &&
                    name.find(".pdf") == std::string::npos)
            << name;
    // A slide folder inside the folder to upload is refused, even though that folder was written
    // by the program itself.
    EXPECT_EQ(karte({"--folien", "hochladen/folien", "mitglieder.csv", "-o", "hochladen"}).status, 1);
}

TEST_F(Karte, OpeningThePageIsAWarningWhenItFails)
{
    // A browser opener that says what it was given.
    fs::create_directory(at("bin"));
    writeFile(at("bin/xdg-open"),
              "#!/bin/sh\necho \"$1\" >\"$(dirname \"$0\")/geoeffnet\"\nexit \"${OPENER_STATUS:-0}\"\n");
    fs::permissions(at("bin/xdg-open"), fs::perms::owner_all);
    // The value is copied into a string because the pointer from getenv may no longer hold once
    // setenv changes PATH; the copy also restores it at the end.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (at("bin").string() + ":" + path).c_str(), 1);
    const Result opened = karte({"--oeffnen", "--leise", "mitglieder.csv", "-o", "hochladen"});
    EXPECT_EQ(opened.status, 0);
    EXPECT_EQ(opened.err, "");
    // The opener is given the full path with links resolved, and the line break comes from echo.
    EXPECT_EQ(readFile(at("bin/geoeffnet")), (fs::canonical(at("hochladen")) / "index.html").string() + "\n");

    ::setenv("OPENER_STATUS", "4", 1);
    const Result failed = karte({"--oeffnen", "mitglieder.csv", "-o", "hochladen"});
    ::unsetenv("OPENER_STATUS");
    ::setenv("PATH", path.c_str(), 1);
    // The pages are written by then, so a failing opener costs only a warning. This run is without
    // --leise so that the warning can be seen.
    EXPECT_EQ(failed.status, 0);
    EXPECT_NE(failed.err.find("lokator-karte: Warnung: "), std::string::npos) << failed.err;
}

TEST_F(Karte, AWorkFolderOfARunKilledOutrightGoesWithTheNextRun)
{
    // One left by a run killed with SIGKILL, one of a run still working,
    // and a folder of that shape that no run made.
    for (const char* name : {"lokator-karte-tot123", "lokator-karte-lebt45", "lokator-karte-fremd6"}) {
        fs::create_directory(tmp() / name);
        writeFile(tmp() / name / "LISTE.TXT", "10117 Gerda Groß\n");
    }
    // The run's marker file and a lock on it tell the three apart: tot123 has the file with no
    // lock, lebt45 has it locked, and fremd6 has none. Only the first is removed.
    writeFile(tmp() / "lokator-karte-tot123/.lokator-karte-lauf", "");
    writeFile(tmp() / "lokator-karte-lebt45/.lokator-karte-lauf", "");
    // The lock must be held until the program has ended; released earlier, this folder would look
    // like one left by a dead run.
    const int held = ::open((tmp() / "lokator-karte-lebt45/.lokator-karte-lauf").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(karte({"--leise", "mitglieder.csv", "-o", "hochladen"}).status, 0);
    ::close(held);
    EXPECT_EQ(
        names(contents(tmp())),
        (std::vector<std::string>{"lokator-karte-fremd6/", "lokator-karte-fremd6/LISTE.TXT", "lokator-karte-lebt45/",
                                  "lokator-karte-lebt45/.lokator-karte-lauf", "lokator-karte-lebt45/LISTE.TXT"}));
}

}  // namespace
