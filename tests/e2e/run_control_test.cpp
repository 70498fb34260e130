#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::banner;
using e2e::Workdir;

const std::string kUsage =
    "Syntax: LOKATOR Datei [KARTE] [create] {r,a}\n"
    "Datei muß existieren.\n"
    "[] werden nicht geschrieben, sind optional.\n"
    "{} müßen mitgeschrieben werden. Standardwert ist 1,1.\n"
    "Reihenfolge muß eingehalten werden.\n";

std::vector<std::string> filesIn(const Workdir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    return names;
}

struct EndCase {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
};

// Runs that end before any phase: nothing may be created in the folder.
TEST(RunControl, EarlyEnds)
{
    const std::string sortNote = "msort muß installiert sein!\n";
    const std::string keywords = "Basisdaten erzeugen...Karte wird gezeichnet (geht nur im Vollfenster von DOS)";
    const EndCase cases[] = {
        {"no arguments", {}, 1, banner(), kUsage},
        // Standard error goes on at the cursor that standard output left in
        // column 56; in a file the line that passes column 80 stays whole.
        {"only a keyword", {"karte"}, 1, banner() + "Karte wird gezeichnet (geht nur im Vollfenster von DOS)", kUsage},
        {"only a marker argument", {"{3,2}"}, 1, banner(), kUsage},
        {"missing list", {"liste.txt"}, 1, banner() + "LISTE.TXT\n", "Datei LISTE.TXT existiert nicht!\n"},
        // What a POSIX shell makes of "LISTE.TXT KARTE {4,2}".
        {"braces taken by the shell",
         {"LISTE.TXT", "KARTE", "4", "2"},
         1,
         banner() + "LISTE.TXT KARTE 4 2\n",
         "Datei LISTE.TXT KARTE 4 2 existiert nicht!\nGeschweifte Klammern in Hochkommas setzen, z.b. '{4,2}'.\n"},
        {"brace without its opening brace",
         {"liste.txt", "karte", "4,2}"},
         1,
         banner(),
         "Radius wird in geschweiften Klammern angegeben, z.b. {4,2}.\n"},
        // 22 + 55 columns of keyword texts: the name passes column 80.
        {"both keywords and a marker argument",
         {"nope.txt", "karte", "create", "{4,2}"},
         1,
         banner() + sortNote + keywords + "NOPE.TXT\n",
         "Datei NOPE.TXT existiert nicht!\n"},
        {"radius messages",
         {"x", "{1,1}"},
         1,
         banner() + "Radius falsch übergeben, als 1 angenommen.\nAnzahl der Kringel zu klein, als 1 angenommen.\nX\n",
         "Datei X existiert nicht!\n"},
        {"overflowing radius", {"x", "{40000}"}, 2, banner(), "Überlauf in Modul LOKATOR an Adresse Radius\n"},
        {"missing folder",
         {"nodir/x.txt"},
         2,
         banner() + "NODIR/X.TXT\n",
         "Pfad nicht gefunden in Modul LOKATOR an Adresse NODIR/X.TXT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        const e2e::Result result = dir.lokator(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(filesIn(dir).empty());
    }
}

// Into a pipe no line break is put into the stream, so a log of the run can
// be searched for what the messages say.
TEST(RunControl, MessagesStayWholeInAPipe)
{
    if (!e2e::kPosixHost) GTEST_SKIP() << e2e::kPosixOnly;
    const struct {
        const char* what;
        std::string arguments;
        std::vector<std::string> messages;
    } cases[] = {
        {"usage after the keyword text",
         "karte",
         {"Karte wird gezeichnet (geht nur im Vollfenster von DOS)Syntax: LOKATOR Datei [KARTE] [create] {r,a}",
          "Reihenfolge muß eingehalten werden."}},
        {"name behind both keyword texts",
         "FEHLT.TXT KARTE create",
         {"Basisdaten erzeugen...Karte wird gezeichnet (geht nur im Vollfenster von DOS)FEHLT.TXT",
          "Datei FEHLT.TXT existiert nicht!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        const e2e::Result result = dir.shell("'" LOKATOR_BINARY "' " + c.arguments + " 2>&1 | cat");
        EXPECT_EQ(result.status, 0);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; at < result.out.size(); at = end + 1) {
            end = result.out.find('\n', at);
            if (end == std::string::npos) end = result.out.size();
            lines.push_back(result.out.substr(at, end - at));
        }
        for (const auto& message : c.messages)
            EXPECT_NE(std::find(lines.begin(), lines.end(), message), lines.end()) << message << "\n" << result.out;
    }
}

// With names that differ only in case, the one typed is read; the
// upper-cased one and then the search without regard to case come after.
TEST(RunControl, TheListIsReadUnderTheNameAsTyped)
{
    if (!e2e::kPosixHost) GTEST_SKIP() << "names that differ in case only are one file on Windows";
    Workdir dir;
    dir.write("LOKATOR.PLZ", "01067 13.74 51.05\r\n10117 13.39 52.52\r\n20095 10.00 53.55\r\n80331 11.57 48.14\r\n");
    dir.write("liste.txt", "10117 klein\n");
    dir.write("LISTE.TXT", "20095 GROSS\n");
    dir.write("proj/l.txt", "80331 klein\n");
    dir.write("Proj/l.txt", "01067 gross\n");
    const struct {
        const char* typed;
        const char* shown;
        const char* koo;
    } cases[] = {
        {"liste.txt", "LISTE.TXT", "10117  13.39  52.52\r\n"},
        {"LISTE.TXT", "LISTE.TXT", "20095  10.00  53.55\r\n"},
        {"Liste.txt", "LISTE.TXT", "20095  10.00  53.55\r\n"},  // not there as typed: the capitals
        {"proj/l.txt", "PROJ/L.TXT", "80331  11.57  48.14\r\n"},
        {"Proj/l.txt", "PROJ/L.TXT", "01067  13.74  51.05\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const e2e::Result result = dir.lokator({c.typed});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, banner() + c.shown + "\nPLZ werden herausgesucht. 1  PLZ ausgegeben.\n");
        EXPECT_EQ(dir.read("LOKATOR.KOO"), c.koo);
    }
}

TEST(RunControl, AnEmptyListCountsAsMissing)
{
    Workdir dir;
    dir.write("liste.txt", "");
    const e2e::Result result = dir.lokator({"liste.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, banner() + "LISTE.TXT\n");
    EXPECT_EQ(result.err, "Datei LISTE.TXT existiert nicht!\n");
    EXPECT_EQ(filesIn(dir).size(), 1u);
}

TEST(RunControl, HelpAndVersion)
{
    Workdir dir;
    for (const char* flag : {"--help", "-h"}) {
        const e2e::Result result = dir.lokator({flag});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, kUsage +
                                  "LOKATOR_TIME=<Hundertstel seit Mitternacht> legt die Uhr fest: Karten werden\n"
                                  "dann Byte f\xc3\xbcr Byte wiederholbar (Verschiebung der Marker, Farbpalette).\n");
        EXPECT_EQ(result.err, "");
    }
    const e2e::Result version = dir.lokator({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "lokator " LOKATOR_VERSION "\n");
}

// Standard output that cannot take the console text fails the run; a pipe
// whose reader has gone ends it without a word, as SIGPIPE ends other tools.
TEST(RunControl, StandardOutputIsChecked)
{
    using e2e::StandardOutput;
    const std::string full = "Diskette/Festplatte voll in Modul LOKATOR an Adresse Standardausgabe\n";
    const std::string closed = "Zugriff verweigert in Modul LOKATOR an Adresse Standardausgabe\n";
    const std::vector<std::string> lookup = {"liste.txt"};
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        StandardOutput out;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"help, full", {"--help"}, StandardOutput::Full, 2, full},
        {"version, full", {"--version"}, StandardOutput::Full, 2, full},
        {"help, closed", {"--help"}, StandardOutput::Closed, 2, closed},
        {"help, no reader", {"--help"}, StandardOutput::PipeWithoutReader, 141, ""},
        {"usage, full", {}, StandardOutput::Full, 2, kUsage + full},
        {"lookup, full", lookup, StandardOutput::Full, 2, full},
        {"lookup, closed", lookup, StandardOutput::Closed, 2, closed},
        {"lookup, no reader", lookup, StandardOutput::PipeWithoutReader, 141, ""},
    };
    for (const auto& c : cases) {
        if (c.out == StandardOutput::Full && !e2e::kPosixHost) continue;  // no /dev/full
        SCOPED_TRACE(c.what);
        Workdir dir;
        dir.write("liste.txt", "10117 Berlin\r\n");
        dir.write("LOKATOR.PLZ", "10117  13.39 52.52\r\n");
        dir.write("LOKATOR.KOO", "earlier\r\n");
        const e2e::Result result = dir.lokator(c.arguments, {}, c.out);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        // A run whose console failed has not gone through: it leaves the
        // results of before. No file gets console text.
        EXPECT_EQ(dir.read("LOKATOR.KOO"), "earlier\r\n");
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(dir.read(entry.path().filename().string()).find("Postleitzahlen"), std::string::npos)
                << entry.path();
    }
}

// The list is named in lower case and found although the program upper-cases it.
TEST(RunControl, APresentListRunsThroughTheLookup)
{
    Workdir dir;
    dir.write("liste.txt", "10117 Berlin\r\n80331 M\x81nchen\r\n20095 Hamburg");
    dir.write("LOKATOR.PLZ", "10117  13.39 52.52\r\n20095  10.00 53.55\r\n80331  11.57 48.14\r\n");
    const e2e::Result result = dir.lokator({"liste.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, banner() + "LISTE.TXT\nPLZ werden herausgesucht... 3  PLZ ausgegeben.\n");
    EXPECT_EQ(dir.read("LOKATOR.KOO"), "10117  13.39  52.52\r\n80331  11.57  48.14\r\n20095  10.00  53.55\r\n");
}

}  // namespace
