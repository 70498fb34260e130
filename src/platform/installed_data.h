#pragma once
// The base data installed with the program, in share/lokator beside its bin/.
#include <string>
#include <string_view>

namespace lokator {

struct InstalledFile {
    std::string name;   // opens it through the channels; empty when there is none
    std::string shown;  // names it on the console, in code page 437
};

// The installed copy of a base file (such as LOKATOR.PLZ). Its path is kept
// as the bytes the system gave, whatever characters the prefix holds.
InstalledFile installedDataFile(std::string_view name);

}  // namespace lokator
