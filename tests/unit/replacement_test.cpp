// The one replacing writer of all three programs: all or nothing across
// files, and what it leaves for the next run to clear.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/transaction.h"

namespace {

namespace fs = std::filesystem;

class ReplacementTest : public ::testing::Test {
protected:
    ReplacementTest() : dir_(fs::temp_directory_path() / ("lokator-replacement-" + std::to_string(::getpid())))
    {
        fs::create_directories(dir_);
    }
    ~ReplacementTest() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename().string());
        return found;
    }

    fs::path dir_;
};

// A rename that fails puts back what the ones before it replaced, whether
// there was a file of before or not, and leaves no temporary file.
TEST_F(ReplacementTest, AFailedRenameUndoesTheOnesBeforeIt)
{
    for (const bool hadNew : {true, false}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("a.txt", "a of before");
        if (hadNew) write("neu.txt", "neu of before");
        const auto before = names();
        {
            lokator::Replacement a(path("a.txt")), created(path("neu.txt")), blocked(path("c.txt"));
            a.write("new a");
            created.write("new neu");
            // A folder that takes the name after the writer was made: only the rename finds it.
            fs::create_directory(dir_ / "c.txt");
            try {
                lokator::Replacement::commitAll({&a, &created, &blocked});
                ADD_FAILURE() << "no error";
            } catch (const lokator::FileSystemError& error) {
                EXPECT_EQ(error.step(), lokator::FileSystemError::Step::kReplace);
                EXPECT_EQ(std::string(error.what()), path("c.txt") + " kann nicht ersetzt werden: Zugriff verweigert");
            }
        }
        fs::remove(dir_ / "c.txt");
        EXPECT_EQ(names(), before) << hadNew;
        EXPECT_EQ(read("a.txt"), "a of before");
        if (hadNew) {
            EXPECT_EQ(read("neu.txt"), "neu of before");
        }
    }
}

// A removal goes with the others, is undone with them, and leaves no
// temporary file either way; one of a file not there does nothing.
TEST_F(ReplacementTest, ARemovalGoesWithTheOthersOrNotAtAll)
{
    for (const bool fails : {false, true}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("alt.html", "a page of before");
        write("a.txt", "a of before");
        const auto before = names();
        {
            lokator::Replacement a(path("a.txt")), gone(path("alt.html")), absent(path("nie.html")),
                last(path("c.txt"));
            a.write("new a");
            gone.removeAtCommit();
            absent.removeAtCommit();
            if (fails) fs::create_directory(dir_ / "c.txt");
            try {
                lokator::Replacement::commitAll({&a, &gone, &absent, &last});
                EXPECT_FALSE(fails);
            } catch (const lokator::FileSystemError& error) {
                EXPECT_TRUE(fails) << error.what();
            }
        }
        if (fails) {
            fs::remove(dir_ / "c.txt");
            EXPECT_EQ(names(), before);
            EXPECT_EQ(read("alt.html"), "a page of before");
            EXPECT_EQ(read("a.txt"), "a of before");
        } else {
            EXPECT_EQ(names(), (std::set<std::string>{"a.txt", "c.txt"}));
            EXPECT_EQ(read("a.txt"), "new a");
        }
    }
}

// What a run killed outright left goes; what a running run holds stays,
// even though its name is that of a left-over.
TEST_F(ReplacementTest, OnlyTemporariesNoRunHoldsAreCleared)
{
    write("a.txt", "a");
    lokator::Replacement running(path("a.txt"));
    running.write("half");
    write(".a.txt.neu-Left01", "left by a killed run");
    write(".b.txt.neu-Aside1.alt", "b kept aside, never put back");
    write(".a.txt.neu-Aside2.alt", "a kept aside, a is there");
    write(".a.txt.neu-short", "not one of ours");
    const auto own = names();
    lokator::removeStaleTemporaries({path("a.txt"), path("b.txt")});
    std::set<std::string> expected = {"a.txt", "b.txt", ".a.txt.neu-short"};
    for (const std::string& name : own)
        if (name.starts_with(".a.txt.neu-") && name.size() == 17 && name != ".a.txt.neu-Left01") expected.insert(name);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(read("b.txt"), "b kept aside, never put back");

    running.commit();
    EXPECT_EQ(read("a.txt"), "half");
    EXPECT_EQ(names(), (std::set<std::string>{"a.txt", "b.txt", ".a.txt.neu-short"}));
}

