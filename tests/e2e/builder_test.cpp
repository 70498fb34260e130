// The base-data builder, run through the real binary with `create` on small
// raw files. Each case is a folder under tests/fixtures/builder: its input
// files are copied into the run folder over those of `common`, and every
// NAME.expected in it is compared byte for byte with the file NAME the run
// left. stdout.expected holds the builder's part of the console (after the
// input list's name, up to the lookup's opening message), stderr.expected the
// error text (empty when missing).
//
// After a deliberate change of a format, LOKATOR_REGENERATE_FIXTURES=1 makes
// the runs overwrite the existing expected files; review the diff like code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

const fs::path kCaseRoot = fs::path(FIXTURE_DIR) / "builder";
constexpr const char* kLookupStart = "PLZ werden herausgesucht";
constexpr const char* kExpectedSuffix = ".expected";

bool regenerating()
{
    const char* flag = std::getenv("LOKATOR_REGENERATE_FIXTURES");
    return flag != nullptr && *flag != '\0' && std::string(flag) != "0";
}

bool isExpected(const fs::path& file)
{
    const std::string name = file.filename().string();
    return name.size() > std::string(kExpectedSuffix).size() &&
           name.compare(name.size() - std::string(kExpectedSuffix).size(), std::string::npos, kExpectedSuffix) == 0;
}

// The console from after the input list's name line up to the lookup.
std::string builderConsole(const std::string& out)
{
    const std::string start = e2e::banner() + "msort muß installiert sein!\nBasisdaten erzeugen...LISTE.TXT\n";
    if (out.compare(0, start.size(), start) != 0) return "unexpected start of the console:\n" + out;
    const std::string rest = out.substr(start.size());
    return rest.substr(0, rest.find(kLookupStart));
}

void prepare(const Workdir& dir, const std::vector<std::string>& inputFolders, const std::vector<std::string>& removed)
{
    for (const auto& folder : inputFolders) {
        for (const auto& entry : fs::directory_iterator(kCaseRoot / folder)) {
            if (!entry.is_regular_file() || isExpected(entry.path())) continue;
            dir.copyFixture("builder/" + folder + "/" + entry.path().filename().string(),
                            entry.path().filename().string());
        }
    }
    for (const auto& name : removed) fs::remove(dir.path() / name);
    dir.write("LISTE.TXT", "01067 Dresden\r\n");
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Compares what the run left with the case's expected files.
void expectCaseFiles(const std::string& caseName, const Workdir& dir, const e2e::Result& result)
{
    const fs::path folder = kCaseRoot / caseName;
    const std::string console = builderConsole(result.out);
    if (regenerating()) {
        writeBytes(folder / "stdout.expected", console);
        if (!result.err.empty() || fs::exists(folder / "stderr.expected"))
            writeBytes(folder / "stderr.expected", result.err);
    }
    EXPECT_EQ(console, e2e::readFile(folder / "stdout.expected"));
    const fs::path errFile = folder / "stderr.expected";
    EXPECT_EQ(result.err, fs::exists(errFile) ? e2e::readFile(errFile) : std::string());

    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!isExpected(entry.path())) continue;
        const std::string expectedName = entry.path().filename().string();
        if (expectedName == "stdout.expected" || expectedName == "stderr.expected") continue;
        const std::string name = expectedName.substr(0, expectedName.size() - std::string(kExpectedSuffix).size());
        SCOPED_TRACE(name);
        ASSERT_TRUE(dir.exists(name));
        if (regenerating()) writeBytes(entry.path(), dir.read(name));
        EXPECT_EQ(dir.read(name), e2e::readFile(entry.path()));
    }
}

struct BuilderCase {
    const char* name;                  // the folder with the expected files
    std::vector<std::string> inputs;   // folders whose input files are copied, later ones win
    std::vector<std::string> removed;  // input files taken away again
    int status;
    std::vector<std::string> absent;  // files the run must not create
};

