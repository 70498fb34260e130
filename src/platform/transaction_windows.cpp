#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <random>

#include "platform/host_system.h"
#include "platform/host_windows.h"
#include "platform/transaction_os.h"

// The calls of the transaction unit on Windows, and what stands there in
// place of each POSIX rule:
// - the lock that marks a run's temporary file is LockFileEx on one byte
//   far past its end (no read of the file is refused), as flock on POSIX;
// - "the same file" is the volume and the file index of
//   GetFileInformationByHandle: the C runtime's st_ino is always 0;
// - a rename is MoveFileExW(MOVEFILE_REPLACE_EXISTING), a second name a
//   hard link (CreateHardLinkW, NTFS); a file that another program holds
//   without sharing it is tried again for a moment, then errno is EBUSY,
//   which the messages word as held by another program (Excel);
// - modes and owners: Windows has neither. A file is read-only or not, and
//   NTFS's access rules decide the rest, which a new file takes from its
//   folder: the mode reported is 0666 (0444 read-only), changing it does
//   nothing, no folder is sticky and no one is root;
// - links: the system follows a link itself; no link is read here.
namespace lokator::os {
namespace {

bool lockRun(HANDLE file)
{
    OVERLAPPED farOut{};
    farOut.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &farOut) != 0;
}

FileInfo infoOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION by;
    if (!GetFileInformationByHandle(file, &by)) return {};
    FileInfo info;
    info.exists = true;
    info.folder = (by.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.link = (by.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.regular = !info.folder && !info.link && GetFileType(file) == FILE_TYPE_DISK;
    info.mode = (by.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    info.size = (static_cast<std::uint64_t>(by.nFileSizeHigh) << 32) | by.nFileSizeLow;
    info.device = by.dwVolumeSerialNumber;
    info.inode = (static_cast<std::uint64_t>(by.nFileIndexHigh) << 32) | by.nFileIndexLow;
    return info;
}

FileInfo infoAt(const std::string& path, DWORD flags)
{
    const HANDLE file = host::openHandle(path.empty() ? "." : path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | flags);
    if (file == INVALID_HANDLE_VALUE) {
        host::setErrnoFromLastError();
        return {};
    }
    const FileInfo info = infoOf(file);
    CloseHandle(file);
    return info;
}

bool stillNamed(HANDLE file, const std::string& path)
{
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) || standard.DeletePending)
        return false;
    const FileInfo opened = infoOf(file), named = infoAt(path, FILE_FLAG_OPEN_REPARSE_POINT);
    return named.exists && named.device == opened.device && named.inode == opened.inode;
}

}  // namespace

FileInfo entryInfo(const std::string& path) { return infoAt(path, FILE_FLAG_OPEN_REPARSE_POINT); }
FileInfo followedInfo(const std::string& path) { return infoAt(path, 0); }
FileInfo openInfo(int fd) { return infoOf(host::handleOf(fd)); }
unsigned effectiveUser() { return 1; }
unsigned creationMask() { return 0; }

int makeLockedTemporary(std::string& pattern)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string stem = pattern.substr(0, pattern.size() - 6);
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        pattern = stem;
        for (int i = 0; i < 6; ++i) pattern += kLetters[pick(device)];
        const HANDLE file = host::openHandle(pattern, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            host::setErrnoFromLastError();
            return -1;
        }
        if (lockRun(file) && stillNamed(file, pattern)) return host::descriptorOf(file, false);
        CloseHandle(file);
    }
    errno = EAGAIN;
    return -1;
}

bool lockNow(int fd) { return lockRun(host::handleOf(fd)); }

const bool kRenamesOverOpenFiles = false;

int openForReading(const std::string& path, bool noFollow)
{
    const HANDLE file =
        host::openHandle(path, GENERIC_READ, OPEN_EXISTING, noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = host::heldByAnotherProgram(path, error) ? EBUSY : host::errnoOf(error);
        return -1;
    }
    return host::descriptorOf(file, true);
}

int openForWriting(const std::string& path, bool truncate)
{
    const bool regular = host::pathStatus(path, true).regular;
    const HANDLE file = host::openHandle(path, GENERIC_WRITE, truncate && regular ? TRUNCATE_EXISTING : OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = host::heldByAnotherProgram(path, error) ? EBUSY : host::errnoOf(error);
        return -1;
    }
    return host::descriptorOf(file, false);
}

void closeFile(int fd)
{
    if (fd >= 0) _close(fd);
}

bool renameOver(const std::string& from, const std::string& to) { return host::renamePath(from, to); }
bool secondName(const std::string& existing, const std::string& added) { return host::linkPath(existing, added); }
bool removeName(const std::string& path) { return host::removePath(path); }
bool syncFile(int fd) { return host::syncFile(fd); }

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const int n = _write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30)));
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool writeAt(int fd, std::uint64_t offset, std::string_view bytes)
{
    const HANDLE file = host::handleOf(fd);
    while (!bytes.empty()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD put = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30)), &put,
                       &at) ||
            put == 0) {
            host::setErrnoFromLastError();
            return false;
        }
        bytes.remove_prefix(put);
        offset += put;
    }
    return true;
}

bool changeMode(int, unsigned) { return true; }

bool readAll(int fd, std::size_t most, std::string& bytes)
{
    bytes.clear();
    char buffer[4096];
    for (;;) {
        const int n = _read(fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        if (bytes.size() + static_cast<std::size_t>(n) > most) {
            errno = EFBIG;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool readLink(const std::string&, std::string&)
{
    errno = EINVAL;
    return false;
}

std::vector<std::string> folderEntries(const std::string& folder) { return host::folderEntries(folder); }

// FAT and exFAT, and shares that take no hard links, say so in these words.
bool noSecondNames(int error) { return error == ENOTSUP || error == ENOSYS || error == EMLINK; }

}  // namespace lokator::os
