// How the cases start a program on POSIX: through the tests' support
// library, which forks and sets up the standard streams in the child.
#include <cstdlib>

#include <stdexcept>
#include <utility>

#include "harness.h"
#include "support/run.h"

namespace e2e {

const bool kPosixHost = true;

Workdir::Workdir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lokator-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

Result Workdir::shell(const std::string& command) const
{
    return run({"/bin/sh", "-c", command}, {}, StandardOutput::Captured);
}

Result Workdir::run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                    StandardOutput to) const
{
    const auto where = [&] {
        switch (to) {
        case StandardOutput::Full:
            return test_support::StandardOutput::Full;
        case StandardOutput::Closed:
            return test_support::StandardOutput::Closed;
        case StandardOutput::PipeWithoutReader:
            return test_support::StandardOutput::PipeWithoutReader;
        case StandardOutput::Captured:
            break;
        }
        return test_support::StandardOutput::Captured;
    }();
    test_support::Result ran = test_support::runIn(path_, argv, env, where);
    return {ran.status, std::move(ran.out), std::move(ran.err)};
}

}  // namespace e2e
