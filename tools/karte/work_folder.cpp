#include "work_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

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

constexpr std::string_view kPrefix = "lokator-karte-";
constexpr std::size_t kRandomPart = 6;
// The mark in each work folder that its run holds locked. Not the folder
// itself: the lookup locks that for its own run.
constexpr std::string_view kMark = ".lokator-karte-lauf";

// The work folders of runs killed outright: the user's own, whose mark no
// run holds. A folder without a mark may be one being made, and stays.
void removeLeftWorkFolders(const std::string& parent)
{
    DIR* dir = ::opendir(parent.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != kPrefix.size() + kRandomPart || !name.starts_with(kPrefix)) continue;
        const std::string path = parent + "/" + std::string(name);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const int fd = ::open((path + "/" + std::string(kMark)).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) left.push_back(path);
        ::close(fd);
    }
    ::closedir(dir);
    for (const std::string& path : left) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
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
    removeLeftWorkFolders(temporaryFolder());
    std::string pattern = temporaryFolder() + "/" + std::string(kPrefix) + "XXXXXX";
    {
        const lokator::InterruptionsHeld held;  // no folder without its removal
        if (::mkdtemp(pattern.data()) == nullptr)
            throw Failure("Im Ordner " + temporaryFolder() +
                          " (TMPDIR) kann kein Arbeitsordner angelegt werden: " + std::strerror(errno));
        path_ = pattern;
        removal_ = std::make_unique<lokator::FolderRemovalOnInterruption>(path_);
        held_ = ::open((path_ + "/" + std::string(kMark)).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (held_ >= 0) ::flock(held_, LOCK_EX);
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
        if (held_ >= 0) ::close(held_);
        throw;
    }
}

WorkFolder::~WorkFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (held_ >= 0) ::close(held_);
}

}  // namespace karte
