// A run's results are all or nothing: a run that is stopped by a signal,
// fails, or meets another run in its folder leaves the files of before.
// Runs are held at a chosen point by a FIFO under the name of a file they
// read or write: the run waits in its open until the test opens the other end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using e2e::Workdir;

const std::string kTable = "10117  13.39 52.52\r\n20095  10.00 53.55\r\n";
const std::string kBorder = " 5.9 \r\n 15 \r\n 47.3 \r\n 55.1 \r\n 0 \r\n";
const std::vector<std::string> kResults = {"LOKATOR.KOO", "LOKATOR.PRI",  "LOKATOR.PMP", "LOKATOR.LOG",
                                           "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.BMP"};

// lokator started in the background in a folder, with a fixed clock.
class Started {
public:
    Started(const Workdir& dir, const std::vector<std::string>& arguments) : console_(dir.path().string() + ".bg")
    {
        std::vector<std::string> argv = {LOKATOR_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open((console_ + ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open((console_ + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::setenv("LOKATOR_TIME", "4523100", 1);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            ::execve(args[0], args.data(), environ);
            ::_exit(127);
        }
    }
    ~Started()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove(console_ + ".stdout", ignored);
        fs::remove(console_ + ".stderr", ignored);
    }
    void signal(int number) const { ::kill(pid_, number); }
    e2e::Result wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        e2e::Result result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = e2e::readFile(console_ + ".stdout");
        result.err = e2e::readFile(console_ + ".stderr");
        return result;
    }

private:
    std::string console_;
    pid_t pid_ = -1;
};

// Opens the other end of a FIFO the run opens: returns once the run is there.
class FifoEnd {
public:
    FifoEnd(const Workdir& dir, const std::string& name, int flags) : fd_(::open((dir.path() / name).c_str(), flags)) {}
    ~FifoEnd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    void write(const std::string& bytes) const
    {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::string read(std::size_t count) const
    {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::read(fd_, bytes.data() + got, count - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }
    void close()
    {
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

void makeFifo(const Workdir& dir, const std::string& name)
{
    fs::remove(dir.path() / name);
    ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0644), 0);
}

// What the folder holds: every regular file's bytes, and what else is there.
std::map<std::string, std::string> folderState(const Workdir& dir)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        state[name] = entry.is_regular_file() ? dir.read(name) : std::string("(not a regular file)");
    }
    return state;
}

void earlierResults(const Workdir& dir)
{
    for (const auto& name : kResults)
        if (!fs::exists(fs::symlink_status(dir.path() / name))) dir.write(name, "earlier " + name + "\r\n");
}

void lookupFiles(const Workdir& dir)
{
    dir.write("LISTE.TXT", "10117 Berlin\r\n20095 Hamburg\r\n");
    dir.write("LOKATOR.PLZ", kTable);
    dir.write("LOKATOR.PLG", kBorder);
}

TEST(AllOrNothing, ARunEndedBySignalLeavesTheFilesOfBefore)
{
    struct Point {
        const char* what;
        std::vector<std::string> arguments;
        std::function<void(const Workdir&)> prepare;
        std::string fifo;
        int fifoFlags;  // how the test opens it
        std::function<void(FifoEnd&)> feed;
    };
    const Point points[] = {
        {"early: create reads its raw data",
         {"LISTE.TXT", "KARTE", "create", "{4,2}"},
         [](const Workdir& dir) {
             for (const char* name : {"LOKATOR.BUL", "LOKATOR.BRD"})
                 dir.copyFixture(std::string("builder/common/") + name, name);
         },
         "LOKATOR.DAT",
         O_WRONLY,
         [](FifoEnd& end) { end.write(e2e::fixture("builder/common/LOKATOR.DAT").substr(0, 300)); }},
        {"mid-lookup: the table is being read",
         {"LISTE.TXT", "KARTE", "{4,2}"},
         [](const Workdir&) {},
         "LOKATOR.PLZ",
         O_WRONLY,
         [](FifoEnd& end) { end.write("10117  13.39 52.52\r\n"); }},
        {"at the bitmap, half written",
         {"LISTE.TXT", "KARTE", "{4,2}"},
         [](const Workdir&) {},
         "LOKATOR.BMP",
         O_RDONLY,
         [](FifoEnd& end) { EXPECT_EQ(end.read(54).size(), 54u); }},
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const auto& point : points) {
            SCOPED_TRACE(std::string(point.what) + ", signal " + std::to_string(signal));
            Workdir dir;
            lookupFiles(dir);
            point.prepare(dir);
            makeFifo(dir, point.fifo);
            earlierResults(dir);
            const auto before = folderState(dir);

            Started run(dir, point.arguments);
            FifoEnd end(dir, point.fifo, point.fifoFlags);
            ASSERT_TRUE(end.open());
            point.feed(end);
            run.signal(signal);
            const e2e::Result result = run.wait();
            EXPECT_EQ(result.status, 128 + signal) << result.err;
            // Byte for byte as before, with no temporary file and no saved
            // table beside them; only the by-products of create stay as far
            // as its steps got.
            auto after = folderState(dir);
            for (const char* byProduct : {"LOKATOR.BND", "LOKATOR.STD", "LOKATOR.STT", "LOKATOR.TMP"})
                if (before.count(byProduct) == 0) after.erase(byProduct);
            EXPECT_EQ(after, before);
        }
    }
}

// The same for a file system without a free inode, in a mount of the
// test's own that goes with it.
TEST(AllOrNothing, AFileSystemWithoutAFreeInodeEndsTheRunBeforeAnyWork)
{
    Workdir dir;
    lookupFiles(dir);
    dir.write("LOKATOR.KOO", "earlier\r\n");
    fs::create_directory(dir.path() / "voll");
    if (dir.shell("unshare -m sh -c 'mount -t tmpfs tmpfs voll'").status != 0)
        GTEST_SKIP() << "no mount of our own here (it needs root)";
    // The folder and its three files take the four inodes there are.
    const e2e::Result result = dir.shell(
        "unshare -m sh -c 'mount -t tmpfs -o size=4m,nr_inodes=4 tmpfs voll && cp LISTE.TXT LOKATOR.PLZ LOKATOR.KOO "
        "voll && cd voll && { \"$0\" LISTE.TXT >/dev/null; echo $?; ls -A; cat LOKATOR.KOO; }' '" LOKATOR_BINARY "'");
    EXPECT_EQ(result.out, "2\nLISTE.TXT\nLOKATOR.KOO\nLOKATOR.PLZ\nearlier\r\n");
    EXPECT_EQ(result.err, "Im Ordner " + fs::canonical(dir.path()).string() +
                              "/voll kann keine neue Datei angelegt werden: Diskette/Festplatte voll\n");
}

// A folder its user may write but not read cannot be locked: the run would
// go on unlocked, where a second one could not tell it is there. It ends
// with a message instead, and writes nothing.
TEST(AllOrNothing, AFolderThatCannotBeLockedEndsTheRun)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the run as another user needs root";
    Workdir dir;
    lookupFiles(dir);
    earlierResults(dir);
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::permissions(entry.path(), fs::perms(0644));
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    fs::permissions(dir.path(), fs::perms(0311));
    const auto before = folderState(dir);
    const e2e::Result result =
        dir.shell("setpriv --reuid=65534 --regid=65534 --clear-groups '" LOKATOR_BINARY "' LISTE.TXT");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "Der Ordner " + fs::canonical(dir.path()).string() + " kann nicht gesperrt werden: Zugriff verweigert\n");
    EXPECT_EQ(folderState(dir), before);
}