void runCase(const BuilderCase& c)
{
    SCOPED_TRACE(c.name);
    Workdir dir;
    prepare(dir, c.inputs, c.removed);
    const e2e::Result result = dir.lokator({"LISTE.TXT", "create"});
    EXPECT_EQ(result.status, c.status);
    // A builder that went through hands on to the lookup.
    if (c.status == 0) {
        EXPECT_NE(result.out.find(kLookupStart), std::string::npos);
    }
    expectCaseFiles(c.name, dir, result);
    for (const auto& name : c.absent) EXPECT_FALSE(dir.exists(name)) << name;
}

TEST(Builder, ImportStatesAndCentres)
{
    const BuilderCase cases[] = {
        // Comment lines, a "#" data line, dropped lines, several codes per
        // entry, "?", four- and six-digit, empty and failing items (9E999
        // among them, which reads as infinity), the last line without CR LF;
        // every file of the pipeline.
        {"import_fields", {"common", "import_fields"}, {}, 0, {}},
        // One, two and three state keys per code, a key the table lacks, a
        // table line too short for a name.
        {"states", {"common", "states"}, {}, 0, {}},
        // One line, central and sub-place lines, only central lines, a
        // sub-place line without the usual blanks, a negative mean.
        {"centres", {"common", "centres"}, {}, 0, {}},
    };
    for (const auto& c : cases) runCase(c);
}

TEST(Builder, BorderOutline)
{
    const BuilderCase cases[] = {
        {"border_example", {"common", "border_example"}, {}, 0, {}},
        // Leading and inner blanks, a line without a blank, a lower-case end,
        // 7 significant digits, a block closed by ENDE at the end of the file.
        {"border_line_forms", {"common", "border_line_forms"}, {}, 0, {}},
        {"border_negative", {"common", "border_negative"}, {}, 0, {}},
        {"border_no_block", {"common", "border_no_block"}, {}, 0, {}},
    };
    for (const auto& c : cases) runCase(c);
}

TEST(Builder, RunTimeErrorsLeaveWhatWasWritten)
{
    const BuilderCase cases[] = {
        {"missing_dat", {"common"}, {"LOKATOR.DAT"}, 2, {"LOKATOR.PLZ", "LOKATOR.BND", "LOKATOR.STD"}},
        {"dat_empty", {"common", "dat_empty"}, {}, 2, {"LOKATOR.PLZ"}},
        {"dat_only_comments", {"common", "dat_only_comments"}, {}, 2, {"LOKATOR.PLZ"}},
        {"no_accepted_code", {"common", "no_accepted_code"}, {}, 2, {"LOKATOR.PLZ"}},
        // The by-products of the import stay; the place list, a half-built
        // table, goes.
        {"missing_bul", {"common", "import_fields"}, {"LOKATOR.BUL"}, 2, {"LOKATOR.PLZ"}},
        {"bul_empty", {"common", "bul_empty"}, {}, 2, {}},
        {"missing_brd", {"common"}, {"LOKATOR.BRD"}, 2, {"LOKATOR.BR", "LOKATOR.PLG"}},
        {"border_empty", {"common", "border_empty"}, {}, 2, {"LOKATOR.PLG"}},
        {"border_title_only", {"common", "border_title_only"}, {}, 2, {"LOKATOR.PLG"}},
        // The border file of an earlier run is not touched.
        {"border_unclosed", {"common", "border_unclosed"}, {}, 2, {}},
        // Coordinates beyond the single range have no text form: "Überlauf".
        {"dat_overflow", {"common", "dat_overflow"}, {}, 2, {"LOKATOR.TMP", "LOKATOR.PLZ"}},
        {"border_overflow", {"common", "border_overflow"}, {}, 2, {"LOKATOR.PLG"}},
    };
    for (const auto& c : cases) runCase(c);
}

