#pragma once
// Runs the real binaries in a temporary folder and reads back what they left,
// on the tests' shared support (tests/support).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run.h"

namespace e2e {

using test_support::Result;
using test_support::StandardOutput;

class Workdir {
public:
    Workdir() = default;
    Workdir(const Workdir&) = delete;
    Workdir& operator=(const Workdir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    void write(const std::string& name, const std::string& bytes) const;
    // Copies a file of tests/fixtures (copyFixture) or of data/ (copyData) under `name`.
    void copyFixture(const std::string& fixture, const std::string& name) const;
    void copyData(const std::string& file, const std::string& name) const;
    // LOKATOR.PLZ and LOKATOR.PLG as the build made them from the bundled data.
    void copyBuiltBaseData() const;
    std::string read(const std::string& name) const;
    // A folder "prefix" laid out as an install: `programs` (paths of the
    // build's binaries) in bin/, the sorter in lib/lokator/, and an empty
    // share/lokator/ for the base data.
    std::filesystem::path installedPrefix(const std::vector<std::string>& programs) const;
    bool exists(const std::string& name) const;

    // Runs lokator with the arguments in this folder.
    Result lokator(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env = {},
                   StandardOutput out = StandardOutput::Captured) const;
    // Runs lokator-seite with the arguments in this folder.
    Result seite(const std::vector<std::string>& arguments = {}) const;
    // Runs lokator-daten with the arguments in this folder.
    Result daten(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env = {},
                 StandardOutput out = StandardOutput::Captured) const;
    // Runs a shell command line in this folder (for msort and ulimit cases).
    Result shell(const std::string& command) const;

private:
    test_support::TempDir dir_{"lokator-e2e"};
};

std::string readFile(const std::filesystem::path& path);
std::string fixture(const std::string& name);  // the bytes of tests/fixtures/NAME

// The three banner lines as the console shows them.
std::string banner();

}  // namespace e2e