// A second run in a folder where one is running ends at once, touching no
// file; the files are then those of the run that completes.
TEST(AllOrNothing, OneRunPerFolder)
{
    Workdir dir;
    lookupFiles(dir);
    earlierResults(dir);
    makeFifo(dir, "LOKATOR.PLZ");
    dir.write("ANDERE.TXT", "20095 Hamburg\r\n");

    Started first(dir, {"LISTE.TXT"});
    FifoEnd table(dir, "LOKATOR.PLZ", O_WRONLY);
    ASSERT_TRUE(table.open());
    const auto during = folderState(dir);
    const e2e::Result second = dir.lokator({"ANDERE.TXT", "KARTE", "{4,2}"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, e2e::banner());
    EXPECT_EQ(second.err, "LOKATOR läuft bereits in diesem Ordner.\n");
    EXPECT_EQ(folderState(dir), during);

    table.write(kTable);
    table.close();
    const e2e::Result done = first.wait();
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(dir.read("LOKATOR.KOO"), "10117  13.39  52.52\r\n20095  10.00  53.55\r\n");
    // No lock file: the folder itself is locked.
    fs::remove(dir.path() / "LOKATOR.PLZ");
    dir.write("LOKATOR.PLZ", kTable);
    EXPECT_EQ(dir.lokator({"ANDERE.TXT"}).status, 0);
    EXPECT_EQ(dir.read("LOKATOR.KOO"), "20095  10.00  53.55\r\n");
}

// An output name that is a link: the link stays, what it leads to is
// replaced, and the temporary file stood beside it. What is no regular file
// is written directly, so that its errors end the run before its message
// of success.
TEST(AllOrNothing, LinksAreFollowedAndDevicesWrittenDirectly)
{
    {
        SCOPED_TRACE("a link to a file of before, and one that leads to nothing yet");
        Workdir dir;
        lookupFiles(dir);
        dir.write("ziel/alt.koo", "earlier\r\n");
        fs::create_symlink("ziel/alt.koo", dir.path() / "LOKATOR.KOO");
        fs::create_symlink(dir.path() / "ziel" / "neu.pri", dir.path() / "LOKATOR.PRI");
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "LOKATOR.KOO"));
        EXPECT_TRUE(fs::is_symlink(dir.path() / "LOKATOR.PRI"));
        EXPECT_EQ(dir.read("ziel/alt.koo"), "10117  13.39  52.52\r\n20095  10.00  53.55\r\n");
        EXPECT_EQ(dir.read("ziel/neu.pri"), "13.39 -52.52 -0 scope2.wmf\r\n10 -53.55 -0 scope2.wmf\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "ziel"), fs::directory_iterator()), 2);
    }
    {
        SCOPED_TRACE("a link in a run that fails");
        Workdir dir;
        lookupFiles(dir);
        dir.write("LOKATOR.PLZ", "10117  13.39\r\n");
        dir.write("ziel/alt.koo", "earlier\r\n");
        fs::create_symlink("ziel/alt.koo", dir.path() / "LOKATOR.KOO");
        EXPECT_EQ(dir.lokator({"LISTE.TXT"}).status, 2);
        EXPECT_EQ(dir.read("ziel/alt.koo"), "earlier\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "ziel"), fs::directory_iterator()), 1);
    }
    if (fs::exists("/dev/full")) {
        SCOPED_TRACE("/dev/full");
        Workdir dir;
        lookupFiles(dir);
        fs::create_symlink("/dev/full", dir.path() / "LOKATOR.KOO");
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out.find("ausgegeben"), std::string::npos);
        EXPECT_EQ(result.err, "Diskette/Festplatte voll in Modul LOKATOR an Adresse LOKATOR.KOO\n");
    }
}

