#pragma once
// A program run for the tests: in a folder, with the environment given,
// what it wrote on its console kept apart.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct Result {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;  // standard output
    std::string err;  // standard error
};

// Where a run's standard output goes.
enum class StandardOutput {
    Captured,           // into Result::out
    Full,               // /dev/full: every write fails with a full disk
    Closed,             // not open at all
    PipeWithoutReader,  // a pipe whose reading end is already closed
};

// Runs argv[0] (a path) with the rest of `argv` in `folder`, standard input
// /dev/null; `env` is set over the tests' own environment. The console goes
// to files beside the folder, not into it, so that the folder holds only
// what the program left.
Result runIn(const std::filesystem::path& folder, const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& env = {}, StandardOutput out = StandardOutput::Captured);

// A command line of /bin/sh in `folder` (for ulimit and the like).
Result shellIn(const std::filesystem::path& folder, const std::string& command);

}  // namespace test_support
