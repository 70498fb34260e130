#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shell.h"

namespace lokator {
namespace {

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : dir(std::filesystem::temp_directory_path() / ("lokator-shell-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir);
    }
    ~ShellTest() override
    {
        ::unsetenv("COMSPEC");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(ShellTest, ReportsTheExitStatusAndPutsOurFolderFirstInPath)
{
    ::unsetenv("COMSPEC");
    SystemShell shell;
    EXPECT_EQ(shell.run("exit 3"), 3);
    EXPECT_EQ(shell.run("kill -9 $$"), 128 + 9);
    const auto out = dir / "path.txt";
    ASSERT_EQ(shell.run("echo \"$PATH\" >" + out.string()), 0);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(slurp(out).substr(0, self.size() + 1), self + ":");
}

TEST_F(ShellTest, ComspecNamesTheInterpreter)
{
    const auto script = dir / "interp.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"$1|$2\" >" << (dir / "args.txt").string() << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("COMSPEC", script.c_str(), 1);
    SystemShell shell;
    EXPECT_EQ(shell.run("msort <A >B"), 0);
    EXPECT_EQ(slurp(dir / "args.txt"), "-c|msort <A >B");
    ::setenv("COMSPEC", (dir / "missing").c_str(), 1);
    EXPECT_EQ(shell.run("true"), 127);
}

}  // namespace
}  // namespace lokator
