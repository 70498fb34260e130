#include "platform/installed_data.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace lokator {
namespace {

std::string programDirectory()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    const std::string self(buffer, static_cast<std::size_t>(n));
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

}  // namespace

InstalledFile installedDataFile(std::string_view name)
{
    const std::string dir = programDirectory();
    if (dir.empty()) return {};
    // Found through bin/.. so that an installed tree can be moved as a whole.
    const std::string path = dir + "/../share/lokator/" + std::string(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    char resolved[PATH_MAX];
    const std::string bytes = ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
    InstalledFile file{bytes, utf8ToCp437(bytes)};
    // Where code page 437 holds every character of the path, the name is the
    // program's own text like any other, and every message that names the
    // file shows it whole; elsewhere ("Ł", "€", bytes that are not UTF-8)
    // the files take the name as the bytes it is.
    if (cp437ToUtf8(file.shown) == bytes) file.name = file.shown;
    return file;
}

}  // namespace lokator
