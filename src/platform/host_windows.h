#pragma once
// What the Windows halves of the platform share: UTF-8 paths turned into
// the UTF-16 of the system's calls and back, and the system's errors as
// the errno values that the rest of the platform words. Only for files
// that the Windows build compiles.
#include <windows.h>

#include <string>
#include <string_view>

namespace lokator::host {

std::wstring widePath(std::string_view utf8);
std::string utf8Path(std::wstring_view wide);
// The errno for a Windows error code, and errno set from GetLastError().
int errnoOf(DWORD error);
void setErrnoFromLastError();
// The handle behind a descriptor, and a descriptor in binary mode for a
// handle (closed when the descriptor is; on failure the handle is closed).
HANDLE handleOf(int fd);
int descriptorOf(HANDLE handle, bool readOnly);
// CreateFileW as every file of the program is opened: shared for reading,
// writing and deletion, so that its own open files never stand in the way
// of a rename or removal, and not inherited by a child.
HANDLE openHandle(const std::string& path, DWORD access, DWORD disposition, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
// True when `error` means that another program holds the file (it opened
// it without letting others delete or rename it), after asking the file
// once more where the code alone cannot tell.
bool heldByAnotherProgram(const std::string& path, DWORD error);
// The console's code page as it was before startProgram (host_system.h).
void restoreConsole();
// Calls `step` until it succeeds, or for about a second while another
// program holds the file (a virus scanner, a search indexer, a spreadsheet
// still closing it); then errno is EBUSY where a program holds it.
template <typename Step>
bool withRetries(const std::string& path, Step step)
{
    for (int attempt = 0;; ++attempt) {
        if (step()) return true;
        const DWORD error = GetLastError();
        const bool held = heldByAnotherProgram(path, error);
        if (!held || attempt == 10) {
            errno = held ? EBUSY : errnoOf(error);
            return false;
        }
        Sleep(100);
    }
}

}  // namespace lokator::host