// A group file that comes back empty: the only way there is a group file
// that swallows what is written to it.
TEST(Builder, GroupFileThatComesBackEmptyStopsTheRun)
{
    if (!e2e::kPosixHost) GTEST_SKIP() << e2e::kPosixOnly;
    Workdir dir;
    prepare(dir, {"common", "centres"}, {});
    fs::create_symlink("/dev/null", dir.path() / "LOKATOR.ORT");
    const e2e::Result result = dir.lokator({"LISTE.TXT", "create"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(builderConsole(result.out),
              std::string(" 12 ") + std::string(10, ' ') + " Einträge.\n 6  PLZ mit Bundeslaendern.\n");
    EXPECT_EQ(result.err,
              "\nDie PLZ 02002 hat Probleme. Neben dem Zentralort keine Unterörter!\n"
              "STOP in Modul LOKATOR an Adresse LOKATOR.ORT\n");
    // No half-built table is left behind.
    EXPECT_FALSE(dir.exists("LOKATOR.PLZ"));
    EXPECT_FALSE(dir.exists("LOKATOR.PLG"));
}

// The table and the border file that later runs read: a create that ends
// early leaves them as they were, or leaves none when there were none, and
// keeps no saved copy either way. The by-products are the other tests' concern.
TEST(Builder, ACreateThatEndsEarlyLeavesTableAndBorderAsBefore)
{
    using Link = std::pair<std::string, std::string>;  // a file of the run made a link to a device
    struct EarlyEnd {
        const char* what;
        std::vector<std::string> inputs;
        std::vector<std::string> removed;
        std::optional<Link> link;
        std::map<std::string, std::string> env;
        e2e::StandardOutput out;
        int status;
    };
    constexpr auto captured = e2e::StandardOutput::Captured;
    const EarlyEnd cases[] = {
        {"raw data missing", {"common"}, {"LOKATOR.DAT"}, {}, {}, captured, 2},
        {"no German line in the raw data", {"common", "no_accepted_code"}, {}, {}, {}, captured, 2},
        {"state table missing", {"common"}, {"LOKATOR.BUL"}, {}, {}, captured, 2},
        {"state table empty", {"common", "bul_empty"}, {}, {}, {}, captured, 2},
        {"sorter fails", {"common"}, {}, {}, {{"COMSPEC", "/bin/false"}}, captured, 2},
        {"disk full at the sorted file", {"common"}, {}, Link{"LOKATOR.TMP", "/dev/full"}, {}, captured, 2},
        {"group file comes back empty", {"common", "centres"}, {}, Link{"LOKATOR.ORT", "/dev/null"}, {}, captured, 1},
        // The table is complete by then, and goes all the same.
        {"border source missing", {"common"}, {"LOKATOR.BRD"}, {}, {}, captured, 2},
        {"border source unclosed", {"common", "border_unclosed"}, {}, {}, {}, captured, 2},
        // The console is flushed before the first sort.
        {"console pipe without a reader", {"common"}, {}, {}, {}, e2e::StandardOutput::PipeWithoutReader, 141},
    };
    const std::string earlierTable = "10117  13.39 52.52\r\n";
    const std::string earlierBorder = " 13 \r\n 14 \r\n 52 \r\n 53 \r\n 0 \r\n";
    for (const auto& c : cases) {
        // A device to link to, and a COMSPEC that msort.exe does not go through.
        if ((c.link || !c.env.empty()) && !e2e::kPosixHost) continue;
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (earlier ? ", earlier table" : ", no earlier table"));
            Workdir dir;
            prepare(dir, c.inputs, c.removed);
            if (earlier) {
                dir.write("LOKATOR.PLZ", earlierTable);
                dir.write("LOKATOR.PLG", earlierBorder);
            } else {
                fs::remove(dir.path() / "LOKATOR.PLG");
            }
            if (c.link) fs::create_symlink(c.link->second, dir.path() / c.link->first);
            const e2e::Result result = dir.lokator({"LISTE.TXT", "create"}, c.env, c.out);
            EXPECT_EQ(result.status, c.status) << result.err;
            if (earlier) {
                EXPECT_EQ(dir.read("LOKATOR.PLZ"), earlierTable);
                EXPECT_EQ(dir.read("LOKATOR.PLG"), earlierBorder);
            } else {
                EXPECT_FALSE(dir.exists("LOKATOR.PLZ"));
                EXPECT_FALSE(dir.exists("LOKATOR.PLG"));
            }
            EXPECT_FALSE(dir.exists("LOKATOR.BAU"));
        }
    }
}

