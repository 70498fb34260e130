#pragma once
// The calls of the operating system that platform/transaction.cpp makes,
// and nothing else of the host: another system gets a file of its own beside
// transaction_posix.cpp. Paths are host paths; a false or -1 leaves the
// cause in errno.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lokator::os {

struct FileInfo {
    bool exists = false;
    bool regular = false;
    bool link = false;
    bool folder = false;
    unsigned mode = 0;  // the permission bits, set-uid, set-gid and sticky
    unsigned owner = 0;
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The entry itself (a link as a link), or what it leads to.
FileInfo entryInfo(const std::string& path);
FileInfo followedInfo(const std::string& path);
FileInfo openInfo(int fd);
unsigned effectiveUser();
// The umask, which stays as it was.
unsigned creationMask();

// "pattern" ends in six X, which become the name's own part; the file is new,
// private, closed on exec and locked (flock), and still has that name.
// Returns its descriptor.
int makeLockedTemporary(std::string& pattern);
// The lock of a file no run holds, taken so that no run takes it meanwhile;
// false while a run holds it.
bool lockNow(int fd);
// Whether a file can be renamed over one that is open (POSIX), or the
// open one must be closed first (Windows).
extern const bool kRenamesOverOpenFiles;
// Opened for reading without blocking (a FIFO, a device) and, with
// `noFollow`, without following a link.
int openForReading(const std::string& path, bool noFollow);
int openForWriting(const std::string& path, bool truncate);
void closeFile(int fd);

bool renameOver(const std::string& from, const std::string& to);
bool secondName(const std::string& existing, const std::string& added);
bool removeName(const std::string& path);
bool syncFile(int fd);
bool writeAll(int fd, std::string_view bytes);
bool writeAt(int fd, std::uint64_t offset, std::string_view bytes);
bool changeMode(int fd, unsigned mode);
// The bytes of a file, when there are at most `most`; false when there are
// more or reading fails (errno EFBIG for too many).
bool readAll(int fd, std::size_t most, std::string& bytes);
bool readLink(const std::string& path, std::string& target);
// The names in a folder ("" is the working folder), "." and ".." left out.
std::vector<std::string> folderEntries(const std::string& folder);
// Whether the error of a failed secondName() means that the file system
// keeps no second name (vfat, exFAT, some network file systems).
bool noSecondNames(int error);

}  // namespace lokator::os
