/*
 * Does through Win32 and the C runtime what the sorter asks of its host. Paths are converted
 * between UTF-8 and UTF-16 where they meet the system, and Win32 error codes become errno values,
 * so that callers report failures as they do on POSIX. The temporary file is opened as a handle
 * and wrapped in a descriptor, from which readAt() gets the handle back.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <random>

#include "host.h"

namespace msort::detail {
namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    // The first call only measures and the second fills. The length is passed in, so no
    // terminating null is counted; a length of 0 is an error to this function, hence the early
    // return.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
    return text;
}

std::string utf8(const std::wstring& text)
{
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    default:
        return EACCES;
    }
}

}  // namespace

const char* const kDefaultTempDirText = "%TMP%, else %TEMP%";

std::string defaultTempDir()
{
    // GetTempPathW: %TMP%, else %TEMP%, else the user's profile, else Windows'.
    std::wstring path(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    // On success n leaves out the terminating null; if the buffer is too small, n is the size
    // needed and so exceeds path.size().
    if (n == 0 || n > path.size()) return ".";
    path.resize(n);
    return utf8(path);
}

int anonymousFile(const std::string& dir)
{
    std::string stem = dir;
    // back() needs a non-empty dir: checkedDir() refuses an empty one, and the sorter puts the
    // default in place of an unset one.
    if (stem.back() != '/' && stem.back() != '\\') stem += '\\';
    stem += "msort.";
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 35);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = stem;
        for (int i = 0; i < 6; ++i) {
            const int d = digit(device);
            // 0 to 9 give digits and 10 to 35 letters: 10 becomes 'a', 35 becomes 'z'.
            path += static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        }
        // Gone with its handle, whoever ends the process and however; kept
        // in memory where the cache allows.
        const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            // Only a name already taken is worth another try with new digits.
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            errno = errnoOf(GetLastError());
            return -1;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
        // Once wrapped, the handle belongs to the descriptor and closes with it; without a
        // descriptor it has to be closed here.
        if (fd < 0) CloseHandle(file), errno = EMFILE;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

std::int64_t readAt(int fd, char* dest, std::size_t count, std::uint64_t offset)
{
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // A read at an offset moves a plain handle's position: it is put back.
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(file, zero, &position, FILE_CURRENT)) return errno = EBADF, -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // ReadFile counts in 32 bits, so one call reads at most 1 GiB; callers must accept a short
    // read, as RunCursor::advance() does.
    const BOOL read = ReadFile(file, dest, static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30)), &got, &at);
    // Fetched before the position is put back, since that call may change the last error.
    const DWORD error = GetLastError();
    SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
    if (read) return got;
    // A read that starts at or past the end fails with this code when an offset is given; pread(2)
    // returns 0 there.
    if (error == ERROR_HANDLE_EOF) return 0;
    errno = errnoOf(error);
    return -1;
}

// NTFS frees the bytes of a sparse file only; the runs' file is not made
// sparse, and goes whole when it is closed.
void discardRange(int, std::uint64_t, std::uint64_t) {}

Buffer allocateRunBuffer(std::size_t bytes) { return allocate(bytes); }

void binaryStandardStreams()
{
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

}  // namespace msort::detail