// A create that goes through replaces the table and keeps nothing aside. A
// create killed before it was done left its journal and the table of before
// aside: the next create puts that back before it begins, and it, not the
// half-built table, is what a failed create leaves.
TEST(Builder, SavedCopiesGoWhenTheCreateIsDone)
{
    const std::string earlierTable = "10117  13.39 52.52\r\n";
    const std::string halfBuilt = "01067 13.7400 51.0500  Dresden  -  -\r\n";
    const std::string rebuilt = "01067 13.74 51.05\r\n";
    struct Case {
        const char* what;
        bool killedBefore;  // the earlier table waits aside, with the journal
        bool fails;
        std::string table;  // LOKATOR.PLZ afterwards
    };
    const Case cases[] = {
        {"earlier table, create goes through", false, false, rebuilt},
        {"killed before, create goes through", true, false, rebuilt},
        {"killed before, create fails", true, true, earlierTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        prepare(dir, {"common"}, c.fails ? std::vector<std::string>{"LOKATOR.BUL"} : std::vector<std::string>{});
        dir.write(c.killedBefore ? ".LOKATOR.PLZ.neu-Kept01.alt" : "LOKATOR.PLZ", earlierTable);
        if (c.killedBefore) {
            dir.write("LOKATOR.PLZ", halfBuilt);
            dir.write("LOKATOR.BAU",
                      "LOKATOR-Basisdaten 1\r\nStand: \x9A"
                      "bergabe\r\nVorher: neu\r\nLOKATOR.PLZ - - alt Kept01\r\nLOKATOR.PLG - - neu Kept01\r\n");
        }
        dir.write("LOKATOR.PLG", " 0 \r\n");
        const e2e::Result result = dir.lokator({"LISTE.TXT", "create"});
        EXPECT_EQ(result.status, c.fails ? 2 : 0) << result.err;
        EXPECT_EQ(dir.read("LOKATOR.PLZ"), c.table);
        // The journal's border file was new to the folder: the one there went with the undo.
        EXPECT_EQ(dir.exists("LOKATOR.PLG"), !c.fails || !c.killedBefore);
        EXPECT_EQ(dir.exists("LOKATOR.PLG") && dir.read("LOKATOR.PLG") == " 0 \r\n", c.fails && !c.killedBefore);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        EXPECT_FALSE(dir.exists("LOKATOR.BAU"));
    }
}

std::vector<std::string> crlfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const auto end = bytes.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(from) + "<no CR LF>");
            break;
        }
        lines.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

