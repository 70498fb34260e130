#include <io.h>

#include <cerrno>
#include <random>
#include <utility>

#include "platform/cp437.h"
#include "platform/host_paths.h"
#include "platform/host_system.h"
#include "platform/host_windows.h"
#include "platform/replacement.h"
#include "platform/run_error.h"

// The promises of replacement.h, kept with the calls of Windows:
// - the temporary file is made with CREATE_NEW and locked with LockFileEx
//   (one byte far past its end, so that no read of it is refused), which
//   is what flock is on POSIX: the mark of a run still at work;
// - the commit is MoveFileExW(MOVEFILE_REPLACE_EXISTING); the file of before
//   is kept aside by a hard link (CreateHardLinkW, NTFS) or else moved;
//   a file that another program holds without sharing it is tried again
//   for a moment and then named in the message, and everything stays;
// - "is this still the same file" is the volume and file index of
//   GetFileInformationByHandle, since the C runtime's st_ino is always 0;
// - modes: Windows has none. A new file gets the access rules of its
//   folder, as every file made there does; a file of before that the run
//   may not write (read-only, or an access rule) is refused at the open;
// - links: the system follows a link itself, and who may follow which is
//   a matter of access rules, not of a sticky folder: there is no foreign
//   link to refuse. A commit replaces a link, not its target (links need
//   the rights of an administrator or developer mode on Windows);
// - devices: NUL and CON are written where they are.
namespace lokator {
namespace {

constexpr std::string_view kTemporaryMark = ".neu-";
constexpr std::string_view kAside = ".alt";
constexpr std::size_t kRandomPart = 6;

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string shownFolder(const std::string& folder)
{
    if (folder.size() == 1) return folder;
    if (!folder.empty()) return folder.substr(0, folder.size() - 1);
    return workingFolder();
}

std::string messageOf(FileSystemError::Step step, int error, const std::string& path)
{
    using Step = FileSystemError::Step;
    if (error == host::kErrorHeldOpen) return path + " ist in einem anderen Programm geöffnet (Excel?)";
    const std::string cause = error == 0 ? std::string() : ": " + cp437ToUtf8(errorText(writeErrorCodeOf(error)));
    switch (step) {
    case Step::kNewFile:
        return "Im Ordner " + path + " kann keine neue Datei angelegt werden" + cause;
    case Step::kReplace:
        return path + " kann nicht ersetzt werden" + cause;
    case Step::kForeignLink:
        return path + " ist ein fremder Verweis";
    case Step::kOpen:
    case Step::kWrite:
        break;
    }
    return path + " kann nicht geschrieben werden" + cause;
}

bool lockRun(HANDLE file, DWORD flags)
{
    OVERLAPPED farOut{};
    farOut.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &farOut) != 0;
}

bool sameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION one, other;
    return GetFileInformationByHandle(a, &one) && GetFileInformationByHandle(b, &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

// True while `file` is still the file named `path`: a run that cleans up
// may have taken and removed it between its creation and its lock.
bool stillNamed(HANDLE file, const std::string& path)
{
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) || standard.DeletePending)
        return false;
    const HANDLE named = host::openHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
    if (named == INVALID_HANDLE_VALUE) return false;
    const bool same = sameFile(file, named);
    CloseHandle(named);
    return same;
}

// Creates and locks the temporary file for `target`; INVALID_HANDLE_VALUE
// with errno set when the folder takes no new file.
HANDLE createTemporary(const std::string& target, std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folderOf(target) + "." + nameOf(target) + std::string(kTemporaryMark);
        for (std::size_t i = 0; i < kRandomPart; ++i) name += kLetters[pick(device)];
        const HANDLE file = host::openHandle(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            host::setErrnoFromLastError();
            return file;
        }
        if (lockRun(file, LOCKFILE_EXCLUSIVE_LOCK) && stillNamed(file, name)) return file;
        CloseHandle(file);
    }
    errno = EAGAIN;
    return INVALID_HANDLE_VALUE;
}

}  // namespace

FileSystemError::FileSystemError(Step step, int error, std::string path)
    : std::runtime_error(messageOf(step, error, path)), step_(step), error_(error), path_(std::move(path))
{
}

