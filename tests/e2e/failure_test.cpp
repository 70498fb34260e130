// Runs that meet a fault of their surroundings: each ends with its text and
// the exit status of its kind, and leaves the files as far as they got.
// (Missing and empty input files are the concern of the tests of each step.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

const std::string kTable = "10117  13.39 52.52\r\n20095  10.00 53.55\r\n";
const std::string kBorder = " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 0 \r\n";
const std::string kEarlierTable = "80331  11.57 48.14\r\n";
const std::string kSortFailed =
    "Sortieren fehlgeschlagen in Modul LOKATOR an Adresse msort <LOKATOR.BND >LOKATOR.TMP\n";

std::string repeated(const std::string& line, int times)
{
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += line;
    return bytes;
}

// A list of two places, the table and a border file for map runs.
void lookupFiles(const Workdir& dir)
{
    dir.write("LISTE.TXT", "10117 Berlin\r\n20095 Hamburg\r\n");
    dir.write("LOKATOR.PLZ", kTable);
    dir.write("LOKATOR.PLG", kBorder);
}

// The raw files of a small create, beside a table and border file of before.
void createFiles(const Workdir& dir)
{
    for (const char* name : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD"})
        dir.copyFixture(std::string("builder/common/") + name, name);
    dir.write("LISTE.TXT", "01067 Dresden\r\n");
    dir.write("LOKATOR.PLZ", kEarlierTable);
    dir.write("LOKATOR.PLG", kBorder);
}

// The results of a run before, which a run that fails must leave as they are.
const std::vector<std::string> kResults = {"LOKATOR.KOO", "LOKATOR.PRI",  "LOKATOR.PMP", "LOKATOR.LOG",
                                           "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.BMP"};

void earlierResults(const Workdir& dir)
{
    for (const auto& name : kResults)
        if (!fs::exists(fs::symlink_status(dir.path() / name))) dir.write(name, "earlier " + name + "\r\n");
}

void expectEarlierResults(const Workdir& dir)
{
    for (const auto& name : kResults) {
        if (fs::is_regular_file(fs::symlink_status(dir.path() / name))) {
            EXPECT_EQ(dir.read(name), "earlier " + name + "\r\n");
        }
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file is left: " << entry.path();
}

TEST(Failures, EachEndsWithItsTextAndLeavesTheFilesOfBefore)
{
    const std::string lokator = LOKATOR_BINARY;
    const std::map<std::string, std::string> fixedClock = {{"LOKATOR_TIME", "4523100"}};
    struct Case {
        const char* what;
        std::function<void(const Workdir&)> prepare;
        std::function<e2e::Result(const Workdir&)> run;
        int status;
        std::string errEnd;  // what standard error ends with
        std::function<void(const Workdir&)> check;
        bool posixOnly = false;  // made with /bin/sh, /dev/full or COMSPEC
    };
    const Case cases[] = {
        {"a file reaches the size limit half-way",
         [](const Workdir& dir) {
             dir.write("LISTE.TXT", repeated("10117 Berlin\r\n", 500));
             dir.write("LOKATOR.PLZ", kTable);
             earlierResults(dir);
         },
         [&](const Workdir& dir) { return dir.shell("ulimit -f 2 && exec '" + lokator + "' LISTE.TXT"); }, 2,
         "Diskette/Festplatte voll in Modul LOKATOR an Adresse LOKATOR.KOO\n", expectEarlierResults, true},
        {"the disk is full at LOKATOR.PMP in a map run",
         [](const Workdir& dir) {
             lookupFiles(dir);
             fs::create_symlink("/dev/full", dir.path() / "LOKATOR.PMP");
             earlierResults(dir);
         },
         [&](const Workdir& dir) {
             return dir.lokator({"LISTE.TXT", "KARTE"}, fixedClock);
         },
         2, "Diskette/Festplatte voll in Modul LOKATOR an Adresse LOKATOR.PMP\n", expectEarlierResults, true},
        // The tests run as root, for whom no permission bit stops a write: a
        // folder of the bitmap's name does.
        {"LOKATOR.BMP cannot be written",
         [](const Workdir& dir) {
             lookupFiles(dir);
             fs::create_directory(dir.path() / "LOKATOR.BMP");
             earlierResults(dir);
         },
         [&](const Workdir& dir) {
             return dir.lokator({"LISTE.TXT", "KARTE"}, fixedClock);
         },
         2, "Zugriff verweigert in Modul LOKATOR an Adresse LOKATOR.BMP\n",
         [](const Workdir& dir) {
             // The image maps, done before the screen is saved, are not put
             // beside a bitmap of before.
             expectEarlierResults(dir);
             EXPECT_TRUE(fs::is_empty(dir.path() / "LOKATOR.BMP"));
         }},
        {"a border file with fewer numbers than its count",
         [](const Workdir& dir) {
             lookupFiles(dir);
             dir.write("LOKATOR.PLG", " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 3 \r\n 6 \r\n 48 \r\n 14 \r\n");
         },
         [&](const Workdir& dir) {
             return dir.lokator({"LISTE.TXT", "KARTE"}, fixedClock);
         },
         2, "Eingabe nach Dateiende in Modul LOKATOR an Adresse LOKATOR.PLG\n",
         [](const Workdir& dir) {
             EXPECT_FALSE(dir.exists("LOKATOR.KOO"));
             EXPECT_FALSE(dir.exists("LOKATOR.BMP"));
         }},
        // A point far off the screen does not fit a pixel coordinate: the
        // message names the file that holds it.
        {"a border point beyond the pixel range",
         [](const Workdir& dir) {
             lookupFiles(dir);
             dir.write("LOKATOR.PLG", " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 2 \r\n 6 \r\n 48 \r\n 6000 \r\n 48 \r\n");
         },
         [&](const Workdir& dir) {
             return dir.lokator({"LISTE.TXT", "KARTE"}, fixedClock);
         },
         2,
         "\xC3\x9C"
         "berlauf in Modul LOKATOR an Adresse LOKATOR.PLG\n",
         [](const Workdir& dir) { EXPECT_FALSE(dir.exists("LOKATOR.BMP")); }},
        // Alone in its folder, with a PATH that leads nowhere.
        {"msort is not installed",
         [&](const Workdir& dir) {
             createFiles(dir);
             fs::create_directory(dir.path() / "bin");
             fs::copy_file(lokator, dir.path() / "bin" / "lokator");
         },
         [](const Workdir& dir) { return dir.shell("PATH=/nonexistent exec ./bin/lokator LISTE.TXT create"); }, 2,
         kSortFailed,
         [](const Workdir& dir) {
             EXPECT_EQ(dir.read("LOKATOR.PLZ"), kEarlierTable);
             EXPECT_EQ(dir.read("LOKATOR.PLG"), kBorder);
             EXPECT_FALSE(dir.exists("LOKATOR.BAU"));
         },
         true},
        // The command interpreter runs a sorter that writes a little of the
        // sorted file and is killed.
        {"msort is killed half-way",
         [](const Workdir& dir) {
             createFiles(dir);
             dir.write("killing-shell", "#!/bin/sh\nmsort() { head -c 7; kill -KILL $$; }\neval \"$2\"\n");
             fs::permissions(dir.path() / "killing-shell", fs::perms::owner_all);
         },
         [&](const Workdir& dir) {
             return dir.lokator({"LISTE.TXT", "create"}, {{"COMSPEC", (dir.path() / "killing-shell").string()}});
         },
         2, kSortFailed,
         [](const Workdir& dir) {
             EXPECT_EQ(dir.read("LOKATOR.TMP"), "01067  ");
             EXPECT_EQ(dir.read("LOKATOR.PLZ"), kEarlierTable);
             EXPECT_EQ(dir.read("LOKATOR.PLG"), kBorder);
             EXPECT_FALSE(dir.exists("LOKATOR.BAU"));
         },
         true},
        {"the input list is a folder", [](const Workdir& dir) { fs::create_directory(dir.path() / "LISTE.TXT"); },
         [](const Workdir& dir) { return dir.lokator({"LISTE.TXT"}); }, 1, "Datei LISTE.TXT existiert nicht!\n",
         [](const Workdir& dir) {
             EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
         }},
    };
    for (const auto& c : cases) {
        if (c.posixOnly && !e2e::kPosixHost) continue;
        SCOPED_TRACE(c.what);
        Workdir dir;
        c.prepare(dir);
        const e2e::Result result = c.run(dir);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_GE(result.err.size(), c.errEnd.size());
        EXPECT_EQ(result.err.substr(result.err.size() - std::min(result.err.size(), c.errEnd.size())), c.errEnd)
            << result.err;
        c.check(dir);
    }
}

}  // namespace
