// Long and crowded runs: the closing hints on standard error, and the
// progress line, which only a terminal ever sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::Workdir;

const std::map<std::string, std::string> kFixedClock = {{"LOKATOR_TIME", "4523100"}};
const char* const kMapFiles[] = {"LOKATOR.BMP", "LOKATOR.PMP", "LOKATOR.MAP", "LOKATOR2.MAP",
                                 "LOKATOR.KOO", "LOKATOR.PRI", "LOKATOR.LOG"};

std::string repeated(int times, const std::string& line)
{
    std::string lines;
    for (int i = 0; i < times; ++i) lines += line;
    return lines;
}

// UTF-8 lines as an 80-column console shows them on a terminal.
std::string wrappedAt80(const std::string& text)
{
    std::string wrapped;
    int column = 0;
    for (const char c : text) {
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (c == '\n') {
            column = -1;
        } else if (starts && column == 80) {
            wrapped += '\n';
            column = 0;
        }
        wrapped += c;
        if (starts) ++column;
    }
    return wrapped;
}

// The base data the build made from the bundled files.
class LongRuns : public ::testing::Test {
protected:
    static void copyBase(const Workdir& dir) { dir.copyBuiltBaseData(); }
    // Every code of the table once.
    static std::string everyCode()
    {
        const std::string table = e2e::readFile(std::filesystem::path(BASE_DATA_DIR) / "LOKATOR.PLZ");
        std::string list;
        for (std::size_t at = 0; at < table.size(); at = table.find("\r\n", at) + 2)
            list += table.substr(at, 5) + " Ort\r\n";
        return list;
    }
};

const std::string kOutside =
    "Markierungen liegen au\xc3\x9f"
    "erhalb des Bildes; ein kleinerer Radius hilft, z.b. '{1,1}'.\n";

