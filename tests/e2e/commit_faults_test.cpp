// What can meet a run's commit: a disk that fills up half-way, a record
// that anyone could have put in the folder, another user's file in a shared
// folder, a folder mounted read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

const std::string kTable = "10117  13.39 52.52\r\n20095  10.00 53.55\r\n";
const std::string kBorder = " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 0 \r\n";

void lookupFiles(const Workdir& dir)
{
    dir.write("LISTE.TXT", "10117 Berlin\r\n20095 Hamburg\r\n");
    dir.write("LOKATOR.PLZ", kTable);
    dir.write("LOKATOR.PLG", kBorder);
}

// A small disk of its own (a tmpfs in a mount namespace) that holds a map
// run and is then filled up to a number of free blocks, from none up, until
// the next map run gets its results in place: with the fewest blocks free
// that lets it, the files kept aside take the last of them while the
// renames are under way. Closing the record needs no block more.
TEST(CommitFaults, ADiskFullOnceTheResultsAreInPlaceLeavesACommittedRun)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a mount of our own needs root";
    Workdir dir;
    lookupFiles(dir);
    const std::string script = R"sh(
set -u
mkdir disk && mount -t tmpfs -o size=2m tmpfs disk || exit 77
cd disk
cp ../LISTE.TXT ../LOKATOR.PLZ ../LOKATOR.PLG .
LOKATOR_TIME=600 "$LOKATOR" LISTE.TXT KARTE '{4,2}' >/dev/null || exit 3
printf '20095 Hamburg\r\n' > LISTE.TXT
mkdir ../before && cp -a . ../before/
for free in $(seq 0 80); do
  find . -mindepth 1 -delete && cp -a ../before/. .
  fill=$(( $(stat -f -c %a .) - free ))
  [ "$fill" -gt 0 ] && dd if=/dev/zero of=FUELLUNG bs=$(stat -f -c %S .) count=$fill 2>/dev/null
  LOKATOR_TIME=4523100 "$LOKATOR" LISTE.TXT KARTE '{4,2}' > ../console.txt 2>&1
  status=$?
  rm -f FUELLUNG
  if [ "$(cat LOKATOR.KOO)" = "$(printf '20095  10.00  53.55\r')" ]; then
    echo "free=$free status=$status"; ls -A; sed -n 4p LOKATOR.ERG; exit 0
  fi
done
exit 4
)sh";
    dir.write("voll.sh", script);
    const e2e::Result result = dir.shell("LOKATOR='" + std::string(LOKATOR_BINARY) + "' unshare -m bash voll.sh");
    if (result.status == 77) GTEST_SKIP() << "no tmpfs of our own here";
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find(" status=0\n"), std::string::npos) << result.out << dir.read("console.txt");
    EXPECT_NE(result.out.find("Stand: fertig"), std::string::npos) << result.out << result.err;
    EXPECT_EQ(result.out.find(".alt"), std::string::npos) << result.out << result.err;
    EXPECT_EQ(result.out.find(".neu-"), std::string::npos) << result.out << result.err;
}

