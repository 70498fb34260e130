#pragma once
// Runs the real binaries in a temporary folder and reads back what they left.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Result {
    int status = -1;
    std::string out;  // standard output, as the terminal would get it (UTF-8)
    std::string err;  // standard error
};

// Whether the cases run on a POSIX host, with /bin/sh, FIFOs, /dev/full,
// links and owners; on Windows (under Wine) the cases that need them skip.
extern const bool kPosixHost;
inline constexpr const char* kPosixOnly = "POSIX only: /bin/sh, FIFOs, /dev/full, links or owners";

// Where a run's standard output goes.
enum class StandardOutput {
    Captured,           // into Result::out
    Full,               // /dev/full: every write fails with a full disk
    Closed,             // not open at all
    PipeWithoutReader,  // a pipe whose reading end is already closed
};

class Workdir {
public:
    Workdir();
    ~Workdir();
    Workdir(const Workdir&) = delete;
    Workdir& operator=(const Workdir&) = delete;

    const std::filesystem::path& path() const { return path_; }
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
    // Runs a shell command line in this folder (for msort and ulimit cases);
    // POSIX only.
    Result shell(const std::string& command) const;

private:
    Result run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               StandardOutput out) const;
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
// The result of a run that has ended with `status`, its standard output and
// error read from the files they went to, which then go.
Result collected(int status, const std::filesystem::path& out, const std::filesystem::path& err);
std::string fixture(const std::string& name);  // the bytes of tests/fixtures/NAME

// The three banner lines as the console shows them.
std::string banner();

}  // namespace e2e
