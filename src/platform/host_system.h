#pragma once
// What the two hosts do differently, below every other file of the
// platform: one interface, a POSIX half (host_system_posix.cpp) and a
// Windows half (host_system_windows.cpp), of which the build takes one.
// Paths are UTF-8 bytes on both; the Windows half turns them into UTF-16
// for every call and opens every file in binary mode, shared for reading,
// writing and deletion, so that a run's own open files never stop its
// renames. Failures leave errno set, as POSIX calls do, so that the error
// texts of run_error.h are the same on both.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace lokator::host {

// open(2) with O_RDONLY, O_WRONLY, O_RDWR, O_CREAT, O_TRUNC and O_EXCL,
// close-on-exec; `nonBlocking` for a reader that must not wait on a FIFO.
// New files get 0666 less the umask. -1 with errno on failure.
int openPath(const std::string& path, int flags, bool nonBlocking = false);
// fopen(3) of a UTF-8 path ("rb", "wb", ...): on Windows through the
// path's UTF-16 form, since the C runtime's fopen reads the ANSI code page.
std::FILE* openStream(const std::string& path, const char* mode);
// pread(2): up to `count` bytes at `offset`, the file position untouched.
std::int64_t readAt(int fd, char* data, std::size_t count, std::int64_t offset);
// The data of `fd` on the disk (fsync, FlushFileBuffers).
bool syncFile(int fd);

struct PathStatus {
    bool exists = false;
    bool regular = false;
    bool directory = false;
    std::uint64_t size = 0;
};
// What is at `path`: a link itself or, with `followLinks`, what it leads
// to. When nothing is there, errno says why.
PathStatus pathStatus(const std::string& path, bool followLinks);

// Whether both paths name one existing file (through links, or as two
// names of it): by device and inode on POSIX, by volume and file ID on
// Windows, whose C runtime gives every file the inode 0.
bool sameFile(const std::string& a, const std::string& b);

// The names in a folder ("." for the working one), without "." and "..";
// empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);
// rename(2): replaces what has the new name. On Windows a file that another
// program holds open is tried again for a moment, then errno is EBUSY.
bool renamePath(const std::string& from, const std::string& to);
bool removePath(const std::string& path);
// A hard link; false where the file system takes none.
bool linkPath(const std::string& from, const std::string& to);
// The errno that the Windows half gives a file another program holds open
// (a spreadsheet that opened it without sharing it); on POSIX no errno is it.
extern const int kErrorHeldOpen;

// A new folder for a run's scratch files, NAME.XXXXXX made unique, in
// TMPDIR (else /tmp) on POSIX, in %TMP% or %TEMP% on Windows. `made` false
// with errno set when it cannot be made; `path` is then the name tried.
struct NewFolder {
    bool made = false;
    std::string path;
};
NewFolder makeTemporaryFolder(const std::string& name);
// While one lives, `folder` is the working folder; then the one of before,
// found again even should its name have changed.
class WorkingFolderChange {
public:
    WorkingFolderChange() = default;
    WorkingFolderChange(const WorkingFolderChange&) = delete;
    WorkingFolderChange& operator=(const WorkingFolderChange&) = delete;
    ~WorkingFolderChange() { back(); }
    // False with errno set when the working folder stays as it was.
    bool enter(const std::string& folder);
    void back() noexcept;

private:
    int before_ = -1;         // POSIX: the folder of before, open
    std::string beforePath_;  // Windows: its path
};

// The working folder's path, empty when it has none.
std::string currentFolder();
// The running program's own path, empty when it cannot be told.
std::string programPath();
// Where the installed base data lie, from the program's folder: share/lokator
// beside bin/ on POSIX, data\ beside the program on Windows.
extern const char* const kInstalledData;
// The absolute path of an existing file, links and "..", "." resolved;
// empty when there is none.
std::string canonicalPath(const std::string& path);
// The folder separators of this host inside a path: "/" on POSIX, "/" and
// "\\" on Windows.
bool isSeparator(char c);
// What two file names that may be one file have in common: their ASCII
// letters in lower case on POSIX (where some file systems, and the folder
// a page is uploaded to, ignore case), every letter's case folded on
// Windows, whose names ignore the case of "Ü" as well.
std::string foldedFileName(const std::string& name);
// The device that swallows what is written to it (/dev/null, NUL).
const char* nullDevice();

void setEnvironment(const std::string& name, const std::string& value);
void removeEnvironment(const std::string& name);
// localtime(3), safe for threads.
std::tm localTime(std::time_t seconds);

// Before anything else in main(): the standard streams held open and in
// binary mode, the console in UTF-8, and the arguments in UTF-8 (on Windows
// from the wide command line, since argv is in the ANSI code page).
std::vector<std::string> startProgram(int argc, char** argv);
// startProgram for the tools beside lokator, which keep the POSIX signals
// as they are: on Windows the same binary streams, UTF-8 console (given
// back at exit) and UTF-8 arguments; on POSIX the arguments as they stand.
std::vector<std::string> toolArguments(int argc, char** argv);
// A file that reaches the size limit fails its write (POSIX would end the
// program by SIGXFSZ, without a word); Windows has no such limit.
void ignoreFileSizeLimitSignal();
// The errno of a failed write to a stream, as POSIX words it: the Windows
// C runtime says EINVAL where a pipe has lost its reader, POSIX EPIPE.
int writeErrorOf(int err);
// Whether the descriptor is a terminal (a console window).
bool isTerminal(int fd);
// The status the program ends with; on POSIX a closed output ends it the
// way SIGPIPE ends other programs.
int endProgram(int status);

}  // namespace lokator::host