TEST_F(LongRuns, TheClosingHintsNameWhatWentAmiss)
{
    const struct {
        const char* what;
        std::string list;
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {"all found", "01067 Dresden\r\n10117 Berlin\r\n", {}, ""},
        {"some guessed, one without a number",
         "01067 Dresden\r\n00001 Anfang\r\n10117 Berlin\r\nxxxxx keine\r\n",
         {},
         "Hinweis: 2 von 4 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n"},
        {"none found, the last line without CR LF",
         "00001 a\r\n99999 b",
         {},
         "Hinweis: 2 von 2 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n"},
        {"a map run, every marker on the picture", "01067 Dresden\r\n10117 Berlin\r\n", {"KARTE", "{4,2}"}, ""},
        {"a map run, one place three hundred times",
         repeated(300, "10117 Berlin\r\n"),
         {"KARTE", "{30,1}"},
         "Hinweis: 133 von 300 " + kOutside},
        {"a map run with both",
         repeated(299, "10117 Berlin\r\n") + "00001 Anfang\r\n",
         {"KARTE", "{30,1}"},
         "Hinweis: 1 von 300 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\nHinweis: 132 von 300 " + kOutside},
        {"a map run without a marker argument",
         "00001 Anfang\r\n",
         {"KARTE"},
         "Hinweis: 1 von 1 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        copyBase(dir);
        dir.write("LISTE.TXT", c.list);
        std::vector<std::string> arguments = {"LISTE.TXT"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const e2e::Result result = dir.lokator(arguments, kFixedClock);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out.find("Hinweis"), std::string::npos) << "standard output is as it was";
        // N is the number of lines in LOKATOR.LOG.
        const std::string log = dir.read("LOKATOR.LOG");
        std::size_t logLines = 0;
        for (std::size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += 2) ++logLines;
        if (logLines != 0) {
            EXPECT_NE(c.err.find("Hinweis: " + std::to_string(logLines) + " von "), std::string::npos);
        }
    }
}

// A spreadsheet given to lokator itself: most lines find no code, and the
// first line is a table's header, so the hint names the way to a list.
TEST_F(LongRuns, ATableGivenAsTheListGetsAHint)
{
    const std::string table = "Name;PLZ;Ort\r\nAnna;10117;Berlin\r\nBernd;80331;M\x81nchen\r\n";
    const struct {
        const char* what;
        std::string name, list, err;
    } cases[] = {
        {"semicolons", "TABELLE.CSV", table,
         "Hinweis: 3 von 3 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\nHinweis: TABELLE.CSV sieht wie eine Tabelle "
         "aus; lokator-liste TABELLE.CSV -o LISTE.TXT macht daraus eine Liste.\n"},
        {"commas, quoted headers", "A.TXT", "\"Name\",\"Postal Code\"\nAnna,10117\n",
         "Hinweis: 2 von 2 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\nHinweis: A.TXT sieht wie eine Tabelle aus; "
         "lokator-liste A.TXT -o LISTE.TXT macht daraus eine Liste.\n"},
        {"tabs", "A.TXT", "Zip\tCity\nabc\tx\n",
         "Hinweis: 2 von 2 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\nHinweis: A.TXT sieht wie eine Tabelle aus; "
         "lokator-liste A.TXT -o LISTE.TXT macht daraus eine Liste.\n"},
        {"a header, but most lines found their code", "A.TXT", "PLZ;Ort\r\n10117 Berlin\r\n80331 M\x81nchen\r\n",
         "Hinweis: 1 von 3 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n"},
        {"no code found, but no header", "A.TXT", "Anna Berlin\r\nBernd M\x81nchen\r\n",
         "Hinweis: 2 von 2 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n"},
        {"a separator, but no code column", "A.TXT", "Name;Ort\r\nAnna;Berlin\r\n",
         "Hinweis: 2 von 2 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n"},
        {"the header below a title and an empty row, as Excel exports it", "A.CSV",
         "Mitglieder;;\r\n;;\r\nName;PLZ;Ort\r\nAnna;10117;Berlin\r\n",
         "Hinweis: 4 von 4 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\nHinweis: A.CSV sieht wie eine Tabelle aus; "
         "lokator-liste A.CSV -o LISTE.TXT macht daraus eine Liste.\n"},
        {"the code in the first column: codes found, but each line a row's fields", "A.CSV",
         "Mitglieder;;\r\nPLZ;Name;E-Mail\r\n10117;Anna;a@x.example\r\n80331;Bernd;b@x.example\r\n",
         "Hinweis: 2 von 4 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\nHinweis: A.CSV sieht wie eine Tabelle aus; "
         "lokator-liste A.CSV -o LISTE.TXT macht daraus eine Liste.\n"},
        {"the header in line 21, where lokator-liste no longer looks", "A.CSV",
         repeated(20, "Titel\r\n") + "Name;PLZ\r\nAnna;10117\r\n",
         "Hinweis: 22 von 22 Zeilen ohne eigene PLZ, siehe LOKATOR.LOG.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        copyBase(dir);
        dir.write(c.name, c.list);
        const e2e::Result result = dir.lokator({c.name}, kFixedClock);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(dir.read(c.name), c.list) << "the hint changes no file";
    }
}

// A run long enough for the progress line, with standard error into a file
// and into a pipe: nothing but the closing hint arrives there.
TEST_F(LongRuns, NoProgressReachesAFileOrAPipe)
{
    if (!e2e::kPosixHost) GTEST_SKIP() << e2e::kPosixOnly;
    Workdir dir;
    copyBase(dir);
    dir.write("ALL.TXT", everyCode());
    const e2e::Result result = dir.lokator({"ALL.TXT", "KARTE", "{4,2}"}, kFixedClock);
    ASSERT_EQ(result.status, 0);
    // At most the closing hint on the markers, as one plain line.
    const std::string& err = result.err;
    EXPECT_TRUE(err.empty() ||
                (err.starts_with("Hinweis: ") && err.find(" von 8308 Markierungen ") != std::string::npos &&
                 err.find_first_of("\r\x1b") == std::string::npos && err.find('\n') == err.size() - 1))
        << err;

    const e2e::Result piped =
        dir.shell("LOKATOR_TIME=4523100 " LOKATOR_BINARY " ALL.TXT KARTE '{4,2}' 2>&1 | cat >PIPED.TXT");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(dir.read("PIPED.TXT"), result.out + result.err);
}

// On a pseudo-terminal the line shows, rewritten in place, and is erased
// before the run's next output: without it the terminal shows what a run
// without progress shows, and the files are the same.
TEST_F(LongRuns, ProgressShowsOnATerminal)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs script(1) for a terminal";
    Workdir plain, terminal;
    for (const Workdir* dir : {&plain, &terminal}) {
        copyBase(*dir);
        dir->write("ALL.TXT", everyCode());
    }
    const e2e::Result reference = plain.lokator({"ALL.TXT", "KARTE", "{4,2}"}, kFixedClock);
    ASSERT_EQ(reference.status, 0);
    // A line at every look, however fast the machine runs the loop.
    const e2e::Result shown =
        terminal.shell("script -qec \"LOKATOR_PROGRESS_INTERVAL=0 LOKATOR_TIME=4523100 " LOKATOR_BINARY
                       " ALL.TXT KARTE '{4,2}'\" /dev/null </dev/null");
    ASSERT_EQ(shown.status, 0) << shown.err;

    // Each progress line is a CR, its text and an erase to the end of the line.
    const std::string& typescript = shown.out;
    std::string rest;
    bool sawLine = false;
    for (std::size_t at = 0; at < typescript.size();) {
        const std::size_t erase = typescript.find("\x1b[K", at);
        const std::size_t cr = typescript.find('\r', at);
        const bool framed = cr != std::string::npos && erase != std::string::npos && erase > cr;
        const std::string_view text =
            framed ? std::string_view(typescript).substr(cr + 1, erase - cr - 1) : std::string_view();
        if (framed && text.find_first_of("\r\n") == std::string_view::npos) {
            sawLine = sawLine || (text.starts_with("ALL.TXT: ") &&
                                  text.find(" von 8308 Zeilen, ") != std::string::npos && text.ends_with(" s"));
            rest += typescript.substr(at, cr - at);
            at = erase + 3;
        } else {
            const std::size_t next = cr == std::string::npos ? typescript.size() : cr + 1;
            rest += typescript.substr(at, next - at);
            at = next;
        }
    }
    EXPECT_TRUE(sawLine) << "no progress line in: " << typescript.substr(0, 2000);
    // The terminal turns every line end into CR LF; the console wraps at 80
    // columns there, the long hint too.
    std::string expected;
    for (const char c : "\x1b[2J\x1b[H" + reference.out + wrappedAt80(reference.err)) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(rest, expected);
    for (const char* file : kMapFiles) EXPECT_EQ(terminal.read(file), plain.read(file)) << file;
}

}  // namespace
