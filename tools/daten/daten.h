#pragma once
// lokator-daten: a newer postal-code export of GeoNames into base data,
// shown against the base data in use and put in their place on request.
#include <stdexcept>
#include <string>
#include <vector>

namespace lokator {
struct Io;
}

namespace daten {

enum ExitStatus : int {
    kExitOk = 0,         // the changes are shown (and, when asked, in place)
    kExitNotUsable = 1,  // the command line, an export or corrections that cannot be used
    kExitFileError = 2,  // a file that cannot be read or written, create ending early
};

struct Options {
    std::string exportPath;
    bool adopt = false;      // --uebernehmen
    bool installed = false;  // --installiert
    bool help = false;
    bool version = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes the command line apart; opens nothing. Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

// The text of --help (UTF-8), which the man page follows.
std::string usageText();

// The whole run; messages go to the console. Returns the exit status.
int runDaten(const Options& options, lokator::Io& io);

}  // namespace daten
