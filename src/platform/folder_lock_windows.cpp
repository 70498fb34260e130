#include <io.h>

#include <cerrno>

#include "platform/folder_lock.h"
#include "platform/host_windows.h"

// A folder cannot be locked on Windows, so the lock is a hidden file in it,
// locked with LockFileEx for as long as the run holds it open. It is made
// to go with the last handle on it (FILE_FLAG_DELETE_ON_CLOSE), so that it
// too leaves nothing behind, and the system drops the lock however the
// process ends. On a network share it holds against other machines too.
namespace lokator {
namespace {

constexpr char kLockFile[] = ".lokator-lauf";

}  // namespace

FolderLock::FolderLock()
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    // The file of a run that has just ended may still be on its way out,
    // which refuses every open for a moment.
    for (int attempt = 0; attempt < 20 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        handle = host::openHandle(kLockFile, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_ACCESS_DENIED) break;
        if (handle == INVALID_HANDLE_VALUE) Sleep(50);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error_ = host::errnoOf(GetLastError());
        return;
    }
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        fd_ = host::descriptorOf(handle, false);
        if (fd_ < 0) error_ = errno;
        return;
    }
    const DWORD error = GetLastError();
    busy_ = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
    if (!busy_) error_ = host::errnoOf(error);
    CloseHandle(handle);
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0) _close(fd_);
}

}  // namespace lokator
