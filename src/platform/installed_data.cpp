#include "platform/installed_data.h"

#include "platform/cp437.h"
#include "platform/host_system.h"

#include <algorithm>

namespace lokator {
namespace {

std::string programDirectory()
{
    const std::string self = host::programPath();
    const auto slash = std::find_if(self.rbegin(), self.rend(), host::isSeparator);
    return slash == self.rend() ? std::string() : self.substr(0, static_cast<std::size_t>(self.rend() - slash - 1));
}

}  // namespace

std::string installedDataFile(std::string_view name)
{
    const std::string dir = programDirectory();
    if (dir.empty()) return {};
    // Found from the program's folder so that an installed tree can be moved as a whole.
    const std::string path = dir + host::kInstalledData + std::string(name);
    if (!host::pathStatus(path, true).regular) return {};
    const std::string resolved = host::canonicalPath(path);
    return resolved.empty() ? path : resolved;
}

BaseFile findBaseFile(std::string_view name)
{
    if (fileExists(name)) return {name, false, true};
    const std::string installed = installedDataFile(name);
    if (installed.empty()) return {name, false, false};
    return {FileName::asGiven(installed, utf8ToCp437(installed)), true, true};
}

}  // namespace lokator