Replacement::Replacement(const std::string& hostPath)
{
    shown_ = hostPath;
    target_ = hostPath;
    const host::PathStatus st = host::pathStatus(target_, true);
    if (st.exists && !st.regular && !st.directory) {
        const HANDLE device = host::openHandle(target_, GENERIC_WRITE, OPEN_EXISTING);
        if (device == INVALID_HANDLE_VALUE) {
            host::setErrnoFromLastError();
            throw FileSystemError(FileSystemError::Step::kOpen, errno, hostPath);
        }
        fd_ = host::descriptorOf(device, false);
        if (fd_ < 0) throw FileSystemError(FileSystemError::Step::kOpen, errno, hostPath);
        return;
    }
    // A file of before that the run may not write, or that another program
    // holds, is not the run's to replace, and a folder in its place ends the
    // run here, before any work.
    if (st.exists) {
        const HANDLE before = host::openHandle(target_, GENERIC_WRITE, OPEN_EXISTING);
        const DWORD error = GetLastError();
        if (before == INVALID_HANDLE_VALUE)
            throw FileSystemError(
                FileSystemError::Step::kOpen,
                host::heldByAnotherProgram(target_, error) ? host::kErrorHeldOpen : host::errnoOf(error), hostPath);
        CloseHandle(before);
    }
    InterruptionsHeld held;  // no temporary file without its removal
    std::string name;
    const HANDLE file = createTemporary(target_, name);
    if (file == INVALID_HANDLE_VALUE && errno == ENOENT)  // no such folder
        throw FileSystemError(FileSystemError::Step::kOpen, errno, hostPath);
    if (file == INVALID_HANDLE_VALUE)
        throw FileSystemError(FileSystemError::Step::kNewFile, errno, shownFolder(folderOf(target_)));
    try {
        removal_ = std::make_unique<RemovalOnInterruption>(name);
    } catch (...) {
        CloseHandle(file);
        host::removePath(name);
        throw;
    }
    fd_ = host::descriptorOf(file, false);
    if (fd_ < 0) {
        host::removePath(name);
        removal_.reset();
        throw FileSystemError(FileSystemError::Step::kNewFile, errno, shownFolder(folderOf(target_)));
    }
    temporary_ = std::move(name);
}

Replacement::~Replacement() { close(); }

void Replacement::close() noexcept
{
    if (fd_ >= 0) {
        // Shared for deletion, the file goes from the folder once closed.
        if (!temporary_.empty()) host::removePath(temporary_);
        _close(fd_);
        fd_ = -1;
    }
    removal_.reset();
}

void Replacement::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int n = _write(fd_, bytes.data(), chunk);
        if (n < 0) throw FileSystemError(FileSystemError::Step::kWrite, errno, shown_);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Replacement::finish()
{
    if (finished_) return;
    if (!direct() && !host::syncFile(fd_)) throw FileSystemError(FileSystemError::Step::kWrite, errno, shown_);
    finished_ = true;
}

void Replacement::commit() { commitAll({this}); }