// A run's record read as what anyone may have put in the folder: what is no
// record ends the run at once, naming it, before anything changes, and is
// never waited for; a result it names is read only when it is a regular
// file. Each run is held to 20 seconds: a run that waits is a failure.
TEST(CommitFaults, ARecordThatIsNoRecordIsNamedAndNeverWaitedFor)
{
    const std::string cutOff =
        "LOKATOR-Ergebnisse 1\r\nLauf: Liste\r\nAufruf: LISTE.TXT\r\nStand: \x9A"
        "bergabe\r\nVorher: neu\r\nLOKATOR.KOO 21 3d872fb94b29fd2f alt Kept01\r\n";
    struct Case {
        const char* what;
        std::function<void(const Workdir&)> plant;
        const char* said;  // empty: the run goes on
    };
    const Case cases[] = {
        {"a FIFO", [](const Workdir& dir) { ::mkfifo((dir.path() / "LOKATOR.ERG").c_str(), 0644); },
         "LOKATOR.ERG ist kein Protokoll eines Laufs (keine gew\xC3\xB6hnliche Datei)"},
        {"a sparse file of 2 GiB",
         [](const Workdir& dir) {
             dir.write("LOKATOR.ERG", "");
             fs::resize_file(dir.path() / "LOKATOR.ERG", std::uintmax_t{2} << 30);
         },
         "LOKATOR.ERG ist kein Protokoll eines Laufs (mehr als 8192 Bytes)"},
        {"no record", [](const Workdir& dir) { dir.write("LOKATOR.ERG", "hallo\r\n"); },
         "LOKATOR.ERG ist kein Protokoll eines Laufs (unvollst\xC3\xA4ndig oder fremd)"},
        {"a result twice, kept and new",
         [&](const Workdir& dir) {
             dir.write("LOKATOR.ERG", cutOff + "LOKATOR.KOO 21 3d872fb94b29fd2f neu Kept02\r\n");
         },
         "LOKATOR.ERG ist kein Protokoll eines Laufs (unvollst\xC3\xA4ndig oder fremd)"},
        {"a cut-off record whose result leads to /dev/zero",
         [&](const Workdir& dir) {
             dir.write("LOKATOR.ERG", cutOff);
             fs::create_symlink("/dev/zero", dir.path() / "LOKATOR.KOO");
         },
         ""},
        {"a record only without regard to case, a FIFO",
         [](const Workdir& dir) { ::mkfifo((dir.path() / "lokator.erg").c_str(), 0644); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        lookupFiles(dir);
        c.plant(dir);
        const e2e::Result result = dir.shell("timeout 20 '" LOKATOR_BINARY "' LISTE.TXT");
        if (*c.said != '\0') {
            EXPECT_EQ(result.status, 2) << result.out << result.err;
            EXPECT_NE((result.out + result.err).find(c.said), std::string::npos) << result.out << result.err;
            EXPECT_FALSE(dir.exists("LOKATOR.KOO") && fs::is_regular_file(dir.path() / "LOKATOR.KOO"));
        } else {
            EXPECT_EQ(result.status, 0) << result.out << result.err;
        }
        const e2e::Result seite = dir.shell("timeout 20 '" SEITE_BINARY "'");
        EXPECT_NE(seite.status, 124) << "lokator-seite waited";
    }
}

// Another user's link in a shared sticky folder as the record is refused
// before anything is read or written, as the kernel would refuse it.
TEST(CommitFaults, AForeignLinkAsTheRecordIsRefusedAtTheStart)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    Workdir dir;
    lookupFiles(dir);
    dir.write("geschuetzt", "only root may write this");
    fs::create_symlink("geschuetzt", dir.path() / "LOKATOR.ERG");
    ASSERT_EQ(::lchown((dir.path() / "LOKATOR.ERG").c_str(), 65534, 65534), 0);
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("LOKATOR.ERG ist kein Protokoll eines Laufs (ein fremder Verweis)"), std::string::npos)
        << result.out << result.err;
    EXPECT_FALSE(dir.exists("LOKATOR.KOO"));
    EXPECT_EQ(dir.read("geschuetzt"), "only root may write this");
}

// Files kept aside are known by their exact names only: what merely looks
// like one without regard to case, or is named as the files of before were
// once kept, is no run's and stays as it is.
TEST(CommitFaults, NamesLikeThoseOfFilesKeptAsideAreLeftAlone)
{
    Workdir dir;
    lookupFiles(dir);
    const char* planted[] = {"lokator.plz.alt", "LOKATOR.PLZ.ALT", "lokator.koo.alt", ".lokator.koo.neu-Kept01.alt",
                             ".LOKATOR.KOO.NEU-Kept01.ALT"};
    for (const char* name : planted) dir.write(name, "planted\r\n");
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(dir.read("LOKATOR.PLZ"), kTable);
    EXPECT_EQ(dir.read("LOKATOR.KOO"), "10117  13.39  52.52\r\n20095  10.00  53.55\r\n");
    for (const char* name : planted) EXPECT_EQ(dir.read(name), "planted\r\n") << name;
}

// A folder on a read-only mount is named as such before any work.
TEST(CommitFaults, AReadOnlyFolderIsNamedAsSuch)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a mount of our own needs root";
    Workdir dir;
    lookupFiles(dir);
    dir.write("nur-lesen.sh", R"sh(
mkdir disk && mount -t tmpfs tmpfs disk || exit 77
cp LISTE.TXT LOKATOR.PLZ LOKATOR.PLG disk/ && mount -o remount,ro disk || exit 77
cd disk && exec "$LOKATOR" LISTE.TXT
)sh");
    const e2e::Result result = dir.shell("LOKATOR='" LOKATOR_BINARY "' unshare -m sh nur-lesen.sh");
    if (result.status == 77) GTEST_SKIP() << "no tmpfs of our own here";
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("/disk ist schreibgesch\xC3\xBCtzt: dort kann nichts geschrieben werden"),
              std::string::npos)
        << result.out << result.err;
}

