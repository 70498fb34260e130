#pragma once
// A run that SIGINT, SIGTERM or SIGHUP ends must leave the files of before:
// what it wrote under temporary names goes, what it moved aside comes back.
// The handler may only make system calls, so what it undoes is kept in fixed
// storage of its own, registered by the objects that make the files.
// On Windows, Ctrl+C, Ctrl+Break and the closing of the console window
// stand for the three signals (interruption_windows.cpp).
#include <string>

namespace lokator {

// Installs the handlers. When a signal arrives, the registered removals are
// made, then the registered renames, newest first, then the removals that
// come after the renames and the folders; then the signal ends the
// process as it would have without a handler (status 128 + its number).
void undoOnInterruption();

// While one lives, the file at `hostPath` is removed should a signal end the
// run; a folder made for the run's files too, once it is empty. With
// `afterRenames`, only once the renames are made: the journal of a commit,
// which must outlive the files it tells of. A path too long for the fixed
// storage throws std::length_error.
class RemovalOnInterruption {
public:
    explicit RemovalOnInterruption(const std::string& hostPath, bool afterRenames = false);
    ~RemovalOnInterruption();
    RemovalOnInterruption(const RemovalOnInterruption&) = delete;
    RemovalOnInterruption& operator=(const RemovalOnInterruption&) = delete;

private:
    int slot_;
};

// While one lives, `fromHostPath` is renamed back to `toHostPath` should a
// signal end the run (a file moved aside that must return).
class RenameOnInterruption {
public:
    RenameOnInterruption(const std::string& fromHostPath, const std::string& toHostPath);
    ~RenameOnInterruption();
    RenameOnInterruption(const RenameOnInterruption&) = delete;
    RenameOnInterruption& operator=(const RenameOnInterruption&) = delete;

private:
    int slot_;
};

// While one lives, the folder at `hostPath` is emptied of its files and
// removed should a signal end the run, after every other undo: a work folder
// of the run's own, which holds no folder.
class FolderRemovalOnInterruption {
public:
    explicit FolderRemovalOnInterruption(const std::string& hostPath);
    ~FolderRemovalOnInterruption();
    FolderRemovalOnInterruption(const FolderRemovalOnInterruption&) = delete;
    FolderRemovalOnInterruption& operator=(const FolderRemovalOnInterruption&) = delete;

private:
    int slot_ = -1;
};

// Holds the three signals back while it lives, for a step that must not be
// cut in two, such as renaming a run's finished files over the old ones; a
// signal that came meanwhile takes effect when the outermost one ends.
class InterruptionsHeld {
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
};

}  // namespace lokator
