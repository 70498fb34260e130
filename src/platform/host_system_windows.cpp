#include "platform/host_system.h"

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "platform/host_windows.h"
#include "platform/windows_command_line.h"

namespace lokator::host {
namespace {

UINT consoleCodePageBefore = 0;  // 0: no console, or not changed

}  // namespace

std::wstring widePath(std::string_view utf8)
{
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string utf8Path(std::wstring_view wide)
{
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return EIO;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_FUNCTION:  // FAT and exFAT asked for a hard link
    case ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    default:
        return EACCES;
    }
}

void setErrnoFromLastError() { errno = errnoOf(GetLastError()); }

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int descriptorOf(HANDLE handle, bool readOnly)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | (readOnly ? _O_RDONLY : 0));
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

HANDLE openHandle(const std::string& path, DWORD access, DWORD disposition, DWORD attributes)
{
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
    return CreateFileW(widePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &security, disposition, attributes, nullptr);
}

bool heldByAnotherProgram(const std::string& path, DWORD error)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
    if (error != ERROR_ACCESS_DENIED) return false;
    // A rename over a file that another program holds without sharing its
    // deletion fails as "access denied", like one the user may not write:
    // only an open for deletion tells the two apart.
    const HANDLE probe = openHandle(path, DELETE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

int openPath(const std::string& path, int flags, bool)
{
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    const DWORD rights = access == O_RDONLY   ? GENERIC_READ
                         : access == O_WRONLY ? GENERIC_WRITE
                                              : GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0)
        disposition = CREATE_NEW;
    else if ((flags & O_CREAT) != 0)
        disposition = (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
    else if ((flags & O_TRUNC) != 0)
        disposition = TRUNCATE_EXISTING;
    const HANDLE handle = openHandle(path, rights, disposition);
    if (handle == INVALID_HANDLE_VALUE) {
        setErrnoFromLastError();
        return -1;
    }
    return descriptorOf(handle, access == O_RDONLY);
}

std::FILE* openStream(const std::string& path, const char* mode)
{
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(widePath(path).c_str(), wideMode.c_str());
}

std::int64_t readAt(int fd, char* data, std::size_t count, std::int64_t offset)
{
    const HANDLE handle = handleOf(fd);
    // A read at an offset moves the position of a handle opened for plain
    // reads: it is put back, as pread leaves it.
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) {
        setErrnoFromLastError();
        return -1;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    const bool read = ReadFile(handle, data, wanted, &got, &at) != 0;
    const DWORD error = GetLastError();
    SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    if (read) return got;
    if (error == ERROR_HANDLE_EOF) return 0;
    errno = errnoOf(error);
    return -1;
}

bool syncFile(int fd)
{
    if (FlushFileBuffers(handleOf(fd))) return true;
    setErrnoFromLastError();
    return false;
}

PathStatus pathStatus(const std::string& path, bool followLinks)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data)) {
        setErrnoFromLastError();
        return {};
    }
    DWORD attributes = data.dwFileAttributes;
    std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const HANDLE handle = openHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        BY_HANDLE_FILE_INFORMATION info;
        const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
        if (!known) setErrnoFromLastError();
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        if (!known) return {};
        attributes = info.dwFileAttributes;
        size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool device = (attributes & FILE_ATTRIBUTE_DEVICE) != 0;
    return {true, !directory && !device, directory, directory ? 0 : size};
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string pattern = (folder.empty() ? std::string(".") : folder) + "/*";
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(widePath(pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8Path(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

bool renamePath(const std::string& from, const std::string& to)
{
    const std::wstring source = widePath(from), target = widePath(to);
    // Either name may be the one held: the file of before, or the new one
    // that a scanner looks at.
    return withRetries(to, [&] { return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0; });
}

bool removePath(const std::string& path)
{
    const std::wstring name = widePath(path);
    return withRetries(path, [&] { return DeleteFileW(name.c_str()) != 0; });
}

bool linkPath(const std::string& from, const std::string& to)
{
    // A second name of a file that another program holds without sharing
    // its deletion could not be removed until that program lets go.
    if (heldByAnotherProgram(from, ERROR_ACCESS_DENIED)) {
        errno = EBUSY;
        return false;
    }
    if (CreateHardLinkW(widePath(to).c_str(), widePath(from).c_str(), nullptr)) return true;
    setErrnoFromLastError();
    return false;
}

std::string currentFolder()
{
    std::wstring here(GetCurrentDirectoryW(0, nullptr), L'\0');
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(here.size()), here.data());
    if (n == 0 || n >= here.size()) return {};
    here.resize(n);
    return utf8Path(here);
}

std::string programPath()
{
    std::wstring self(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0 || n >= self.size()) return {};
    self.resize(n);
    return utf8Path(self);
}

std::string canonicalPath(const std::string& path)
{
    const std::wstring wide = widePath(path);
    std::wstring full(32768, L'\0');
    const DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) return {};
    full.resize(n);
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
    return utf8Path(full);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string foldedFileName(const std::string& name)
{
    std::wstring wide = widePath(name);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return utf8Path(wide);
}
const char* const kInstalledData = "/data/";
const int kErrorHeldOpen = EBUSY;
const char* nullDevice() { return "NUL"; }

void setEnvironment(const std::string& name, const std::string& value)
{
    // The system's block for the children, the C runtime's for getenv.
    SetEnvironmentVariableW(widePath(name).c_str(), widePath(value).c_str());
    _putenv((name + "=" + value).c_str());
}

void removeEnvironment(const std::string& name)
{
    SetEnvironmentVariableW(widePath(name).c_str(), nullptr);
    _putenv((name + "=").c_str());  // "NAME=" takes it out of the C runtime's
}

std::tm localTime(std::time_t seconds)
{
    std::tm local{};
    localtime_s(&local, &seconds);
    return local;
}

NewFolder makeTemporaryFolder(const std::string& name)
{
    std::wstring temp(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    if (n == 0 || n > temp.size()) {
        setErrnoFromLastError();
        return {false, name};
    }
    temp.resize(n);
    // Names tried in turn, as mkdtemp does, until one is free.
    const std::string base = utf8Path(temp) + name + ".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        const unsigned mixed = static_cast<unsigned>(GetTickCount() * 2654435761u + attempt * 40503u) & 0xFFFFFFu;
        std::snprintf(suffix, sizeof suffix, "%06X", mixed);
        const std::string path = base + suffix;
        if (CreateDirectoryW(widePath(path).c_str(), nullptr)) return {true, path};
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            setErrnoFromLastError();
            return {false, path};
        }
    }
    errno = EEXIST;
    return {false, base + "XXXXXX"};
}

// Windows cannot rename a folder that is some process's working folder, so
// its path finds it again.
bool WorkingFolderChange::enter(const std::string& folder)
{
    beforePath_ = currentFolder();
    if (beforePath_.empty()) return false;
    if (SetCurrentDirectoryW(widePath(folder).c_str())) return true;
    setErrnoFromLastError();
    beforePath_.clear();
    return false;
}

void WorkingFolderChange::back() noexcept
{
    if (beforePath_.empty()) return;
    SetCurrentDirectoryW(widePath(beforePath_).c_str());
    beforePath_.clear();
}

bool sameFile(const std::string& a, const std::string& b)
{
    // Opened for no access at all, the file is not kept from anyone.
    const HANDLE one = openHandle(a, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (one == INVALID_HANDLE_VALUE) return false;
    const HANDLE other = openHandle(b, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION first, second;
    const bool same = other != INVALID_HANDLE_VALUE && GetFileInformationByHandle(one, &first) &&
                      GetFileInformationByHandle(other, &second) &&
                      first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
                      first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
    CloseHandle(one);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    return same;
}

std::vector<std::string> startProgram(int, char**)
{
    // A missing standard handle (a program started without a console)
    // gets NUL, so that no file the run opens takes its number.
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) >= 0) continue;
        const int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (null >= 0 && null != fd) _dup2(null, fd), _close(null);
    }
    // The C runtime would turn every LF written into CR LF, and a CR LF
    // read into LF: the files and the sorter's pipes are bytes.
    for (int fd = 0; fd <= 2; ++fd) _setmode(fd, _O_BINARY);
    // What the console shows is UTF-8, as on a terminal of the other hosts;
    // the window gets its code page back when the program ends.
    consoleCodePageBefore = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    // argv is in the ANSI code page, where an umlaut of a file name may not
    // exist: the arguments are taken from the wide command line instead.
    return commandLineArguments(utf8Path(GetCommandLineW()));
}

std::vector<std::string> toolArguments(int argc, char** argv)
{
    std::atexit(restoreConsole);
    return startProgram(argc, argv);
}

void ignoreFileSizeLimitSignal() {}

int writeErrorOf(int err)
{
    const DWORD error = GetLastError();
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? EPIPE : err;
}

bool isTerminal(int fd)
{
    // The C runtime's isatty also says yes for NUL and every other device.
    DWORD mode;
    return GetConsoleMode(handleOf(fd), &mode) != 0;
}

void restoreConsole()
{
    if (consoleCodePageBefore != 0) SetConsoleOutputCP(consoleCodePageBefore);
}

int endProgram(int status)
{
    restoreConsole();
    return status;
}

}  // namespace lokator::host