// A link is followed only where the kernel follows it (fs.protected_symlinks):
// in a sticky folder that others may write, only the links of the user
// running and of the folder's owner.
TEST_F(ReplacementTest, ALinkIsFollowedWhereTheKernelWouldFollowIt)
{
    if (::geteuid() != 0) GTEST_SKIP() << "links and folders of another user need root to make";
    constexpr uid_t kOther = 65534;
    struct Case {
        const char* what;
        fs::perms folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    };
    const fs::perms shared = fs::perms::all | fs::perms::sticky_bit;
    const Case cases[] = {
        {"another user's link in a shared sticky folder", shared, 0, kOther, false},
        {"one's own link there", shared, 0, 0, true},
        {"the folder owner's link there", shared, kOther, kOther, true},
        {"another user's link in a folder without the sticky bit", fs::perms::all, 0, kOther, true},
        {"in a sticky folder that others may not write",
         fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec |
             fs::perms::sticky_bit,
         0, kOther, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "shared");
        write("target", "before");
        fs::create_symlink(dir_ / "target", dir_ / "shared" / "out");
        ASSERT_EQ(::lchown((dir_ / "shared" / "out").c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown((dir_ / "shared").c_str(), c.folderOwner, c.folderOwner), 0);
        fs::permissions(dir_ / "shared", c.folderMode);
        try {
            lokator::Replacement out(path("shared/out"));
            out.write("new");
            out.commit();
            EXPECT_TRUE(c.followed) << c.what;
            EXPECT_EQ(read("target"), "new") << c.what;
            EXPECT_TRUE(fs::is_symlink(dir_ / "shared" / "out")) << c.what;
        } catch (const lokator::FileSystemError& error) {
            EXPECT_FALSE(c.followed) << c.what << ": " << error.what();
            EXPECT_EQ(std::string(error.what()), path("shared/out") + " ist ein fremder Verweis") << c.what;
            EXPECT_EQ(read("target"), "before") << c.what;
        }
    }
}

}  // namespace

namespace {

// A new file takes the permission bits of the file it replaces, never its
// set-uid, set-gid or sticky bit; where that file is another user's in a
// shared sticky folder, none of its mode: a new file's 0666 less the umask.
TEST_F(ReplacementTest, ANewFileNeverTakesSpecialBitsOrAnotherUsersMode)
{
    struct Case {
        const char* what;
        fs::perms before;
        bool othersFile;  // another user's, in a shared sticky folder
        fs::perms after;
    };
    const fs::perms fresh = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read;  // 0666 less the umask 022
    const Case cases[] = {
        {"the user's own, 0640", fs::perms(0640), false, fs::perms(0640)},
        {"the user's own, 06777", fs::perms(06777), false, fs::perms(0777)},
        {"another user's, 0666", fs::perms(0666), true, fresh},
        {"another user's, 06777", fs::perms(06777), true, fresh},
    };
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersFile && ::geteuid() != 0) continue;  // another user's file needs root to make
        fs::permissions(dir_, fs::perms::all);
        write("index.html", "before");
        fs::permissions(dir_ / "index.html", c.before);
        if (c.othersFile) {
            ASSERT_EQ(::chown(path("index.html").c_str(), 65534, 65534), 0);
            fs::permissions(dir_ / "index.html", c.before);  // chown drops set-uid and set-gid
            fs::permissions(dir_, fs::perms::all | fs::perms::sticky_bit);
        }
        lokator::Replacement page(path("index.html"));
        page.write("after");
        page.commit();
        EXPECT_EQ(fs::status(dir_ / "index.html").permissions(), c.after);
        EXPECT_EQ(read("index.html"), "after");
    }
    ::umask(mask);
    fs::permissions(dir_, fs::perms::all);
}

}  // namespace

namespace {

// A signal undoes the temporary files of a commit of any size: a thousand
// new files go, and none of the files of before is touched.
TEST_F(ReplacementTest, ASignalRemovesTheTemporaryFilesOfAThousandFiles)
{
    write("alt.txt", "before");
    const pid_t child = ::fork();
    if (child == 0) {
        lokator::undoOnInterruption();
        std::vector<std::unique_ptr<lokator::Replacement>> files;
        for (int i = 0; i < 1000; ++i) {
            files.push_back(std::make_unique<lokator::Replacement>(path("liste-" + std::to_string(i) + ".txt")));
            files.back()->write("new");
        }
        files.push_back(std::make_unique<lokator::Replacement>(path("alt.txt")));
        ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(names(), (std::set<std::string>{"alt.txt"}));
    EXPECT_EQ(read("alt.txt"), "before");
}

}  // namespace
