/*
 * Writes new files beside their targets and switches them in with one commit, using a record in
 * the folder to know which older files may go. The constructor makes or checks the folder, locks
 * it and loads the old record into before_; add() then writes each file to a pending Replacement
 * in files_ and notes it in written_. commit() compares written_ and folders_ with before_ to find
 * what is obsolete. Without a successful commit, the destructor drops the pending files and the
 * folders this run made.
 */
#include "upload_folder.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "common/error_text.h"
#include "failures.h"
#include "karte_host.h"
#include "liste/write/report.h"
#include "platform/host_system.h"

namespace karte {
namespace {

constexpr std::string_view kRecordHead = "lokator-karte 1";
constexpr std::size_t kMostRecordBytes = 16u << 20;

// A name that stays inside the folder: relative, without "." or "..", and
// not the record itself.
bool staysInside(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    // A folder's closing slash comes off first, as the empty part behind it would fail the check
    // below: "Nord/" passes as "Nord", while "a//b" and "a/../b" are dropped.
    std::string_view rest = name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
    if (rest == kRecordName) return false;
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

std::string withoutSlash(const std::string& name)
{
    return name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
}

// The record of the folder: none when there is no such file, an error
// when it is there but not one.
bool readRecord(const std::string& folder, const std::string& shown, std::vector<std::string>& names)
{
    std::string bytes;
    const host::RecordFile record =
        host::readRecordFile(host::inFolder(folder, std::string(kRecordName)), kMostRecordBytes, bytes);
    if (record == host::RecordFile::Missing) return false;
    // The line break is part of the test, so a first line "lokator-karte 10" does not match.
    // Throwing instead of returning false stops the run even when it was told to write into the
    // folder.
    if (record != host::RecordFile::Read || !bytes.starts_with(std::string(kRecordHead) + "\n"))
        throw Refusal(shown + "/" + std::string(kRecordName) +
                      " ist keine Liste von lokator-karte: der Ordner wird nicht angefasst");
    names = parseRecord(bytes);
    return true;
}

}  // namespace

// The first line is skipped unread, since readRecord() has already compared it. A last line
// without a line break still counts: a head followed by "Nord/", "../x" and "index.html" gives
// "Nord/" and "index.html".
std::vector<std::string> parseRecord(std::string_view bytes)
{
    std::vector<std::string> names;
    bool first = true;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (first) {
            first = false;
            continue;
        }
        if (staysInside(line)) names.emplace_back(line);
    }
    return names;
}

std::string recordText(const std::vector<std::string>& names)
{
    std::string text = std::string(kRecordHead) + "\n";
    for (const std::string& name : names) text += name + "\n";
    return text;
}

UploadFolder::UploadFolder(const std::string& path, const std::string& shown, bool writeInto)
    : path_(path), shown_(shown)
{
    if (!lokator::host::pathStatus(path_, false).exists) {
        if (errno != ENOENT)
            throw Failure("Der Ordner " + shown_ + " ist nicht zugänglich: " + tools::errorText(errno));
        const lokator::InterruptionsHeld held;  // no folder without its removal
        made_ = host::makeFolder(path_);
        // EEXIST means the folder appeared since the check above: the run goes on with it, but
        // made_ stays false and the destructor will not remove it.
        if (!made_ && errno != EEXIST)
            throw Failure("Der Ordner " + shown_ + " kann nicht angelegt werden: " + tools::errorText(errno));
        if (made_) folderRemoval_ = std::make_unique<lokator::RemovalOnInterruption>(path_);
    }
    if (!lokator::host::pathStatus(path_, true).directory)
        throw Refusal(shown_ + " ist kein Ordner: -o nennt den Ordner zum Hochladen");
    // The folder lock of the platform locks the working folder: taken there
    // and kept when the run goes back.
    {
        lokator::host::WorkingFolderChange into;
        if (!into.enter(path_))
            throw Failure("Der Ordner " + shown_ + " kann nicht geöffnet werden: " + tools::errorText(errno));
        lock_ = std::make_unique<lokator::FolderLock>();
    }
    if (lock_->busy())
        throw Refusal("Der Ordner " + shown_ + " wird gerade geschrieben (von einem anderen Lauf von lokator-karte).");
    if (lock_->error() != 0)
        throw Failure("Der Ordner " + shown_ + " kann nicht gesperrt werden: " + tools::errorText(lock_->error()));
    // readRecord() stands first so that it runs in every case: it fills before_ and can refuse on
    // its own, whatever writeInto says. The other tests matter only without a record.
    if (!readRecord(path_, shown_, before_) && !made_ && !host::isEmptyFolder(path_) && !writeInto)
        throw Refusal("Der Ordner " + shown_ +
                      " ist nicht leer und nicht von lokator-karte geschrieben: er wird nicht angefasst. "
                      "--ersetzen schreibt trotzdem hinein (eigene Dateien bleiben), oder einen neuen Ordner nennen.");
    // Clears temporaries an earlier run may have left beside the recorded files and the record
    // itself. This waits for the lock, as before it another run could still be using them.
    std::vector<std::string> ours = before_;
    ours.emplace_back(kRecordName);
    lokator::removeStaleTemporaries([&] {
        std::vector<std::string> paths;
        for (const std::string& name : ours)
            if (!name.ends_with('/')) paths.push_back(hostPath(name));
        return paths;
    }());
}

// Undoes the run from the inside out: pending files first, since a temporary left in a subfolder
// would keep it from being removed, then subfolders in reverse order ("Nord/A" before "Nord"),
// then the folder itself.
UploadFolder::~UploadFolder()
{
    files_.clear();  // each takes its temporary file with it
    if (committed_) return;
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) host::removeEmptyFolder(hostPath(*it));
    if (made_ && !host::removeEmptyFolder(path_)) {
        // On Windows the folder lock is a file in the folder, which goes
        // with the lock.
        lock_.reset();
        host::removeEmptyFolder(path_);
    }
}

