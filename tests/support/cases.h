#pragma once
// The runner of the command-line tables: each case a fresh folder made
// ready by the table, the program run there, and its whole answer held to
// the case's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run.h"

namespace test_support {

struct Answer {
    std::string out, err;
    int status = 0;
};

// Runs `program` with `arguments` in a fresh folder that `prepare` fills first.
inline void expectAnswer(const std::string& program, const std::vector<std::string>& arguments,
                         const std::function<void(const std::filesystem::path&)>& prepare, const Answer& expected)
{
    const TempDir dir;
    prepare(dir.path());
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const Result result = runIn(dir.path(), argv);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(result.status, expected.status);
}

}  // namespace test_support
