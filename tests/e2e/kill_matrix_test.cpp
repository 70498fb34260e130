// Every step on the file system of a run, the one at which it is killed
// outright: a map run and a "create" are killed at each rename, link,
// unlink and fsync in turn (tests/kill/file_step_shim.cpp), and so is the
// recovery of each killed run. One more run then finds the folder holding
// exactly one run's results, the earlier or the later, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;
using State = std::map<std::string, std::string>;

const std::string kTable = "10117  13.39 52.52\r\n20095  10.00 53.55\r\n";
const std::string kBorder = " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 0 \r\n";
constexpr int kKilled = 128 + 9;

// Every entry of the folder and of its subfolders: a file's bytes, where a
// link leads, or that it is a folder.
State stateOf(const Workdir& dir)
{
    State state;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        const std::string name = entry.path().lexically_relative(dir.path()).string();
        if (entry.is_symlink())
            state[name] = "(link to " + fs::read_symlink(entry.path()).string() + ")";
        else if (entry.is_directory())
            state[name] = "(folder)";
        else
            state[name] = dir.read(name);
    }
    return state;
}

// A folder as it stands, second names of a file (a commit's hard links) too.
struct Snapshot {
    State files;
    std::map<std::string, std::string> secondNames;  // name -> the first name of its file
};

