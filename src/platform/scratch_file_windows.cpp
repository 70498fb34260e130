#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "platform/host_windows.h"
#include "platform/scratch_file.h"

// mkstemp on Windows: six random characters in place of the X's, the file
// made only if no other has the name, a few tries before giving up.
namespace lokator {

ScratchFile::ScratchFile(const std::string& output)
{
    // No interruption between making the file and registering its removal.
    InterruptionsHeld held;
    const std::size_t slash = output.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::string stem = output.substr(0, name) + "." + output.substr(name) + ".";
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0;; ++attempt) {
        path_ = stem;
        for (int i = 0; i < 6; ++i) path_ += kLetters[pick(device)];
        const HANDLE handle = host::openHandle(path_, GENERIC_WRITE, CREATE_NEW);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100)
            throw std::system_error(host::errnoOf(GetLastError()), std::generic_category());
    }
    removal_ = std::make_unique<RemovalOnInterruption>(path_);
}

ScratchFile::~ScratchFile() { DeleteFileW(host::widePath(path_).c_str()); }

StandardErrorSilenced::StandardErrorSilenced() : saved_(_dup(2))
{
    const int null = _open("NUL", _O_WRONLY);
    if (null >= 0) _dup2(null, 2), _close(null);
}

StandardErrorSilenced::~StandardErrorSilenced()
{
    if (saved_ >= 0) _dup2(saved_, 2), _close(saved_);
}

}  // namespace lokator
