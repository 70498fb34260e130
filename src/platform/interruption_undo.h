#pragma once
// Between the registry of interruption.cpp and the half of the host that
// catches the interruption: what may run in a signal handler only.

namespace lokator::detail {

// Makes the registered removals (a folder's once it is empty), then the
// registered renames, newest first, then empties and removes the folders
// registered as the run's own.
void undoRegistered();
// The host's calls for it (interruption_posix.cpp, interruption_windows.cpp).
// A removal is done when the file went, or cannot go for another reason
// than being a folder; a folder's when it went, or cannot for another
// reason than holding something still.
bool removeInHandler(const char* path);
bool removeFolderInHandler(const char* path);
void renameInHandler(const char* from, const char* to);
// Every file of the folder goes, then the folder; a folder within it stays,
// and so does the folder.
void emptyAndRemoveFolderInHandler(const char* path);

}  // namespace lokator::detail
