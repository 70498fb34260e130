#include "work_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "failures.h"
#include "platform/installed_data.h"
#include "textio/file_names.h"

namespace karte {
namespace {

std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] == '/' ? std::string(folder) : std::string("/tmp");
}

bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string installedBaseData()
{
    const std::string table = lokator::installedDataFile(lokator::files::kPostalTable);
    return table.empty() ? std::string() : std::filesystem::path(table).parent_path().string();
}

WorkFolder::WorkFolder(const std::string& baseData)
{
    std::string pattern = temporaryFolder() + "/lokator-karte-XXXXXX";
    {
        const lokator::InterruptionsHeld held;  // no folder without its removal
        if (::mkdtemp(pattern.data()) == nullptr)
            throw Failure("Im Ordner " + temporaryFolder() +
                          " (TMPDIR) kann kein Arbeitsordner angelegt werden: " + std::strerror(errno));
        path_ = pattern;
        removal_ = std::make_unique<lokator::FolderRemovalOnInterruption>(path_);
    }
    try {
        for (const std::string_view name :
             {lokator::files::kPostalTable, lokator::files::kBorder, lokator::files::kSortedPlaceNames}) {
            const std::string from = baseData + "/" + std::string(name);
            if (!isFile(from)) {
                if (name == lokator::files::kSortedPlaceNames) continue;  // the pages then name codes only
                throw Refusal("In " + baseData + " fehlt " + std::string(name) +
                              ": --basisdaten nennt den Ordner der Basisdaten (LOKATOR.PLZ, LOKATOR.PLG)");
            }
            if (::symlink(std::filesystem::absolute(from).c_str(), (path_ + "/" + std::string(name)).c_str()) != 0)
                throw Failure("Im Arbeitsordner " + path_ + " kann " + std::string(name) +
                              " nicht angelegt werden: " + std::strerror(errno));
        }
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        throw;
    }
}

WorkFolder::~WorkFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace karte