void Replacement::commitAll(const std::vector<Replacement*>& files)
{
    for (Replacement* file : files) file->finish();
    // A file of before that another program holds cannot be replaced, nor
    // a second name of it removed: found before anything changes, so that
    // the commit ends with every file as it was.
    for (Replacement* file : files) {
        if (file->direct() || !host::pathStatus(file->target_, false).exists) continue;
        const bool free = host::withRetries(file->target_, [&] {
            const HANDLE probe = host::openHandle(file->target_, DELETE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
            if (probe == INVALID_HANDLE_VALUE) return false;
            CloseHandle(probe);
            return true;
        });
        if (!free && errno == EBUSY)
            throw FileSystemError(FileSystemError::Step::kReplace, host::kErrorHeldOpen, file->shown_);
    }
    struct Done {
        Replacement* file;
        std::string aside;  // empty: there was no file of before
    };
    const InterruptionsHeld held;
    std::vector<Done> done;
    const auto undo = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            // No file open here can be replaced or go from its name.
            if (!it->file->removes_ && it->file->fd_ >= 0) _close(it->file->fd_), it->file->fd_ = -1;
            if (it->aside.empty())
                host::removePath(it->file->target_);
            else
                host::renamePath(it->aside, it->file->target_);
        }
    };
    for (Replacement* file : files) {
        if (file->direct()) continue;
        // The file of before under a second name where the file system
        // allows it, so that its name never goes missing; else moved.
        std::string aside = file->temporary_ + std::string(kAside);
        const host::PathStatus st = host::pathStatus(file->target_, false);
        const bool linked = st.exists && !st.directory && host::linkPath(file->target_, aside);
        const bool kept = linked || (st.exists && !st.directory && host::renamePath(file->target_, aside));
        const bool failed = file->removes_ ? kept && !host::removePath(file->target_) && errno != ENOENT
                                           : !host::renamePath(file->temporary_, file->target_);
        if (failed) {
            const int error = errno;
            // A second name goes; a file moved aside comes back.
            if (linked)
                host::removePath(aside);
            else if (kept)
                host::renamePath(aside, file->target_);
            undo();
            throw FileSystemError(FileSystemError::Step::kReplace, error, file->shown_);
        }
        done.push_back({file, kept ? std::move(aside) : std::string()});
    }
    for (const Done& file : done)
        if (!file.aside.empty()) host::removePath(file.aside);
    // The new files stay locked until the files kept aside are gone, as on POSIX.
    for (Replacement* file : files) {
        if (!file->removes_) file->temporary_.clear();
        file->close();
    }
}

void checkFolderTakesNewFiles(const std::string& folder)
{
    const std::string prefix = folder.empty() || host::isSeparator(folder.back()) ? folder : folder + "/";
    std::string name;
    InterruptionsHeld held;
    const HANDLE file = createTemporary(prefix + "lokator", name);
    if (file == INVALID_HANDLE_VALUE)
        throw FileSystemError(FileSystemError::Step::kNewFile, errno, shownFolder(prefix));
    CloseHandle(file);
    host::removePath(name);
}

namespace {

bool isTemporaryOf(std::string_view entry, std::string_view name, bool& aside)
{
    aside = entry.ends_with(kAside);
    if (aside) entry.remove_suffix(kAside.size());
    return entry.size() == 1 + name.size() + kTemporaryMark.size() + kRandomPart && entry.front() == '.' &&
           entry.substr(1, name.size()) == name &&
           entry.substr(1 + name.size(), kTemporaryMark.size()) == kTemporaryMark;
}

// Whether the run that made `path` still holds it; true too when it cannot
// be told (a file that we may not open is not ours to remove).
bool heldByARun(const std::string& path)
{
    const HANDLE file = host::openHandle(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_FILE_NOT_FOUND;
    const bool held = !lockRun(file, 0);
    CloseHandle(file);
    return held;
}

// Removes a temporary file that no run holds: through its own handle,
// once locked, so that it is the file looked at and no other of its name.
void removeIfLeft(const std::string& path)
{
    const HANDLE file = host::openHandle(path, GENERIC_READ | DELETE, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return;
    FILE_DISPOSITION_INFO gone{TRUE};
    if (host::pathStatus(path, false).regular && lockRun(file, LOCKFILE_EXCLUSIVE_LOCK) && stillNamed(file, path))
        SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
    CloseHandle(file);
}

}  // namespace

void removeStaleTemporaries(const std::vector<std::string>& hostPaths)
{
    for (const std::string& path : hostPaths) {
        const std::string folder = folderOf(path), name = nameOf(path);
        std::vector<std::string> temporaries, asides;
        for (const std::string& entry : host::folderEntries(folder)) {
            bool aside = false;
            if (!isTemporaryOf(entry, name, aside)) continue;
            (aside ? asides : temporaries).push_back(folder + entry);
        }
        for (const std::string& aside : asides) {
            const std::string temporary = aside.substr(0, aside.size() - kAside.size());
            const bool renamed = !host::pathStatus(temporary, false).exists;
            if (heldByARun(renamed ? path : temporary)) continue;
            if (!host::pathStatus(path, false).exists)
                host::renamePath(aside, path);
            else
                host::removePath(aside);
        }
        for (const std::string& temporary : temporaries) removeIfLeft(temporary);
    }
}

}  // namespace lokator