Snapshot snapshotOf(const Workdir& dir)
{
    Snapshot snapshot{stateOf(dir), {}};
    std::map<std::pair<dev_t, ino_t>, std::string> seen;
    for (const auto& [name, bytes] : snapshot.files) {
        struct stat st;
        if (::lstat((dir.path() / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const auto [at, added] = seen.emplace(std::make_pair(st.st_dev, st.st_ino), name);
        if (!added) snapshot.secondNames[name] = at->second;
    }
    return snapshot;
}

void restore(const Workdir& dir, const Snapshot& snapshot)
{
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : snapshot.files) {  // a folder before what it holds
        if (snapshot.secondNames.count(name) != 0) continue;
        if (bytes == "(folder)")
            fs::create_directories(dir.path() / name);
        else if (bytes.starts_with("(link to "))
            fs::create_symlink(bytes.substr(9, bytes.size() - 10), dir.path() / name);
        else
            dir.write(name, bytes);
    }
    for (const auto& [name, first] : snapshot.secondNames) fs::create_hard_link(dir.path() / first, dir.path() / name);
}

std::map<std::string, std::string> shimmed(std::map<std::string, std::string> env)
{
    env["LD_PRELOAD"] = STEP_SHIM;
    // A sanitized build: the shim comes before the sanitizer's runtime.
    env["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
    env["LOKATOR_TIME"] = "4523100";
    return env;
}

// The file system as one without hard links (vfat, exFAT), or as it is.
bool withoutHardLinks = false;
// Where lokator-daten makes its folder of its own; empty for lokator's runs.
std::string datenScratch;

e2e::Result runOf(const Workdir& dir, const std::vector<std::string>& arguments, std::map<std::string, std::string> env,
                  bool daten)
{
    if (withoutHardLinks) env["LOKATOR_NO_LINKS"] = "1";
    if (!daten) return dir.lokator(arguments, env);
    env["TMPDIR"] = datenScratch;
    return dir.daten(arguments, env);
}

// The steps on the file system a run takes when it is not killed.
long stepsOf(const Workdir& dir, const std::vector<std::string>& arguments, int status, bool daten = false)
{
    const std::string count = dir.path().string() + ".steps";
    const e2e::Result result = runOf(dir, arguments, shimmed({{"LOKATOR_STEP_COUNT", count}}), daten);
    EXPECT_EQ(result.status, status) << result.out << result.err;
    const long steps = std::stol(e2e::readFile(count));
    fs::remove(count);
    return steps;
}

e2e::Result killedAt(const Workdir& dir, const std::vector<std::string>& arguments, long step, bool daten = false)
{
    return runOf(dir, arguments, shimmed({{"LOKATOR_KILL_AT", std::to_string(step)}}), daten);
}

// The files in which `state` differs from both runs' folders.
std::string differences(const State& state, const State& earlier, const State& later)
{
    std::string text;
    std::set<std::string> names;
    for (const State* each : {&state, &earlier, &later})
        for (const auto& entry : *each) names.insert(entry.first);
    for (const std::string& name : names) {
        const auto at = [&](const State& s) {
            if (s.count(name) == 0) return std::string("(missing)");
            const std::string& bytes = s.at(name);
            return bytes.size() < 600 ? bytes : std::to_string(bytes.size()) + " bytes";
        };
        if (at(state) != at(earlier) || at(state) != at(later))
            text += "\n" + name + ": " + testing::PrintToString(at(state)) + " earlier " +
                    testing::PrintToString(at(earlier)) + " later " + testing::PrintToString(at(later));
    }
    return text;
}

// What one run may leave in the folder: `project` keeps what the check
// compares (a create's by-products stay as its steps leave them).
struct Matrix {
    std::vector<std::string> arguments;
    Snapshot earlier;  // the folder before the run
    State later;       // and after it
    std::function<State(State)> project = [](State state) { return state; };
    // Another state that is one run's, where a run commits twice.
    std::function<bool(const State&)> alsoOneRun = [](const State&) { return false; };
    bool daten = false;  // the run is lokator-daten's, not lokator's
    long runSteps = 0, recoverySteps = 0, kills = 0, earlierSeen = 0, laterSeen = 0, betweenSeen = 0;

    // One more run (one that stops at a missing list, after its recovery)
    // and the folder is one run's.
    void checkOneRun(const Workdir& dir, const std::string& trace)
    {
        const e2e::Result next = withoutHardLinks ? dir.lokator({"FEHLT.TXT"}, shimmed({{"LOKATOR_NO_LINKS", "1"}}))
                                                  : dir.lokator({"FEHLT.TXT"});
        EXPECT_EQ(next.status, 1) << trace << next.err;
        const State state = project(stateOf(dir));
        const bool isEarlier = state == project(earlier.files), isLater = state == project(later);
        EXPECT_TRUE(isEarlier || isLater || alsoOneRun(state))
            << trace << differences(state, project(earlier.files), project(later));
        earlierSeen += isEarlier;
        laterSeen += isLater && !isEarlier;
    }

    void run(const Workdir& dir)
    {
        restore(dir, earlier);
        runSteps = stepsOf(dir, arguments, 0, daten);
        for (long step = 1; step <= runSteps; ++step) {
            const std::string trace = "killed at step " + std::to_string(step);
            restore(dir, earlier);
            ASSERT_EQ(killedAt(dir, arguments, step, daten).status, kKilled) << trace;
            ++kills;
            const Snapshot killed = snapshotOf(dir);
            // The recovery killed in turn at each of its own steps.
            const long steps = stepsOf(dir, {"FEHLT.TXT"}, 1);
            for (long again = 1; again <= steps; ++again) {
                restore(dir, killed);
                ASSERT_EQ(killedAt(dir, {"FEHLT.TXT"}, again).status, kKilled) << trace;
                ++recoverySteps;
                checkOneRun(dir, trace + ", its recovery at step " + std::to_string(again));
            }
            restore(dir, killed);
            checkOneRun(dir, trace);
        }
    }
};

// Also where the file system keeps no second name of a file (the files of
// before are then moved aside instead, which undoes as well), and where the
// results are the user's own links to files in another folder (what is kept
// aside is then the content of the link's target, beside it).
struct MapRunCase {
    const char* name;
    bool noLinks;
    bool linked;
};

class KillMatrixMapRun : public testing::TestWithParam<MapRunCase> {};

TEST_P(KillMatrixMapRun, KilledAtAnyStepLeavesOneRunsResults)
{
    const MapRunCase c = GetParam();
    withoutHardLinks = c.noLinks;
    Workdir dir;
    dir.write("LISTE.TXT", "10117 Berlin\r\n20095 Hamburg\r\n");
    dir.write("LOKATOR.PLZ", kTable);
    dir.write("LOKATOR.PLG", kBorder);
    if (c.linked) {
        fs::create_directory(dir.path() / "web");
        fs::create_symlink("web/liste.koo", dir.path() / "LOKATOR.KOO");
        fs::create_symlink("web/karte.bmp", dir.path() / "LOKATOR.BMP");
    }
    const std::vector<std::string> mapRun = {"LISTE.TXT", "KARTE", "{4,2}"};
    ASSERT_EQ(dir.lokator(mapRun, {{"LOKATOR_TIME", "600"}}).status, 0);
    dir.write("LISTE.TXT", "20095 Hamburg\r\n");
    Matrix matrix{mapRun, snapshotOf(dir), {}};
    ASSERT_EQ(dir.lokator(mapRun, {{"LOKATOR_TIME", "4523100"}}).status, 0);
    matrix.later = stateOf(dir);
    matrix.run(dir);
    EXPECT_GT(matrix.earlierSeen, 0);
    EXPECT_GT(matrix.laterSeen, 0);
    std::printf("map run %s: %ld kill points, %ld kills of the recovery\n", c.name, matrix.runSteps,
                matrix.recoverySteps);
    withoutHardLinks = false;
}

// Also where the file system keeps no second name of a file (the files of
// before are then moved aside instead, which undoes as well), and where
// results are the user's own links to files in another folder (what is kept
// aside is then the content of the link's target, beside it).
INSTANTIATE_TEST_SUITE_P(Folders, KillMatrixMapRun,
                         testing::Values(MapRunCase{"with_hard_links", false, false},
                                         MapRunCase{"with_hard_links_results_linked", false, true},
                                         MapRunCase{"without_hard_links", true, false},
                                         MapRunCase{"without_hard_links_results_linked", true, true}),
                         [](const testing::TestParamInfo<MapRunCase>& info) { return info.param.name; });

TEST(KillMatrix, ACreateKilledAtAnyStepLeavesOneRunsBaseData)
{
    Workdir dir;
    for (const char* file : {"LOKATOR.DAT", "LOKATOR.BUL", "LOKATOR.BRD"})
        dir.copyFixture(std::string("builder/common/") + file, file);
    dir.write("LISTE.TXT", "01067 Dresden\r\n");
    dir.write("LOKATOR.PLZ", kTable);
    dir.write("LOKATOR.PLG", kBorder);
    ASSERT_EQ(dir.lokator({"LISTE.TXT"}).status, 0);
    const std::vector<std::string> create = {"LISTE.TXT", "create"};
    Matrix matrix{create, snapshotOf(dir), {}};
    ASSERT_EQ(dir.lokator(create).status, 0);
    matrix.later = stateOf(dir);
    // The steps' by-products stay as the steps leave them; the base data,
    // the results and their record are all or nothing, and nothing else is left.
    matrix.project = [](State state) {
        for (const char* byProduct :
             {"LOKATOR.BND", "LOKATOR.STD", "LOKATOR.STT", "LOKATOR.TMP", "LOKATOR.ORT", "LOKATOR.BR"})
            state.erase(byProduct);
        return state;
    };
    // The base data are built and committed before the lookup: killed
    // between the two commits, the new base data stand beside the results of
    // before, each of one run.
    matrix.alsoOneRun = [&](const State& state) {
        State between = matrix.project(matrix.earlier.files);
        for (const auto name : {"LOKATOR.PLZ", "LOKATOR.PLG"}) between[name] = matrix.later.at(name);
        const bool isBetween = state == between;
        matrix.betweenSeen += isBetween;
        return isBetween;
    };
    matrix.run(dir);
    EXPECT_GT(matrix.earlierSeen, 0);
    EXPECT_GT(matrix.laterSeen, 0);
    EXPECT_GT(matrix.betweenSeen, 0);
    std::printf("create: %ld kill points, %ld kills of the recovery\n", matrix.runSteps, matrix.recoverySteps);
}

// lokator-daten puts seven files of base data in place in one commit: killed
// at any step, the next run of lokator finds all seven of before or all
// seven new ones.
TEST(KillMatrix, NewBaseDataKilledAtAnyStepAreAllOrNothing)
{
    Workdir dir, scratch;
    datenScratch = scratch.path().string();
    const auto place = [](const std::string& code, const std::string& name, const std::string& lat) {
        return "DE\t" + code + "\t" + name + "\tSachsen\tSN\t\t00\tLandkreis\t14627\t" + lat + "\t13.0\t4\n";
    };
    dir.copyData("LOKATOR.BRD", "LOKATOR.BRD");
    dir.write("ALT.txt", place("01001", "Eins", "51.0") + place("01002", "Zwei", "51.1"));
    dir.write("NEU.txt", place("01001", "Eins", "51.0") + place("01003", "Drei", "51.3"));
    ASSERT_EQ(dir.daten({"--uebernehmen", "ALT.txt"}, {{"TMPDIR", datenScratch}}).status, 0);
    const std::vector<std::string> adopt = {"--uebernehmen", "NEU.txt"};
    Matrix matrix{adopt, snapshotOf(dir), {}};
    matrix.daten = true;
    ASSERT_EQ(dir.daten(adopt, {{"TMPDIR", datenScratch}}).status, 0);
    matrix.later = stateOf(dir);
    matrix.run(dir);
    EXPECT_GT(matrix.earlierSeen, 0);
    EXPECT_GT(matrix.laterSeen, 0);
    std::printf("lokator-daten: %ld kill points, %ld kills of the recovery\n", matrix.runSteps, matrix.recoverySteps);
    datenScratch.clear();
}

}  // namespace
