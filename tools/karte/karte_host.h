#pragma once
// What lokator-karte does differently on the two hosts, beside what the
// platform's host_system.h already gives: the work folder's making, mark
// and base data, the upload folder's record and folders, the core's
// captured messages and the process's limits. A POSIX half
// (karte_host_posix.cpp) and a Windows half (karte_host_windows.cpp), of
// which the build takes one. Paths are UTF-8 on both; failures leave errno
// set.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace karte::host {

// UTF-8 paths for the standard library's file system calls, which on
// Windows would read a narrow string in the ANSI code page.
inline std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// `name` ("index.html", "Nord/index.html") inside `folder`, with the
// host's separator between the parts: "/", or "\\" on Windows.
std::string inFolder(const std::string& folder, const std::string& name);

// The process's limits and signals, first thing in main(): a full disk or
// the size limit is an error of the run, not its end; as many files open
// as the host allows (a page per group waits open for the commit).
void prepareProcess();

// How many files a run may hold open at once for its one commit, 0 for no
// bound of its own: POSIX raises its limit to what the system allows
// (prepareProcess); the Windows C runtime (msvcrt) ends at 2048
// descriptors, some of which the core's run and the libraries need.
extern const std::size_t kMostFilesAtOnce;

// The work folders of runs killed outright, which no run holds any more:
// removed. A folder whose mark is missing may be one being made, and stays.
void removeLeftWorkFolders();
struct NewWorkFolder {
    bool made = false;
    std::string path;    // the folder, or the name tried
    std::string parent;  // where work folders are made, and the variable naming it
};
NewWorkFolder makeWorkFolder();
// The mark that tells the run holds the folder, held while it lives; -1
// when it cannot be made (the folder then looks like one being made).
int holdMark(const std::string& folder);
// A file of the base data in the work folder under the same name, seen by
// the lookup as its own; false with errno set.
bool placeBaseFile(const std::string& from, const std::string& to);
// The folder and everything in it gone, and the mark let go.
void removeWorkFolder(const std::string& folder, int mark);

// The upload folder's record, read: Missing when there is no such file,
// NotOne when something else has its name or it is longer than `most`.
enum class RecordFile { Missing, NotOne, Read };
RecordFile readRecordFile(const std::string& path, std::size_t most, std::string& bytes);
bool makeFolder(const std::string& path);
// The folder removed when it is empty.
bool removeEmptyFolder(const std::string& path);
// Whether the folder holds nothing that a user put there.
bool isEmptyFolder(const std::string& path);
// What two names that the file system takes for one have in common: the
// name itself on POSIX, its upper case on Windows, whose names ignore case.
std::string nameKey(const std::string& name);
// On Windows a file that takes the place of one whose name differs in case
// keeps that name; renamed to the case of `path` here, since the web server
// the folder goes to tells the two apart. Nothing on POSIX.
void keepNameCase(const std::string& path);

// A stream whose text is read back: the core's messages, which the run
// words when they tell of a failure. In memory on POSIX, in a file of the
// work folder on Windows (`folder`), which has no memory streams.
class CapturedText {
public:
    explicit CapturedText(const std::string& folder);
    ~CapturedText();
    CapturedText(const CapturedText&) = delete;
    CapturedText& operator=(const CapturedText&) = delete;

    // Null when it could not be made.
    std::FILE* stream() const { return stream_; }
    // What came since the last time.
    std::string since();

private:
    std::FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0, taken_ = 0;
};

}  // namespace karte::host