// Another user's link in a shared sticky folder (as /tmp is) would make a
// run by root overwrite what it leads to: it is refused, as the kernel
// refuses to follow it, and nothing is written. One's own link is followed.
TEST(AllOrNothing, AForeignLinkInAStickyFolderIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "a link of the user running" : "a link of another user");
        Workdir dir;
        lookupFiles(dir);
        dir.write("ziel/geschuetzt", "only root may write this\r\n");
        fs::permissions(dir.path() / "ziel" / "geschuetzt", fs::perms::owner_read | fs::perms::owner_write |
                                                                fs::perms::group_read | fs::perms::others_read);
        fs::create_symlink("ziel/geschuetzt", dir.path() / "LOKATOR.KOO");
        if (!own) {
            ASSERT_EQ(::lchown((dir.path() / "LOKATOR.KOO").c_str(), 65534, 65534), 0);
        }
        fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
        const auto before = folderState(dir);
        const e2e::Result result = dir.lokator({"LISTE.TXT"});
        if (own) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(dir.read("ziel/geschuetzt"), "10117  13.39  52.52\r\n20095  10.00  53.55\r\n");
            EXPECT_TRUE(fs::is_symlink(dir.path() / "LOKATOR.KOO"));
            continue;
        }
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "LOKATOR.KOO ist ein fremder Verweis\n");
        EXPECT_EQ(dir.read("ziel/geschuetzt"), "only root may write this\r\n");
        EXPECT_EQ(folderState(dir), before);
    }
}

// A folder that takes no new file (here: another user's, whose files are
// writable by all) would have its results written in place, where a signal
// cuts them short. lokator and lokator-seite end before any work instead,
// naming the folder, and leave every file as it was.
TEST(AllOrNothing, AFolderThatTakesNoNewFileEndsTheRunBeforeAnyWork)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the run as another user needs root";
    for (const bool seite : {false, true}) {
        SCOPED_TRACE(seite ? "lokator-seite" : "lokator");
        Workdir dir;
        lookupFiles(dir);
        earlierResults(dir);
        for (const char* page : {"karte.png", "karte-klein.png", "karte.html", "karte-klein.html", "orte.geojson",
                                 "orte.csv", "index.html"})
            dir.write(page, "earlier page\r\n");
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::permissions(entry.path(), fs::perms(0666));
        fs::permissions(dir.path(), fs::perms(0755));
        const auto before = folderState(dir);
        const e2e::Result result =
            dir.shell("setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                      std::string(seite ? SEITE_BINARY : LOKATOR_BINARY) + "'" + (seite ? "" : " LISTE.TXT KARTE"));
        EXPECT_EQ(result.status, 2);
        const std::string message = "Im Ordner " + fs::canonical(dir.path()).string() +
                                    " kann keine neue Datei angelegt werden: Zugriff verweigert\n";
        EXPECT_EQ(result.err, seite ? "lokator-seite: " + message : message);
        EXPECT_EQ(folderState(dir), before);
    }
}

