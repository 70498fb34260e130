#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/transaction_os.h"

namespace lokator::os {
namespace {

FileInfo infoOf(const struct stat& st)
{
    FileInfo info;
    info.exists = true;
    info.regular = S_ISREG(st.st_mode);
    info.link = S_ISLNK(st.st_mode);
    info.folder = S_ISDIR(st.st_mode);
    info.mode = st.st_mode & 07777;
    info.owner = st.st_uid;
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.device = st.st_dev;
    info.inode = st.st_ino;
    return info;
}

// True while `fd` is still the file named `path`: a run that cleans up may
// have taken and removed it between its creation and its lock.
bool stillNamed(int fd, const std::string& path)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

FileInfo entryInfo(const std::string& path)
{
    struct stat st;
    return ::lstat(path.empty() ? "." : path.c_str(), &st) == 0 ? infoOf(st) : FileInfo{};
}

FileInfo followedInfo(const std::string& path)
{
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 ? infoOf(st) : FileInfo{};
}

FileInfo openInfo(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? infoOf(st) : FileInfo{};
}

unsigned effectiveUser() { return ::geteuid(); }

unsigned creationMask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A commit of many files holds a descriptor for each until it is done: the
// soft limit of descriptors goes up to the hard one when it is reached.
bool moreDescriptors()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return false;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

int makeLockedTemporary(std::string& pattern)
{
    const std::string original = pattern;
    for (int attempt = 0; attempt < 8; ++attempt) {
        pattern = original;
        int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0 && errno == EMFILE && moreDescriptors()) {
            pattern = original;
            fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        }
        if (fd < 0) return -1;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // A file system without locks: no run can clear the file either.
        if (!locked && errno != EWOULDBLOCK) return fd;
        if (locked && stillNamed(fd, pattern)) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool lockNow(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

const bool kRenamesOverOpenFiles = true;

int openForReading(const std::string& path, bool noFollow)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
}

int openForWriting(const std::string& path, bool truncate)
{
    return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
}

void closeFile(int fd)
{
    if (fd >= 0) ::close(fd);
}

bool renameOver(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool secondName(const std::string& existing, const std::string& added)
{
    return ::link(existing.c_str(), added.c_str()) == 0;
}

bool removeName(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool syncFile(int fd) { return ::fsync(fd) == 0; }

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool writeAt(int fd, std::uint64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool changeMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0; }

bool readAll(int fd, std::size_t most, std::string& bytes)
{
    bytes.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (bytes.size() + static_cast<std::size_t>(n) > most) {
            errno = EFBIG;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool readLink(const std::string& path, std::string& target)
{
    target.assign(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return false;
    target.resize(static_cast<std::size_t>(n));
    return true;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

bool noSecondNames(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }

}  // namespace lokator::os
