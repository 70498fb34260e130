#pragma once
// Between the registry of interruption.cpp and the half of the host that
// catches the interruption: what may run in a signal handler only.

namespace lokator::detail {

// Makes the registered removals, then the registered renames, newest first.
void undoRegistered();
// The host's calls for it (interruption_posix.cpp, interruption_windows.cpp).
void removeInHandler(const char* path);
void renameInHandler(const char* from, const char* to);

}  // namespace lokator::detail