// A file the run may not write in place (a read-only entry) ends the run
// where it is opened, and the results of before stay together.
TEST(AllOrNothing, AReadOnlyBitmapLeavesTheImageMapsOfBefore)
{
    if (::geteuid() == 0) GTEST_SKIP() << "no permission bit stops root";
    Workdir dir;
    lookupFiles(dir);
    earlierResults(dir);
    fs::permissions(dir.path() / "LOKATOR.BMP", fs::perms::owner_read);
    const auto before = folderState(dir);
    const e2e::Result result = dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Zugriff verweigert in Modul LOKATOR an Adresse LOKATOR.BMP\n");
    EXPECT_EQ(folderState(dir), before);
}

// Another user's run, where root owns LOKATOR.MAP in a sticky folder that
// all may write: the rename over it would fail half-way through the commit,
// so the run ends before any file changes.
TEST(AllOrNothing, AResultThatCannotBeReplacedLeavesEveryFileOfBefore)
{
    if (::geteuid() != 0) GTEST_SKIP() << "the run as another user needs root";
    Workdir dir;
    lookupFiles(dir);
    earlierResults(dir);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        fs::permissions(entry.path(), fs::perms(0666));
        if (entry.path().filename() != "LOKATOR.MAP") {
            ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
        }
    }
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    const auto before = folderState(dir);
    const e2e::Result result = dir.shell("LOKATOR_TIME=4523100 setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                                         std::string(LOKATOR_BINARY) + "' LISTE.TXT KARTE '{4,2}'");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "Zugriff verweigert in Modul LOKATOR an Adresse LOKATOR.MAP\n");
    EXPECT_EQ(folderState(dir), before);
}