void UploadFolder::makeRoom() const
{
    // A limit of 0 means none. With the Windows value of 1950 the message speaks of about 1950 / 8
    // = 243 groups.
    if (host::kMostFilesAtOnce == 0 || files_.size() < host::kMostFilesAtOnce) return;
    throw Failure("Zu viele Dateien für einen Lauf: hier kommen höchstens " + liste::countText(host::kMostFilesAtOnce) +
                  " auf einmal an ihren Platz (etwa " + liste::countText(host::kMostFilesAtOnce / 8) + " Gruppen); " +
                  shown_ + " bleibt, wie er war.");
}

std::string UploadFolder::hostPath(const std::string& name) const { return host::inFolder(path_, name); }

void UploadFolder::makeFolderFor(const std::string& name)
{
    // "Nord/A/index.html" yields "Nord/" and then "Nord/A/", so a parent is there before its
    // child. The closing slash stays in folders_, because commit() tells folders from files in the
    // record by it.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        const std::string folder = name.substr(0, slash + 1);
        if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) continue;
        folders_.push_back(folder);
        const std::string path = hostPath(withoutSlash(folder));
        // An interruption between making the folder and registering its removal would leave it
        // behind. A folder that already existed goes into folders_ but not madeFolders_, so an
        // abandoned run keeps it.
        const lokator::InterruptionsHeld held;
        if (host::makeFolder(path)) {
            madeFolders_.push_back(withoutSlash(folder));
            madeRemovals_.push_back(std::make_unique<lokator::RemovalOnInterruption>(path));
        } else if (errno != EEXIST) {
            throw Failure("Der Ordner " + shown_ + "/" + withoutSlash(folder) +
                          " kann nicht angelegt werden: " + tools::errorText(errno));
        }
    }
}

void UploadFolder::add(const std::string& name, std::string_view bytes)
{
    makeFolderFor(name);
    try {
        // Names in before_ had their leftovers cleared by the constructor; only new ones need it
        // here, once their folder exists.
        if (std::find(before_.begin(), before_.end(), name) == before_.end())
            lokator::removeStaleTemporaries({hostPath(name)});
        makeRoom();
        files_.push_back(std::make_unique<lokator::Replacement>(hostPath(name)));
        files_.back()->write(bytes);
    } catch (const lokator::FileSystemError& error) {
        throw Failure(error.what());
    }
    written_.push_back({name, bytes.size()});
}

