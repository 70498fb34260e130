#pragma once
// The command line of lokator-liste.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace liste {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::string> codeColumn;     // none: found by its header
    std::vector<std::string> textColumns;      // none: the place column, if any
    std::optional<std::string> linkColumn;     // none: found by its header, if any
    std::optional<std::string> consentColumn;  // --zustimmung: only rows that say yes there
    std::optional<std::size_t> headerRow;      // --kopfzeile, from 1; none: found among the first rows
    bool detailed = false;                     // --ausfuehrlich: every repair on a line of its own
    bool coordinates = false;                  // --koordinaten: the table back, with the places
    std::optional<std::string> groupColumn;    // --gruppe: a list per value of this column
    std::optional<std::string> output;         // none: standard output
    std::optional<std::string> reportFile;     // --bericht: the rows the report names, as a table
    std::string table;
};

Options parseOptions(const std::vector<std::string>& arguments);
std::string usageText();

}  // namespace liste