TEST(Builder, BundledDataGoesThrough)
{
    Workdir dir;
    for (const char* name : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir.copyData(name, name);
    const e2e::Result result = dir.lokator({"LISTE.TXT", "create"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string console = builderConsole(result.out);

    // 16,477 codes in 16,100 entries: 16 progress dots, then the zone move.
    EXPECT_EQ(console.find(std::string(16, '.') + " 16477 " + std::string(5, ' ') + " Einträge.\n"), 0u) << console;
    std::size_t twoStates = 0;
    for (std::size_t at = 0; (at = console.find(" existiert in den beiden Bundeslaendern ", at)) != std::string::npos;
         ++at)
        ++twoStates;
    EXPECT_EQ(twoStates, 11u);
    EXPECT_NE(console.find("\n12529 existiert in den beiden Bundeslaendern BB und BE\n"), std::string::npos);
    EXPECT_NE(console.find(" 8308  PLZ mit Bundeslaendern.\n"), std::string::npos);
    EXPECT_NE(console.find("\n" + std::string(8, '.') + " 8308  PLZ mit Koordinaten.\n"), std::string::npos);
    EXPECT_NE(
        console.find("PLZ mit Koordinaten.\nDeutschland, Staatsgrenze und Kueste (Natural Earth 1:10m, gemeinfrei)\n"),
        std::string::npos);

    const std::vector<std::string> table = crlfLines(dir.read("LOKATOR.PLZ"));
    ASSERT_EQ(table.size(), 8308u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(table[i].size(), 17u) << table[i];
        if (i > 0) {
            ASSERT_LT(table[i - 1].substr(0, 5), table[i].substr(0, 5));
        }
    }
    // 87491 has no state key: its line holds the code and the blank.
    EXPECT_NE(dir.read("LOKATOR.BND").find("\r\n87491 \r\n"), std::string::npos);
    EXPECT_EQ(crlfLines(dir.read("LOKATOR.BND")).size(), 8308u);
    EXPECT_EQ(crlfLines(dir.read("LOKATOR.STT")).size(), 16477u);

    // 3,010 points and 22 END lines; the count equals half the body.
    const std::vector<std::string> border = crlfLines(dir.read("LOKATOR.PLG"));
    ASSERT_EQ(border.size(), 5u + 2 * 3032u);
    EXPECT_EQ(border[4], " 3032 ");
}

}  // namespace

namespace {

// A small machine or a tight limit: the bundled data needs far less than the
// sorter's budget.
TEST(Builder, BundledDataUnderAMemoryLimit)
{
    if (!e2e::kPosixHost) GTEST_SKIP() << e2e::kPosixOnly;
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    Workdir dir;
    for (const char* name : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir.copyData(name, name);
    const e2e::Result result = dir.shell("ulimit -v 150000; exec '" LOKATOR_BINARY "' LISTE.TXT create");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(crlfLines(dir.read("LOKATOR.PLZ")).size(), 8308u);
}

}  // namespace

namespace {

// A place name holding a stray CR byte stays one record through the sorts:
// the table comes out as without it, and only that name differs.
TEST(Builder, AStrayCarriageReturnInAPlaceNameStaysInItsRecord)
{
    const std::string data = e2e::readFile(std::filesystem::path(DATA_DIR) / "LOKATOR.DAT");
    const std::string name = "; Sankt Andreasberg;";
    const auto at = data.find(name);
    ASSERT_NE(at, std::string::npos);
    std::string stray = data;
    stray.replace(at, name.size(), "; Sankt Andr\reasberg;");

    Workdir plain, withCr;
    for (const Workdir* dir : {&plain, &withCr})
        for (const char* file : {"LOKATOR.BUL", "LOKATOR.BRD", "LISTE.TXT"}) dir->copyData(file, file);
    plain.write("LOKATOR.DAT", data);
    withCr.write("LOKATOR.DAT", stray);
    ASSERT_EQ(plain.lokator({"LISTE.TXT", "create"}).status, 0);
    ASSERT_EQ(withCr.lokator({"LISTE.TXT", "create"}).status, 0);

    EXPECT_EQ(plain.read("LOKATOR.PLZ"), withCr.read("LOKATOR.PLZ"));
    const std::vector<std::string> names = crlfLines(plain.read("LOKATOR.STT"));
    const std::vector<std::string> strayNames = crlfLines(withCr.read("LOKATOR.STT"));
    ASSERT_EQ(names.size(), strayNames.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == strayNames[i]) continue;
        ++differing;
        EXPECT_NE(strayNames[i].find("Sankt Andr\reasberg"), std::string::npos) << strayNames[i];
    }
    EXPECT_EQ(differing, 1u);
}

}  // namespace

namespace {

// A lone CR stays in its record wherever it stands: in the first entry of a
// CR LF file, where the sorter left to its own rule would take it for the line
// end of the whole file, and in a file of LF lines.
TEST(Builder, ALoneCrStaysInItsRecordEverywhere)
{
    const std::string leipzig = "2; DE; SN; K; 1; 4; Leipzig; -; -; 51.34; 12.37; Ort; 04109";
    const struct {
        const char* what;
        std::string dat;
    } cases[] = {
        {"a CR in the first entry",
         "# Orte\r\n1; DE; SN; K; 1; 4; Dres\rden; -; -; 51.05; 13.74; Ort; 01067\r\n" + leipzig + "\r\n"},
        {"a lone CR in a file of LF lines",
         "# Orte\n1; DE; SN; K; 1; 4; Dres\rden; -; -; 51.05; 13.74; Ort; 01067\n" + leipzig + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        prepare(dir, {"common"}, {});
        dir.write("LOKATOR.DAT", c.dat);
        const e2e::Result result = dir.lokator({"LISTE.TXT", "create"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(dir.read("LOKATOR.PLZ"), "01067 13.74 51.05\r\n04109 12.37 51.34\r\n");
        EXPECT_EQ(dir.read("LOKATOR.STT"), "01067 Dres\rden\r\n04109 Leipzig\r\n");
        EXPECT_EQ(dir.read("LOKATOR.BND"), "01067 Sachsen\r\n04109 Sachsen\r\n");
    }
}

}  // namespace