// What a run killed outright leaves, of every kind, the next run clears:
// temporary files (beside a link's target too), a library's scratch file,
// the probe of the folder, files kept aside; what is no run's stays.
TEST(CommitFaults, TheNextRunClearsWhatAKilledRunLeft)
{
    struct Case {
        const char* what;
        std::vector<std::string> left;
        std::vector<std::string> arguments;  // of lokator, or empty for lokator-seite
    };
    const Case cases[] = {
        {"temporary files of lokator's results and record",
         {".LOKATOR.KOO.neu-Left01", ".LOKATOR.BMP.neu-Left02", ".LOKATOR.ERG.neu-Left03"},
         {"FEHLT.TXT"}},
        {"the probe of the folder", {".lokator.neu-Left01"}, {"FEHLT.TXT"}},
        {"a temporary file beside a link's target", {"web/.liste.koo.neu-Left01"}, {"FEHLT.TXT"}},
        {"a file of before kept aside, its file there",
         {".LOKATOR.KOO.neu-Left01.alt", ".LOKATOR.ERG.neu-Left02.alt"},
         {"FEHLT.TXT"}},
        {"the table kept aside by a create, its journal gone", {".LOKATOR.PLZ.neu-Left01.alt"}, {"FEHLT.TXT"}},
        {"the scratch file of orte.xlsx", {".orte.xlsx.neu-Left01"}, {}},
        {"a temporary file and a page kept aside", {".karte.html.neu-Left01", ".index.html.neu-Left02.alt"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workdir dir;
        dir.copyBuiltBaseData();
        dir.write("LISTE.TXT", "10117 Verein Berlin\r\n");
        fs::create_directory(dir.path() / "web");
        fs::create_symlink("web/liste.koo", dir.path() / "LOKATOR.KOO");
        ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "600"}}).status, 0);
        ASSERT_EQ(dir.seite().status, 0);
        const std::string table = dir.read("LOKATOR.PLZ"), koo = dir.read("web/liste.koo");
        for (const std::string& name : c.left) dir.write(name, "left\r\n");
        dir.write(".LOKATOR.KOO.neu-short", "no run's\r\n");
        if (c.arguments.empty())
            EXPECT_EQ(dir.seite().status, 0);
        else
            EXPECT_EQ(dir.lokator(c.arguments).status, 1);
        for (const std::string& name : c.left) EXPECT_FALSE(dir.exists(name)) << name;
        EXPECT_TRUE(dir.exists(".LOKATOR.KOO.neu-short"));
        EXPECT_EQ(dir.read("LOKATOR.PLZ"), table);
        EXPECT_EQ(dir.read("web/liste.koo"), koo);
    }
}

// In a shared sticky folder a page of another user that lokator-seite may
// not replace ends its run before any file changes, and leaves no second
// name of that page behind, which the run could not remove again.
TEST(CommitFaults, AnotherUsersPageInAStickyFolderStopsTheCommitBeforeItBegins)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the run as another user needs root";
    Workdir dir;
    dir.copyBuiltBaseData();
    dir.write("LISTE.TXT", "10117 Verein Berlin\r\n");
    ASSERT_EQ(dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "600"}}).status, 0);
    ASSERT_EQ(dir.seite().status, 0);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        fs::permissions(entry.path(), fs::perms(0666));
        if (entry.path().filename() != "karte.html") {
            ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
        }
    }
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        before[entry.path().filename().string()] = dir.read(entry.path().filename().string());
    const e2e::Result result =
        dir.shell("setpriv --reuid=65534 --regid=65534 --clear-groups '" + std::string(SEITE_BINARY) + "'");
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("karte.html kann nicht ersetzt werden"), std::string::npos) << result.err;
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        after[entry.path().filename().string()] = dir.read(entry.path().filename().string());
    EXPECT_EQ(after, before);
}

// Out of memory, every program says so in German, and the files of before stay.
TEST(CommitFaults, OutOfMemoryIsSaidInGerman)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    Workdir dir;
    lookupFiles(dir);
    ASSERT_EQ(dir.lokator({"LISTE.TXT"}).status, 0);
    const std::string koo = dir.read("LOKATOR.KOO");
    dir.write("LISTE.TXT", "20095 Hamburg\r\n");
    const e2e::Result result =
        dir.shell("ulimit -v 10000; LOKATOR_TIME=1 exec '" LOKATOR_BINARY "' LISTE.TXT KARTE '{4,2}'");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Zu wenig Arbeitsspeicher: der Lauf ist abgebrochen"), std::string::npos)
        << result.out << result.err;
    EXPECT_EQ(dir.read("LOKATOR.KOO"), koo);
}

}  // namespace