// Such a file counts towards the limit through files_ and shares the commit, but it stays out of
// written_, so the new record does not name it.
void UploadFolder::addElsewhere(const std::string& hostPath, std::string_view bytes)
{
    try {
        lokator::removeStaleTemporaries({hostPath});
        makeRoom();
        files_.push_back(std::make_unique<lokator::Replacement>(hostPath));
        files_.back()->write(bytes);
    } catch (const lokator::FileSystemError& error) {
        throw Failure(error.what());
    }
}

std::vector<std::string> UploadFolder::commit()
{
    std::set<std::string> now, nowKeys;
    for (const WrittenFile& file : written_) now.insert(file.name);
    for (const std::string& folder : folders_) now.insert(folder);
    // Where the host takes two spellings for one file, say "nord/index.html" in the old record and
    // "Nord/index.html" now, the keys match. Comparing plain names would queue the removal of a
    // file this same commit puts in place.
    for (const std::string& name : now) nowKeys.insert(host::nameKey(name));
    std::vector<std::string> record(now.begin(), now.end());
    std::vector<std::string> removed, emptied;
    std::vector<lokator::Replacement*> all, removals;
    try {
        // What the record of before names and this run does not write: files
        // go in the commit, folders after it when nothing is left in them.
        for (const std::string& name : before_) {
            // What this run writes, under this name or one the file system
            // takes for it.
            if (nowKeys.count(host::nameKey(name)) != 0) continue;
            if (name.ends_with('/')) {
                emptied.push_back(withoutSlash(name));
                continue;
            }
            // A recorded file that is already gone, or is now a folder, is skipped and not
            // reported as removed.
            if (!lokator::host::pathStatus(hostPath(name), false).regular) continue;
            files_.push_back(std::make_unique<lokator::Replacement>(hostPath(name)));
            files_.back()->removeAtCommit();
            removals.push_back(files_.back().get());
            removed.push_back(name);
        }
        auto recordFile = std::make_unique<lokator::Replacement>(hostPath(std::string(kRecordName)));
        recordFile->write(recordText(record));
        // What goes first, then the pages in the order they came, index.html
        // of the folder last (it was added last), the record after them all.
        all = removals;
        // The removals were appended to files_ behind the pages, so the order is rebuilt here;
        // files_ stays the owner and the list only borrows pointers.
        for (const auto& file : files_)
            if (std::find(removals.begin(), removals.end(), file.get()) == removals.end()) all.push_back(file.get());
        all.push_back(recordFile.get());
        files_.push_back(std::move(recordFile));
        lokator::Replacement::commitAll(all);
    } catch (const lokator::FileSystemError& error) {
        throw Failure(error.what());
    }
    // A commit that throws does not get this far, so the destructor and the interruption removals
    // still undo the folders made. From here on they must stay.
    committed_ = true;
    madeRemovals_.clear();
    folderRemoval_.reset();
    for (const std::string& folder : folders_) host::keepNameCase(hostPath(withoutSlash(folder)));
    for (const WrittenFile& file : written_) host::keepNameCase(hostPath(file.name));
    std::sort(emptied.rbegin(), emptied.rend());  // a folder's subfolders before it
    // A folder that still holds something, such as a user's own file, refuses to go and is not
    // reported. The new record no longer names it either.
    for (const std::string& folder : emptied)
        if (host::removeEmptyFolder(hostPath(folder))) removed.push_back(folder + "/");
    return removed;
}

// Looks only at written_, not at before_: called ahead of commit(), it would also report old
// recorded files that the commit is about to remove.
std::vector<std::string> UploadFolder::strangersLeft(const std::vector<std::string_view>& names) const
{
    std::vector<std::string> left;
    for (const std::string_view name : names) {
        const std::string file(name);
        const bool ours = std::any_of(written_.begin(), written_.end(),
                                      [&](const WrittenFile& written) { return written.name == file; });
        if (!ours && lokator::host::pathStatus(hostPath(file), false).exists) left.push_back(file);
    }
    return left;
}

}  // namespace karte
