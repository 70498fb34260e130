#include <cwchar>
#include <iterator>
#include <mutex>

#include "platform/host_windows.h"
#include "platform/interruption.h"
#include "platform/interruption_undo.h"

// Windows has no signals to hold: Ctrl+C, Ctrl+Break and the closing of the
// console window (or the end of the session) reach a handler that the
// system runs on a thread of its own. The step that must not be cut in two
// holds a lock instead, which the handler takes before it undoes anything;
// it then ends the process with the status a POSIX shell would show for
// the signal that stands for the event.
namespace lokator {
namespace {

std::recursive_mutex& holding()
{
    static std::recursive_mutex lock;
    return lock;
}

constexpr UINT kStatusInterrupt = 128 + 2;  // Ctrl+C, as SIGINT
constexpr UINT kStatusBreak = 128 + 21;     // Ctrl+Break, as the C runtime's SIGBREAK
constexpr UINT kStatusHangUp = 128 + 1;     // the window closed, as SIGHUP

BOOL WINAPI onConsoleEvent(DWORD event)
{
    UINT status = 0;
    switch (event) {
    case CTRL_C_EVENT:
        status = kStatusInterrupt;
        break;
    case CTRL_BREAK_EVENT:
        status = kStatusBreak;
        break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        status = kStatusHangUp;
        break;
    default:
        return FALSE;
    }
    holding().lock();  // never given back: the process ends here
    detail::undoRegistered();
    host::restoreConsole();
    // Ended at once, as a signal ends it: ExitProcess would first stop the
    // other threads wherever they are and then let the C runtime tidy up,
    // which can wait for a lock that one of them held.
    TerminateProcess(GetCurrentProcess(), status);
    return TRUE;
}

// The path as the handler converts it: into storage of its own, since the
// undo runs while the rest of the program may be anywhere.
bool wideInto(const char* utf8, wchar_t (&wide)[32768])
{
    return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 32768) > 0;
}

wchar_t fromWide[32768], toWide[32768];

}  // namespace

bool detail::removeInHandler(const char* path)
{
    if (!wideInto(path, fromWide) || DeleteFileW(fromWide)) return true;
    const DWORD attributes = GetFileAttributesW(fromWide);
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool detail::removeFolderInHandler(const char* path)
{
    return !wideInto(path, fromWide) || RemoveDirectoryW(fromWide) || GetLastError() != ERROR_DIR_NOT_EMPTY;
}

void detail::emptyAndRemoveFolderInHandler(const char* path)
{
    if (!wideInto(path, fromWide)) return;
    const std::size_t length = std::wcslen(fromWide);
    if (length + 3 >= std::size(toWide)) return;
    std::wmemcpy(toWide, fromWide, length);
    std::wmemcpy(toWide + length, L"\\*", 3);
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(toWide, &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
            const std::size_t name = std::wcslen(entry.cFileName);
            if (length + 1 + name >= std::size(toWide)) continue;
            std::wmemcpy(toWide + length + 1, entry.cFileName, name + 1);
            DeleteFileW(toWide);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(fromWide);
}

void detail::renameInHandler(const char* from, const char* to)
{
    if (wideInto(from, fromWide) && wideInto(to, toWide)) MoveFileExW(fromWide, toWide, MOVEFILE_REPLACE_EXISTING);
}

void undoOnInterruption()
{
    holding();
    // Whoever started us with Ctrl+C turned off (a new process group, the
    // Windows way of nohup) keeps it off: the system then calls no handler
    // for it.
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptionsHeld::InterruptionsHeld() { holding().lock(); }
InterruptionsHeld::~InterruptionsHeld() { holding().unlock(); }

}  // namespace lokator