// A run killed between the renames of its commit leaves its record saying
// so, the files of before kept aside, and some results in place. The next
// run finishes the commit when all of them are, and undoes it when not.
TEST(AllOrNothing, ACommitKilledBetweenItsRenamesIsFinishedOrUndone)
{
    for (const bool allRenamed : {false, true}) {
        SCOPED_TRACE(allRenamed ? "all renamed" : "killed after LOKATOR.KOO");
        Workdir dir;
        lookupFiles(dir);
        ASSERT_EQ(dir.lokator({"LISTE.TXT"}).status, 0);
        const auto earlier = folderState(dir);
        dir.write("LISTE.TXT", "20095 Hamburg\r\n");
        ASSERT_EQ(dir.lokator({"LISTE.TXT"}).status, 0);
        const auto later = folderState(dir);
        // The folder as the second run's commit left it when killed.
        std::string record = later.at("LOKATOR.ERG");
        record.replace(record.find("Stand: fertig  "), 15,
                       "Stand: \x9A"
                       "bergabe");
        for (std::size_t at = 0; (at = record.find("------", at)) != std::string::npos;)
            record.replace(at, 6, "Kept01");
        dir.write("LOKATOR.ERG", record);
        dir.write(".LOKATOR.ERG.neu-Kept01.alt", earlier.at("LOKATOR.ERG"));
        for (const char* name : {"LOKATOR.KOO", "LOKATOR.PRI", "LOKATOR.PMP", "LOKATOR.LOG"}) {
            dir.write("." + std::string(name) + ".neu-Kept01.alt", earlier.at(name));
            const bool renamed = allRenamed || std::string(name) == "LOKATOR.KOO";
            dir.write(name, (renamed ? later : earlier).at(name));
        }
        const e2e::Result result = dir.lokator({"FEHLT.TXT"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find(allRenamed ? "Die abgebrochene \xC3\x9C"
                                               "bergabe des letzten Laufs ist zu Ende gef\xC3\xBChrt.\n"
                                             : "Die abgebrochene \xC3\x9C"
                                               "bergabe des letzten Laufs ist r\xC3\xBC"
                                               "ckg\xC3\xA4ngig gemacht.\n"),
                  std::string::npos)
            << result.out;
        auto expected = allRenamed ? later : earlier;
        expected.erase("LISTE.TXT");
        auto state = folderState(dir);
        state.erase("LISTE.TXT");
        EXPECT_EQ(state, expected);
    }
}

// A "create" killed outright leaves the raw import under the table's name,
// the table of before kept aside and its journal saying so; the next lookup
// or map run puts both base files of before back first and says so. Killed
// once its journal was gone, between the removals of the files of before,
// the new base files stay, both of them.
TEST(AllOrNothing, ALookupAfterAKilledCreatePutsTheSavedFilesBack)
{
    const std::string journal =
        "LOKATOR-Basisdaten 1\r\nStand: \x9A"
        "bergabe\r\nVorher: neu\r\nLOKATOR.PLZ - - alt Kept01\r\nLOKATOR.PLG - - alt Kept01\r\n";
    const std::string rawImport = "10117 Berlin Mitte 52.52 13.39 BE\r\n";
    for (const bool map : {false, true}) {
        SCOPED_TRACE(map ? "map run" : "lookup");
        Workdir dir;
        lookupFiles(dir);
        dir.write("LOKATOR.BAU", journal);
        dir.write(".LOKATOR.PLZ.neu-Kept01.alt", kTable);
        dir.write(".LOKATOR.PLG.neu-Kept01.alt", kBorder);
        dir.write("LOKATOR.PLZ", rawImport);
        fs::remove(dir.path() / "LOKATOR.PLG");
        const e2e::Result result = map ? dir.lokator({"LISTE.TXT", "KARTE", "{4,2}"}, {{"LOKATOR_TIME", "4523100"}})
                                       : dir.lokator({"LISTE.TXT"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("Abgebrochene \xC3\x84nderung der Basisdaten: LOKATOR.PLZ und LOKATOR.PLG sind "
                                  "wieder die von vorher.\n"),
                  std::string::npos)
            << result.out;
        EXPECT_EQ(dir.read("LOKATOR.PLZ"), kTable);
        EXPECT_EQ(dir.read("LOKATOR.PLG"), kBorder);
        for (const char* left : {"LOKATOR.BAU", ".LOKATOR.PLZ.neu-Kept01.alt", ".LOKATOR.PLG.neu-Kept01.alt"})
            EXPECT_FALSE(dir.exists(left)) << left;
        EXPECT_EQ(dir.read("LOKATOR.KOO"), "10117  13.39  52.52\r\n20095  10.00  53.55\r\n");
    }
    Workdir dir;
    lookupFiles(dir);
    const std::string newBorder = " 6 \r\n 15 \r\n 47 \r\n 55 \r\n 0 \r\n";
    dir.write("LOKATOR.PLG", newBorder);
    dir.write(".LOKATOR.PLG.neu-Kept01.alt", kBorder);
    const e2e::Result result = dir.lokator({"LISTE.TXT"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("Basisdaten"), std::string::npos) << result.out;
    EXPECT_EQ(dir.read("LOKATOR.PLG"), newBorder);
    EXPECT_FALSE(dir.exists(".LOKATOR.PLG.neu-Kept01.alt"));
}

// A name is tried as its bytes were typed before it is upper-cased, so a
// name that code page 437 cannot write is found; the console shows it as
// well as it can.
TEST(Names, AListIsFoundUnderTheBytesOfItsName)
{
    Workdir dir;
    dir.write("LOKATOR.PLZ", kTable);
    dir.write("łódź.txt", "10117 Berlin\r\n");
    const e2e::Result result = dir.lokator({"łódź.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, e2e::banner() + "?óD?.TXT\nPLZ werden herausgesucht. 1  PLZ ausgegeben.\n");
    EXPECT_EQ(dir.read("LOKATOR.KOO"), "10117  13.39  52.52\r\n");
}

// The installed data is read by its path as it stands, whatever the folders
// of the prefix are called.
TEST(Names, InstalledDataIsFoundUnderAPrefixOfAnyName)
{
    Workdir dir;
    const fs::path prefix = dir.path() / "Łukasz €";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "lokator");
    fs::copy_file(LOKATOR_BINARY, prefix / "bin" / "lokator");
    dir.write("Łukasz €/share/lokator/LOKATOR.PLZ", kTable);
    dir.write("work/LISTE.TXT", "20095 Hamburg\r\n");
    const e2e::Result result = dir.shell("cd work && exec '" + (prefix / "bin" / "lokator").string() + "' LISTE.TXT");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("LOKATOR.PLZ fehlt im Arbeitsordner, gelesen wird "), std::string::npos);
    EXPECT_EQ(dir.read("work/LOKATOR.KOO"), "20095  10.00  53.55\r\n");
}

}  // namespace
