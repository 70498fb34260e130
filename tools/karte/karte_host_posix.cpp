/*
 * Does the file system and process work of a run on POSIX systems. A work folder is made under the
 * temporary folder and marked by a file that its run keeps locked; a later run tells by that lock
 * whether the folder is still in use. The rest reads the upload folder's record with care for odd
 * file types and captures stream output in memory.
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "karte_host.h"

namespace karte::host {
namespace {

std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over, since its meaning would change with the working folder.
    return folder != nullptr && folder[0] == '/' ? std::string(folder) : std::string("/tmp");
}

constexpr std::string_view kPrefix = "lokator-karte-";
// Must match the number of X in makeWorkFolder's pattern, or left folders are not recognised.
constexpr std::size_t kRandomPart = 6;
// The mark in each work folder that its run holds locked. Not the folder
// itself: the lookup locks that for its own run.
constexpr std::string_view kMark = ".lokator-karte-lauf";

}  // namespace

std::string inFolder(const std::string& folder, const std::string& name) { return folder + "/" + name; }

const std::size_t kMostFilesAtOnce = 0;

void prepareProcess()
{
    // With the signals ignored, the write itself fails with an error that the run can report.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// The user's own folders, whose mark no run holds locked.
void removeLeftWorkFolders()
{
    const std::string parent = temporaryFolder();
    DIR* dir = ::opendir(parent.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != kPrefix.size() + kRandomPart || !name.starts_with(kPrefix)) continue;
        const std::string path = parent + "/" + std::string(name);
        struct stat st;
        // lstat does not follow links, so a link with a fitting name is passed over, as are other
        // users' folders.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const int fd = ::open((path + "/" + std::string(kMark)).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // The system drops a lock when its process ends, so getting it at once means that no run
        // holds the folder.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) left.push_back(path);
        ::close(fd);
    }
    ::closedir(dir);
    // Removed only after the listing is closed, so that it does not change while being read.
    for (const std::string& path : left) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

NewWorkFolder makeWorkFolder()
{
    const std::string parent = temporaryFolder();
    // mkdtemp replaces the X in place, so pattern then holds the real name.
    std::string pattern = parent + "/" + std::string(kPrefix) + "XXXXXX";
    const bool made = ::mkdtemp(pattern.data()) != nullptr;
    return {made, pattern, parent + " (TMPDIR)"};
}

int holdMark(const std::string& folder)
{
    const int fd = ::open((folder + "/" + std::string(kMark)).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
}

bool placeBaseFile(const std::string& from, const std::string& to)
{
    // A relative target would be looked up from the link's own folder.
    return ::symlink(std::filesystem::absolute(from).c_str(), to.c_str()) == 0;
}

void removeWorkFolder(const std::string& folder, int mark)
{
    std::error_code ignored;
    // The lock is held until the folder is gone, so no other run takes it for a left one
    // meanwhile.
    std::filesystem::remove_all(folder, ignored);
    if (mark >= 0) ::close(mark);
}

RecordFile readRecordFile(const std::string& path, std::size_t most, std::string& bytes)
{
    // O_NONBLOCK keeps a pipe of this name from blocking the open; O_NOFOLLOW makes a link fail,
    // which gives NotOne.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return RecordFile::Missing;
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > most) {
        if (fd >= 0) ::close(fd);
        return RecordFile::NotOne;
    }
    bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    // A short read counts as NotOne; an empty file is Read.
    return got == st.st_size ? RecordFile::Read : RecordFile::NotOne;
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool removeEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool isEmptyFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_empty(path, error) && !error;
}

std::string nameKey(const std::string& name) { return name; }

void keepNameCase(const std::string&) {}

CapturedText::CapturedText(const std::string&) : stream_(::open_memstream(&buffer_, &size_)) {}

CapturedText::~CapturedText()
{
    if (stream_ != nullptr) std::fclose(stream_);
    // The buffer belongs to the caller and may be freed only after fclose.
    std::free(buffer_);
}

std::string CapturedText::since()
{
    // The flush brings buffer_ and size_ up to date. The buffer may move as it grows, so taken_ is
    // an offset, not a pointer.
    std::fflush(stream_);
    std::string text(buffer_ + taken_, size_ - taken_);
    taken_ = size_;
    return text;
}

}  // namespace karte::host
