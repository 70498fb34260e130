#pragma once
// The base data installed with the program, in share/lokator beside its bin/.
#include <string>
#include <string_view>

namespace lokator {

// The installed copy of a base file (such as LOKATOR.PLZ), or empty when the
// program is not installed beside one.
std::string installedDataFile(std::string_view name);

}  // namespace lokator
