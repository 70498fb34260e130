#pragma once
// One run per folder: two runs in one folder would write the same files.
// The folder itself is locked (flock on the open folder), so no lock file
// is left behind, and the lock goes with the process however it ends.

namespace lokator {

class FolderLock {
public:
    // Takes the lock of the folder (the working folder by default) if no
    // other process holds it.
    explicit FolderLock(const char* folder = ".");
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True when another process holds the lock.
    bool busy() const { return busy_; }
    // The errno when the folder cannot be locked at all (it cannot be opened
    // for reading, its file system takes no locks), else 0. A run must not go
    // on without the lock: another one could not tell it is there.
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool busy_ = false;
    int error_ = 0;
};

}  // namespace lokator
