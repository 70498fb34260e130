/*
 * Polls the folder's lock until it is free, cannot be taken at all, or the time is up.
 */
#include "common/folder_wait.h"

#include <chrono>
#include <thread>

namespace tools {

FolderWait waitForFolder(const std::string& folder, const std::function<void()>& saysItWaits)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(kFolderWaitSeconds);
    for (bool said = false;; said = true) {
        auto lock = std::make_unique<lokator::FolderLock>(folder.c_str());
        if (lock->error() != 0) return {nullptr, lock->error()};
        if (!lock->busy()) return {std::move(lock), 0};
        // Checked after an attempt, so the lock is tried at least once.
        if (Clock::now() >= end) return {};
        if (!said) saysItWaits();
        // Dropped before the sleep, as each round makes a new lock object.
        lock.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace tools
