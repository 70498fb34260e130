#pragma once
// One run per folder: two runs in one folder would write the same files.
// The working folder itself is locked (flock on the open folder), so no lock
// file is left behind, and the lock goes with the process however it ends.

namespace lokator {

class FolderLock {
public:
    // Takes the lock of the working folder if no other process holds it.
    FolderLock();
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True when another process holds the lock. A folder that cannot be
    // locked at all (a file system without locks) is not busy.
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

}  // namespace lokator
