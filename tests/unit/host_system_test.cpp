// The calls below the platform, the same on every host: what the Windows
// half must do in its own way (binary files, UTF-8 names in UTF-16, reads
// at an offset that leave the position) shows here as on POSIX.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/host_system.h"

namespace lokator {
namespace {

// gtest builds a new fixture for each test, so each works in a folder of its own; the random
// number in the name keeps runs side by side apart.
class HostSystemTest : public ::testing::Test {
protected:
    HostSystemTest()
        : dir_(std::filesystem::temp_directory_path() / ("lokator-host-" + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(dir_);
    }
    ~HostSystemTest() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& utf8Name) const { return dir_.string() + "/" + utf8Name; }
    std::string read(const std::string& utf8Name) const
    {
        const std::string utf8 = path(utf8Name);
        // A path built from char8_t text is taken as UTF-8 on every host, while plain char would
        // go through the narrow code page on Windows. Binary mode keeps \r\n and ^Z as the file
        // holds them.
        std::ifstream in(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir_;
};

TEST_F(HostSystemTest, FilesHoldTheBytesWrittenUnderTheirUtf8Names)
{
    const std::string bytes = "a\r\nb\nc\r\x1A\xFF";  // no line end turned into another, no end at ^Z
    // Two names are split because a hex escape takes in every hex digit that follows: \x9F and the
    // e after it would run together into one escape.
    for (const std::string name : {"plain.txt",
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e-\xC3\xA4.TXT",
                                   "Stra\xC3\x9F"
                                   "e \xE2\x82\xAC.txt"}) {
        const int fd = host::openPath(path(name), O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
        ::close(fd);
        EXPECT_EQ(read(name), bytes) << name;
        const auto names = host::folderEntries(dir_.string());
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_TRUE(host::pathStatus(path(name), true).regular) << name;
        EXPECT_EQ(host::pathStatus(path(name), false).size, bytes.size()) << name;
    }
}

TEST_F(HostSystemTest, AReadAtAnOffsetLeavesThePosition)
{
    std::ofstream(dir_ / "in.txt", std::ios::binary) << "0123456789";
    const int fd = host::openPath(path("in.txt"), O_RDONLY);
    ASSERT_GE(fd, 0);
    char head[3] = {}, at[4] = {}, next[3] = {};
    ASSERT_EQ(::read(fd, head, 3), 3);
    // The first read left the position at 3. Four bytes from offset 5 are 5678, and the next plain
    // read must go on at 3 with 345, not at 9.
    ASSERT_EQ(host::readAt(fd, at, 4, 5), 4);
    ASSERT_EQ(::read(fd, next, 3), 3);
    EXPECT_EQ(std::string(at, 4), "5678");
    EXPECT_EQ(std::string(next, 3), "345");
    EXPECT_EQ(host::readAt(fd, at, 4, 10), 0);  // at the end
    ::close(fd);
}

TEST_F(HostSystemTest, RenamesReplaceAndRemovalsSayWhatIsMissing)
{
    std::ofstream(dir_ / "a", std::ios::binary) << "new";
    std::ofstream(dir_ / "b", std::ios::binary) << "old";
    // b exists already, so the rename has to replace it, which the Windows C runtime's own
    // rename() refuses to do.
    EXPECT_TRUE(host::renamePath(path("a"), path("b")));
    EXPECT_EQ(read("b"), "new");
    EXPECT_FALSE(host::pathStatus(path("a"), false).exists);
    EXPECT_FALSE(host::removePath(path("a")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(host::renamePath(path("a"), path("c")));
    EXPECT_EQ(errno, ENOENT);
    // A host may refuse the link, which is no failure here. The name c is still free, since the
    // rename from the missing a failed.
    if (host::linkPath(path("b"), path("c"))) {
        EXPECT_EQ(read("c"), "new");
    }
    EXPECT_TRUE(host::removePath(path("b")));
    EXPECT_FALSE(host::pathStatus(path("b"), false).exists);
}

}  // namespace
}  // namespace lokator
