#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "karte_host.h"
#include "platform/host_system.h"
#include "platform/host_windows.h"
#include "platform/interruption.h"

// Windows has no flock, no mkdtemp, no symlinks without privileges and no
// memory streams; what stands in their place:
// - the work folder is made in %TMP% by the platform, and its mark is a file
//   the run holds open without sharing it: a later run that can delete the
//   mark knows the folder's run is gone (the system closed the file however
//   it ended), one it cannot delete is held, and a folder without a mark is
//   one being made and stays;
// - the base data are hard links into the work folder, copies where the
//   system takes no link (another volume, FAT);
// - the core's messages go into a file of the work folder, read back.
namespace karte::host {
namespace {

constexpr std::string_view kName = "lokator-karte";
constexpr std::size_t kRandomPart = 6;  // as makeTemporaryFolder names them
constexpr std::string_view kMark = ".lokator-karte-lauf";
// What the platform's folder lock leaves in a folder while a run holds it,
// and after a run killed outright.
constexpr std::string_view kFolderLock = ".lokator-lauf";
constexpr char kMessages[] = ".lokator-karte-meldungen";

std::string temporaryFolder()
{
    std::wstring temp(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    if (n == 0 || n > temp.size()) return {};
    temp.resize(n);
    while (!temp.empty() && (temp.back() == L'\\' || temp.back() == L'/')) temp.pop_back();
    return lokator::host::utf8Path(temp);
}

}  // namespace

std::string inFolder(const std::string& folder, const std::string& name)
{
    std::string path = folder + "\\" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

const std::size_t kMostFilesAtOnce = 1950;

void prepareProcess()
{
    // The most the C runtime (msvcrt) takes; its descriptors end there too.
    _setmaxstdio(2048);
}

void removeLeftWorkFolders()
{
    const std::string parent = temporaryFolder();
    if (parent.empty()) return;
    const std::string prefix = std::string(kName) + ".";
    for (const std::string& name : lokator::host::folderEntries(parent)) {
        if (name.size() != prefix.size() + kRandomPart || !name.starts_with(prefix)) continue;
        const std::string path = parent + "\\" + name;
        const DWORD attributes = GetFileAttributesW(lokator::host::widePath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            continue;
        // A mark that goes is no run's; one held open refuses (a sharing
        // violation), a missing one is a folder being made.
        if (!DeleteFileW(lokator::host::widePath(path + "\\" + std::string(kMark)).c_str())) continue;
        std::error_code ignored;
        std::filesystem::remove_all(fsPath(path), ignored);
    }
}

NewWorkFolder makeWorkFolder()
{
    const std::string parent = temporaryFolder() + " (TMP)";
    const lokator::host::NewFolder folder = lokator::host::makeTemporaryFolder(std::string(kName));
    return {folder.made, folder.path, parent};
}

int holdMark(const std::string& folder)
{
    // Shared with no one, so that no other run can delete it while this one
    // lives.
    const HANDLE handle =
        CreateFileW(lokator::host::widePath(folder + "\\" + std::string(kMark)).c_str(), GENERIC_READ | GENERIC_WRITE,
                    0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        lokator::host::setErrnoFromLastError();
        return -1;
    }
    return lokator::host::descriptorOf(handle, false);
}

bool placeBaseFile(const std::string& from, const std::string& to)
{
    if (lokator::host::linkPath(from, to)) return true;
    if (CopyFileW(lokator::host::widePath(from).c_str(), lokator::host::widePath(to).c_str(), TRUE)) return true;
    const DWORD error = GetLastError();
    errno = lokator::host::heldByAnotherProgram(from, error) ? lokator::host::kErrorHeldOpen
                                                             : lokator::host::errnoOf(error);
    return false;
}

void removeWorkFolder(const std::string& folder, int mark)
{
    // The mark first: open without sharing, it could not be deleted.
    if (mark >= 0) _close(mark);
    std::error_code ignored;
    std::filesystem::remove_all(fsPath(folder), ignored);
}

RecordFile readRecordFile(const std::string& path, std::size_t most, std::string& bytes)
{
    const DWORD attributes = GetFileAttributesW(lokator::host::widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return RecordFile::Missing;
        return RecordFile::NotOne;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0)
        return RecordFile::NotOne;
    const int fd = lokator::host::openPath(path, O_RDONLY);
    if (fd < 0) return RecordFile::NotOne;
    const std::int64_t size = _filelengthi64(fd);
    if (size < 0 || static_cast<std::uint64_t>(size) > most) {
        _close(fd);
        return RecordFile::NotOne;
    }
    bytes.assign(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const int n = _read(fd, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    _close(fd);
    return got == bytes.size() ? RecordFile::Read : RecordFile::NotOne;
}

bool makeFolder(const std::string& path)
{
    if (CreateDirectoryW(lokator::host::widePath(path).c_str(), nullptr)) return true;
    lokator::host::setErrnoFromLastError();
    return false;
}

bool removeEmptyFolder(const std::string& path)
{
    if (RemoveDirectoryW(lokator::host::widePath(path).c_str())) return true;
    lokator::host::setErrnoFromLastError();
    return false;
}

bool isEmptyFolder(const std::string& path)
{
    if (!lokator::host::pathStatus(path, true).directory) return false;
    // The folder lock of this run (or of one killed outright) is no file of
    // the user's.
    for (const std::string& name : lokator::host::folderEntries(path))
        if (name != kFolderLock) return false;
    return true;
}

std::string nameKey(const std::string& name) { return lokator::host::foldedFileName(name); }

void keepNameCase(const std::string& path)
{
    const std::wstring wide = lokator::host::widePath(path);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FindClose(search);
    const std::size_t slash = wide.find_last_of(L"\\/");
    const std::wstring_view name =
        slash == std::wstring::npos ? std::wstring_view(wide) : std::wstring_view(wide).substr(slash + 1);
    if (name == found.cFileName) return;
    // A rename to the same name in another case leaves the name as it was
    // (Wine): through a name of its own, with Ctrl+C held off meanwhile.
    const std::wstring aside = wide + L".lokator-karte-name";
    const lokator::InterruptionsHeld held;
    if (MoveFileExW(wide.c_str(), aside.c_str(), 0)) MoveFileExW(aside.c_str(), wide.c_str(), 0);
}

CapturedText::CapturedText(const std::string& folder)
{
    const int fd = lokator::host::openPath(folder + "\\" + kMessages, O_RDWR | O_CREAT | O_TRUNC);
    if (fd < 0) return;
    stream_ = _fdopen(fd, "w+b");
    if (stream_ == nullptr) _close(fd);
}

CapturedText::~CapturedText()
{
    if (stream_ != nullptr) std::fclose(stream_);
}

std::string CapturedText::since()
{
    std::fflush(stream_);
    const long end = std::ftell(stream_);
    std::string text;
    if (end > static_cast<long>(taken_) && std::fseek(stream_, static_cast<long>(taken_), SEEK_SET) == 0) {
        text.resize(static_cast<std::size_t>(end) - taken_);
        text.resize(std::fread(text.data(), 1, text.size(), stream_));
    }
    std::fseek(stream_, 0, SEEK_END);  // a stream read from is written to again only after a seek
    taken_ = static_cast<std::size_t>(std::ftell(stream_));
    return text;
}

}  // namespace karte::host
