#pragma once
// The lock of a folder that lokator runs in, as the tools beside it take it:
// a run of lokator there holds it for its whole run, another tool for a
// moment, so a tool waits a while, says once that it waits, and then gives
// up as lokator does when the folder is busy.
#include <functional>
#include <memory>
#include <string>

#include "platform/folder_lock.h"

namespace tools {

struct FolderWait {
    std::unique_ptr<lokator::FolderLock> lock;  // none: still busy after the wait
    int error = 0;                              // the errno when the folder cannot be locked at all
};

// How long a tool waits for a busy folder.
inline constexpr int kFolderWaitSeconds = 5;

// `saysItWaits` is called once, when the folder is first found busy.
FolderWait waitForFolder(const std::string& folder, const std::function<void()>& saysItWaits);

}  // namespace tools
