#include <io.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include "platform/folder_lock.h"
#include "platform/host_system.h"
#include "platform/host_windows.h"
#include "platform/interruption.h"

// A folder cannot be locked on Windows, so the lock is a hidden file in it,
// locked with LockFileEx for as long as the run holds it open; the system
// drops the lock however the process ends, and on a network share it holds
// against other machines too. The run that held it removes it at its end;
// one killed outright leaves it for the next run to take over. A run that
// is refused only closes it: a removal asked for on a file another run still
// holds would keep every later run from opening it until that run ends.
namespace lokator {
namespace {

constexpr char kLockFile[] = ".lokator-lauf";

// Ctrl+C removes the lock file with the run's temporary files: each lock
// that a run holds at the time (lokator-karte holds its upload folder's
// while the lookup locks its work folder).
std::map<const FolderLock*, std::unique_ptr<RemovalOnInterruption>> removalsOfLockFiles;

// The lock file of `folder`, as the run names it.
std::string lockFileIn(const char* folder)
{
    const std::string name(folder);
    return name == "." ? std::string(kLockFile) : name + "\\" + kLockFile;
}

bool isAbsolute(const std::string& path)
{
    return (path.size() > 1 && path[1] == ':') || path.starts_with("\\") || path.starts_with("/");
}

}  // namespace

FolderLock::FolderLock(const char* folder)
{
    const std::string lockFile = lockFileIn(folder);
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    // A lock file that its run is removing refuses every open for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        handle = host::openHandle(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN);
        if (handle != INVALID_HANDLE_VALUE) break;
        error = GetLastError();
        // Refused without a lock file there: the folder takes no new file.
        if (error != ERROR_ACCESS_DENIED || !host::pathStatus(lockFile, false).exists) break;
        Sleep(50);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        // Still there and still refusing: another run holds it.
        busy_ = error == ERROR_ACCESS_DENIED && host::pathStatus(lockFile, false).exists;
        if (!busy_) error_ = host::errnoOf(error);
        return;
    }
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        fd_ = host::descriptorOf(handle, false);
        if (fd_ < 0) error_ = errno;
        const std::string current = host::currentFolder();
        const std::string removal = isAbsolute(lockFile) ? lockFile : current + "\\" + lockFile;
        if (fd_ >= 0 && !current.empty()) removalsOfLockFiles[this] = std::make_unique<RemovalOnInterruption>(removal);
        return;
    }
    error = GetLastError();
    busy_ = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
    if (!busy_) error_ = host::errnoOf(error);
    CloseHandle(handle);
}

FolderLock::~FolderLock()
{
    if (fd_ < 0) return;
    removalsOfLockFiles.erase(this);
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(host::handleOf(fd_), FileDispositionInfo, &gone, sizeof gone);
    _close(fd_);
}

}  // namespace lokator
