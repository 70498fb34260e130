#pragma once
// What the tests of the platform set up that only some hosts have: a POSIX
// half (host_test_support_posix.cpp) and a Windows half, chosen by the
// build. Where a host lacks it, the test says so and is skipped.
#include <cstdio>
#include <functional>
#include <memory>

namespace lokator::test {

// Whether a folder made read-only refuses new files to us: not for root,
// and not on Windows, where the read-only mark of a folder binds nothing.
bool readOnlyFoldersBind();

// A file that goes when it is closed, for what a console writes: the C
// runtime's tmpfile() on POSIX; on Windows its tmpfile() makes its files in
// the drive's root under names that every process counts alike, which
// tests run side by side take from each other.
std::FILE* scratchStream();

// Runs `body` in a copy of this process that then ends without its
// destructors, as a killed run does (fork on POSIX); false, having run
// nothing, where the host makes no such copy (Windows: windows_cases.sh kills
// whole runs instead).
bool endedWithoutDestructors(const std::function<void()>& body);

// Whether two names that differ in case only are two files.
bool namesTellCaseApart();

// Whether files have POSIX modes, which a replacement carries over.
bool filesHaveModes();
// Whether the environment can hold a variable set to the empty text (the
// Windows C runtime takes "NAME=" for a removal).
bool environmentHoldsEmptyValues();

// How many files (descriptors, handles) the process has open.
long openFiles();

// The writing end of a pipe whose reading end is closed, with SIGPIPE
// ignored while it lives (POSIX); Windows reports the same write error.
class PipeWithoutReader {
public:
    PipeWithoutReader();
    ~PipeWithoutReader();
    std::FILE* file() const { return file_; }

private:
    std::FILE* file_ = nullptr;
    void (*previous_)(int) = nullptr;
};

// Files written while it lives end at `bytes`, each write past it failing
// as on a full disk; active() is false on a host without such a limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    bool active() const { return active_; }

private:
    bool active_ = false;
    unsigned long long before_ = 0;
    void (*previous_)(int) = nullptr;
};

}  // namespace lokator::test
