#include "platform/transaction.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/checksum.h"
#include "platform/cp437.h"
#include "platform/host_paths.h"
#include "platform/host_system.h"
#include "platform/run_error.h"
#include "platform/transaction_os.h"

namespace lokator {
namespace {

// A temporary file is "." + the name it replaces + kTemporaryMark + the six
// characters of its key; the file of before, kept aside during a commit,
// adds kAside to that.
constexpr std::string_view kTemporaryMark = ".neu-";
constexpr std::string_view kAside = ".alt";
constexpr std::size_t kKeyLength = 6;

constexpr std::string_view kUnderWay =
    "Stand: \x9A"
    "bergabe";  // Ü in code page 437
// Of the same length as kUnderWay, which it overwrites in place.
constexpr std::string_view kDoneSlot = "Stand: fertig  ";
constexpr std::string_view kDone = "Stand: fertig";
constexpr std::string_view kBeforeMark = "Vorher: ";
// A done journal's keys, written over the keys in place: a run's record then
// holds the same bytes whatever its temporary files were called.
constexpr std::string_view kNoKey = "------";
static_assert(kDoneSlot.size() == kUnderWay.size());

std::string::size_type lastSeparator(const std::string& path)
{
    const auto at = std::find_if(path.rbegin(), path.rend(), host::isSeparator);
    return at == path.rend() ? std::string::npos : static_cast<std::size_t>(path.rend() - at - 1);
}

std::string folderOf(const std::string& path)
{
    const auto slash = lastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const auto slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryOf(const std::string& target, std::string_view key)
{
    return folderOf(target) + "." + nameOf(target) + std::string(kTemporaryMark) + std::string(key);
}

std::string asideOf(const std::string& target, std::string_view key)
{
    return temporaryOf(target, key) + std::string(kAside);
}

// The folder as a message names it: the working folder by its path.
std::string shownFolder(const std::string& folder)
{
    if (folder == "/") return folder;
    if (!folder.empty()) return folder.substr(0, folder.size() - 1);  // without its slash
    return workingFolder();
}

std::string messageOf(FileSystemError::Step step, int error, const std::string& path, const std::string& detail)
{
    using Step = FileSystemError::Step;
    const std::string cause = error == 0 ? std::string() : ": " + cp437ToUtf8(errorText(writeErrorCodeOf(error)));
    switch (step) {
    case Step::kNewFile:
        if (error == EROFS)
            return "Der Ordner " + path + " ist schreibgesch\xC3\xBCtzt: dort kann nichts geschrieben werden";
        if (error == ENOMEM) return "Zu wenig Arbeitsspeicher, um im Ordner " + path + " eine Datei anzulegen";
        return "Im Ordner " + path + " kann keine neue Datei angelegt werden" + cause;
    case Step::kReplace:
        return path + " kann nicht ersetzt werden" + cause;
    case Step::kForeignLink:
        return path + " ist ein fremder Verweis";
    case Step::kJournal:
        return path + " ist kein Protokoll eines Laufs (" + detail + "); bitte die Datei pr\xC3\xBC" +
               "fen und l\xC3\xB6schen";
    case Step::kOpen:
    case Step::kWrite:
        break;
    }
    return path + " kann nicht geschrieben werden" + cause;
}

// The kernel follows a link in a sticky folder that others may write only
// for the link's owner and the folder's owner (fs.protected_symlinks). Our
// own reading of a link must not be a way around that, whatever the sysctl.
bool sharedStickyFolder(const os::FileInfo& folder)
{
    return (folder.mode & 01002) == 01002;  // sticky, and others may write
}

bool isForeign(const std::string& path, const os::FileInfo& entry)
{
    const os::FileInfo folder = os::followedInfo(folderOf(path));
    return folder.exists && sharedStickyFolder(folder) && entry.owner != folder.owner &&
           entry.owner != os::effectiveUser();
}

// What a path leads to: links followed as far as they go, also to a file
// that is not there yet. The rename then replaces the target and the link
// stays.
std::string linkTarget(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        const os::FileInfo info = os::entryInfo(path);
        if (!info.link) return path;
        if (isForeign(path, info)) throw FileSystemError(FileSystemError::Step::kForeignLink, 0, path);
        std::string link;
        if (!os::readLink(path, link)) return path;
        if (link.front() != '/') link = folderOf(path) + link;
        path = std::move(link);
    }
    return path;  // a loop of links, which the open reports
}

// The permission bits a new file at `target` gets: those of the file of
// before without set-uid, set-gid and sticky; where another user's file is
// replaced in a shared sticky folder, or there is none, 0666 less the umask.
unsigned newFileMode(const std::string& target, const os::FileInfo& before)
{
    const unsigned fresh = 0666 & ~os::creationMask();
    if (!before.exists) return fresh;
    if (before.owner != os::effectiveUser() && sharedStickyFolder(os::followedInfo(folderOf(target)))) return fresh;
    return before.mode & 0777;
}

// How a commit keeps the file of before: as a second name where the file
// system allows one, so that its own name never goes missing; where it does
// not (vfat, exFAT), moved to the name aside, which the undo renames back
// just as well. The name is then missing until the new file takes it, which
// a recovery tells from a commit done, as the new file is not there.
enum class Kept { kNone, kLinked, kMoved };

Kept keepAside(const std::string& target, const std::string& aside, int& error)
{
    const os::FileInfo info = os::entryInfo(target);
    error = 0;
    if (!info.exists || info.folder) return Kept::kNone;
    if (os::secondName(target, aside)) return Kept::kLinked;
    error = errno;
    if (os::noSecondNames(error) && os::renameOver(target, aside)) {
        error = 0;
        return Kept::kMoved;
    }
    if (error == 0) error = errno;
    return Kept::kNone;
}

// Whether a file kept aside may come back: a regular file, and in a shared
// sticky folder one of the user's own or the folder owner's (anyone may put
// a file of that name there).
bool mayComeBack(const std::string& aside)
{
    const os::FileInfo info = os::entryInfo(aside);
    return info.regular && !isForeign(aside, info);
}

bool matchesContent(const std::string& path, const JournalEntry& entry)
{
    std::uint64_t size = 0;
    std::string checksum;
    return entry.hasContent && checksumOfFile(path, size, checksum) && size == entry.size && checksum == entry.checksum;
}

bool isKey(std::string_view key);

// A done journal's keys, overwritten in place: the journal tells no more
// where the files of before were kept, which are gone.
void forgetKeys(int fd, std::size_t stateAt, const std::string& text)
{
    std::string keys = text.substr(stateAt + kDoneSlot.size());
    bool changed = false;
    std::size_t at = 0;
    for (std::size_t end; (end = keys.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::size_t blank = keys.rfind(' ', end);
        if (blank != std::string::npos && blank >= at &&
            isKey(std::string_view(keys).substr(blank + 1, end - blank - 1))) {
            keys.replace(blank + 1, kKeyLength, kNoKey);
            changed = true;
        }
    }
    if (changed) (void)os::writeAt(fd, stateAt + kDoneSlot.size(), keys);
}

// Marks a journal that `fd` holds done, in place: its state line, synced
// (that is the commit), then its keys. `text` is what it holds.
bool closeJournal(int fd, std::size_t stateAt, const std::string& text)
{
    if (!os::writeAt(fd, stateAt, kDoneSlot) || !os::syncFile(fd)) return false;
    forgetKeys(fd, stateAt, text);
    return true;
}

bool isKey(std::string_view key)
{
    return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

}  // namespace

FileSystemError::FileSystemError(Step step, int error, std::string path, std::string detail)
    : std::runtime_error(messageOf(step, error, path, detail)), step_(step), error_(error), path_(std::move(path))
{
}

// --- journals -------------------------------------------------------------

std::string journalText(const Journal& journal)
{
    std::string text = journal.heading;
    text += journal.done ? kDoneSlot : kUnderWay;
    text += "\r\n";
    text += std::string(kBeforeMark) + (journal.before == Before::kKept ? "alt " + journal.key : "neu") + "\r\n";
    for (const JournalEntry& entry : journal.entries) {
        text += entry.name;
        text += entry.hasContent ? " " + std::to_string(entry.size) + " " + entry.checksum : std::string(" - -");
        text += entry.before == Before::kKept ? " alt" : " neu";
        if (!entry.key.empty()) text += " " + entry.key;
        text += "\r\n";
    }
    return text;
}

namespace {

std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::optional<std::uint64_t> numberOf(std::string_view text)
{
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

bool isChecksum(std::string_view text)
{
    return text.size() == 16 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::optional<Journal> parseJournal(std::string_view bytes, std::size_t headingLines,
                                    const std::vector<std::string_view>& names)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find("\r\n");
        if (end == std::string_view::npos || end > 512) return std::nullopt;
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 2);
    }
    if (lines.size() < headingLines + 1) return std::nullopt;
    Journal journal;
    for (std::size_t i = 0; i < headingLines; ++i) journal.heading += std::string(lines[i]) + "\r\n";
    const std::string_view state = lines[headingLines];
    if (state != kUnderWay && state != kDone && state != kDoneSlot) return std::nullopt;
    journal.done = state != kUnderWay;
    std::size_t next = headingLines + 1;
    if (next < lines.size() && lines[next].starts_with(kBeforeMark)) {
        const std::vector<std::string_view> words = wordsOf(lines[next].substr(kBeforeMark.size()));
        if (words.size() == 2 && words[0] == "alt" && (isKey(words[1]) || words[1] == kNoKey)) {
            journal.before = Before::kKept;
            if (words[1] != kNoKey) journal.key = std::string(words[1]);
        } else if (words.size() != 1 || words[0] != "neu") {
            return std::nullopt;
        }
        ++next;
    }
    for (; next < lines.size(); ++next) {
        const std::vector<std::string_view> words = wordsOf(lines[next]);
        if (words.size() != 4 && words.size() != 5) return std::nullopt;
        JournalEntry entry;
        entry.name = std::string(words[0]);
        if (std::find(names.begin(), names.end(), words[0]) == names.end()) return std::nullopt;
        if (std::any_of(journal.entries.begin(), journal.entries.end(),
                        [&](const JournalEntry& e) { return e.name == entry.name; }))
            return std::nullopt;
        if (words[1] == "-" && words[2] == "-") {
            entry.hasContent = false;
        } else {
            const auto size = numberOf(words[1]);
            if (!size || !isChecksum(words[2])) return std::nullopt;
            entry.size = *size;
            entry.checksum = std::string(words[2]);
        }
        // "-": an older record's file of before, kept in no way this can undo.
        if (words[3] == "alt" || words[3] == "-")
            entry.before = Before::kKept;
        else if (words[3] != "neu")
            return std::nullopt;
        if (words.size() == 5 && words[4] != kNoKey) {
            if (!isKey(words[4])) return std::nullopt;
            entry.key = std::string(words[4]);
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

bool readJournalFile(const std::string& hostPath, std::size_t most, std::string& bytes, std::string& why)
{
    bytes.clear();
    const os::FileInfo entry = os::entryInfo(hostPath);
    if (!entry.exists) return true;
    if (entry.link && isForeign(hostPath, entry)) {
        why = "ein fremder Verweis";
        return false;
    }
    const int fd = os::openForReading(hostPath, false);
    if (fd < 0) {
        if (errno == ENOENT) return true;  // a link to nothing
        why = "nicht lesbar: " + cp437ToUtf8(errorText(errorCodeOf(errno)));
        return false;
    }
    const os::FileInfo info = os::openInfo(fd);
    bool read = info.regular && info.size <= most && os::readAll(fd, most, bytes);
    if (!info.regular)
        why = "keine gew\xC3\xB6hnliche Datei";
    else if (!read && (info.size > most || errno == EFBIG))
        why = "mehr als " + std::to_string(most) + " Bytes";
    else if (!read)
        why = "nicht lesbar";
    os::closeFile(fd);
    return read;
}

// --- replacements ---------------------------------------------------------

Replacement::Replacement(const std::string& hostPath)
{
    shown_ = hostPath;
    target_ = linkTarget(hostPath);
    const os::FileInfo before = os::followedInfo(target_);
    if (before.exists && !before.regular && !before.folder) {
        // A device or a FIFO: written where it is, so that its errors show.
        fd_ = os::openForWriting(target_, true);
        if (fd_ < 0) throw FileSystemError(FileSystemError::Step::kOpen, errno, hostPath);
        return;
    }
    // A file of before that the run may not write is not the run's to
    // replace, and a folder in its place ends the run here, before any work.
    if (before.exists) {
        const int fd = os::openForWriting(target_, false);
        if (fd < 0) throw FileSystemError(FileSystemError::Step::kOpen, errno, hostPath);
        os::closeFile(fd);
    }
    InterruptionsHeld held;  // no temporary file without its removal
    std::string name = temporaryOf(target_, "XXXXXX");
    const int fd = os::makeLockedTemporary(name);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))  // no such folder
        throw FileSystemError(FileSystemError::Step::kOpen, errno, hostPath);
    if (fd < 0) throw FileSystemError(FileSystemError::Step::kNewFile, errno, shownFolder(folderOf(target_)));
    try {
        removal_ = std::make_unique<RemovalOnInterruption>(name);
    } catch (...) {
        os::closeFile(fd);
        os::removeName(name);
        throw;
    }
    fd_ = fd;
    temporary_ = std::move(name);
    // A temporary file is private; it gets the mode the new file is to have.
    (void)os::changeMode(fd_, newFileMode(target_, before));
}

Replacement::~Replacement() { close(); }

void Replacement::close() noexcept
{
    if (fd_ >= 0) {
        if (!temporary_.empty()) os::removeName(temporary_);
        os::closeFile(fd_);
        fd_ = -1;
    }
    removal_.reset();
}

std::string Replacement::key() const
{
    return temporary_.size() < kKeyLength ? std::string() : temporary_.substr(temporary_.size() - kKeyLength);
}

void Replacement::write(std::string_view bytes)
{
    if (!os::writeAll(fd_, bytes)) throw FileSystemError(FileSystemError::Step::kWrite, errno, shown_);
}

void Replacement::finish()
{
    if (finished_) return;
    if (!direct() && !os::syncFile(fd_)) throw FileSystemError(FileSystemError::Step::kWrite, errno, shown_);
    finished_ = true;
}

void Replacement::commit() { commitAll({this}); }

namespace {

// In a sticky folder only the file's owner, the folder's and root may
// rename or remove a file: one that this run may not replace ends the commit
// before any file changes, and before a second name for it is made that the
// run could not remove again.
void checkMayReplace(const std::string& target, const std::string& shown)
{
    const os::FileInfo folder = os::followedInfo(folderOf(target));
    if ((folder.mode & 01000) == 0) return;
    const os::FileInfo file = os::entryInfo(target);
    const unsigned user = os::effectiveUser();
    if (file.exists && user != 0 && file.owner != user && folder.owner != user)
        throw FileSystemError(FileSystemError::Step::kReplace, EACCES, shown);
}

// The renames of one commit, each undone should a later one fail.
class Renames {
public:
    // Keeps the file of before of `file` aside and puts the new one (or, for
    // a removal, nothing) in its place; throws FileSystemError (kReplace)
    // with what was done of it undone.
    void put(const std::string& temporary, const std::string& target, bool removes, const std::string& shown)
    {
        const std::string aside = temporary + std::string(kAside);
        int error = 0;
        const Kept kept = keepAside(target, aside, error);
        if (error != 0) throw FileSystemError(FileSystemError::Step::kReplace, error, shown);
        const bool failed = removes ? kept == Kept::kLinked && !os::removeName(target) && errno != ENOENT
                                    : !os::renameOver(temporary, target);
        if (failed) {
            const int cause = errno;
            if (kept == Kept::kLinked) os::removeName(aside);
            if (kept == Kept::kMoved) os::renameOver(aside, target);
            throw FileSystemError(FileSystemError::Step::kReplace, cause, shown);
        }
        done_.push_back({target, kept == Kept::kNone ? std::string() : aside, removes});
    }
    // Every file of before back at its name, every file new to the folder gone.
    void undo() noexcept
    {
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            if (!it->aside.empty())
                os::renameOver(it->aside, it->target);
            else if (!it->removes)
                os::removeName(it->target);
        }
        done_.clear();
    }
    // The files of before go for good.
    void forget() noexcept
    {
        for (const Done& file : done_)
            if (!file.aside.empty()) os::removeName(file.aside);
        done_.clear();
    }

private:
    struct Done {
        std::string target;
        std::string aside;  // empty: there was no file of before
        bool removes;
    };
    std::vector<Done> done_;
};

}  // namespace

void Replacement::commitAll(const std::vector<Replacement*>& files)
{
    for (Replacement* file : files) {
        file->finish();
        if (!file->direct()) checkMayReplace(file->target_, file->shown_);
    }
    const InterruptionsHeld held;
    Renames renames;
    try {
        for (Replacement* file : files)
            if (!file->direct()) renames.put(file->temporary_, file->target_, file->removes_, file->shown_);
    } catch (...) {
        // Windows renames nothing over a file open here: the new files are
        // closed (their temporaries gone) before the files of before return.
        for (Replacement* file : files) file->close();
        renames.undo();
        throw;
    }
    renames.forget();
    // The new files stay locked until the files kept aside are gone: a run
    // cleaning up meanwhile leaves a kept-aside file alone while the file at
    // its name is locked.
    for (Replacement* file : files) {
        if (!file->removes_) file->temporary_.clear();  // a removal's is only a name to keep aside under
        file->close();
    }
}

bool Replacement::commitJournaled(Replacement& journal, const std::string& heading, const std::vector<Journaled>& files,
                                  bool transient)
{
    if (journal.direct())
        throw FileSystemError(FileSystemError::Step::kJournal, 0, journal.shown_, "keine gew\xC3\xB6hnliche Datei");
    Journal text{heading, false, Before::kNew, {}, {}};
    if (os::entryInfo(journal.target_).exists) {
        text.before = Before::kKept;
        text.key = journal.key();
    }
    for (const Journaled& file : files) {
        file.file->finish();
        if (file.file->direct()) continue;  // nothing of before to keep, nothing to tell apart
        const os::FileInfo there = os::entryInfo(file.file->target_);
        text.entries.push_back({file.name, true, file.size, file.checksum,
                                there.exists && !there.folder ? Before::kKept : Before::kNew, file.file->key()});
    }
    const std::string written = journalText(text);
    journal.write(written);
    journal.finish();
    for (const Journaled& file : files)
        if (!file.file->direct()) checkMayReplace(file.file->target_, file.file->shown_);
    checkMayReplace(journal.target_, journal.shown_);
    const InterruptionsHeld held;
    Renames renames;
    try {
        // The journal first: from its rename on, the next run can tell what
        // to finish or undo, however this one ends.
        renames.put(journal.temporary_, journal.target_, false, journal.shown_);
        for (const Journaled& file : files)
            if (!file.file->direct()) renames.put(file.file->temporary_, file.file->target_, false, file.file->shown_);
    } catch (...) {
        // As in commitAll: nothing open where the files of before return.
        journal.close();
        for (const Journaled& file : files) file.file->close();
        renames.undo();
        throw;
    }
    // Written over the state line, in blocks the journal holds already: a
    // full disk cannot stop it. Should it fail all the same, the results are
    // in place and the next run finds them so and closes the journal.
    const bool closed = closeJournal(journal.fd_, heading.size(), written);
    renames.forget();
    if (transient && closed) os::removeName(journal.target_);
    journal.temporary_.clear();
    journal.close();
    for (const Journaled& file : files) {
        file.file->temporary_.clear();
        file.file->close();
    }
    return closed;
}

// --- building in place ----------------------------------------------------

InPlaceBuild::InPlaceBuild(std::string_view journalName, const std::string& heading,
                           const std::vector<std::string_view>& names)
    : journalPath_(outputPath(journalName))
{
    journal_ = std::make_unique<Replacement>(journalPath_);
    if (journal_->direct())
        throw FileSystemError(FileSystemError::Step::kJournal, 0, journalPath_, "keine gew\xC3\xB6hnliche Datei");
    const std::string key = journal_->key();
    Journal text{heading, false, Before::kNew, {}, {}};
    std::vector<std::string> paths, asides;  // an empty aside: there was no file of before
    for (const std::string_view name : names) {
        paths.push_back(outputPath(name));
        const os::FileInfo there = os::entryInfo(paths.back());
        const bool kept = there.exists && !there.folder;
        asides.push_back(kept ? asideOf(paths.back(), key) : std::string());
        text.entries.push_back({std::string(name), false, 0, {}, kept ? Before::kKept : Before::kNew, key});
    }
    journal_->write(journalText(text));
    journal_->finish();
    const InterruptionsHeld held;  // nothing moved aside without its way back
    if (!os::renameOver(journal_->temporary_, journalPath_))
        throw FileSystemError(FileSystemError::Step::kReplace, errno, journalPath_);
    journal_->temporary_.clear();
    journal_->close();
    journalRemoval_ = std::make_unique<RemovalOnInterruption>(journalPath_, true);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!asides[i].empty() && !os::renameOver(paths[i], asides[i])) {
            const int error = errno;
            undo();
            throw FileSystemError(FileSystemError::Step::kReplace, error, paths[i]);
        }
        if (asides[i].empty())
            removals_.push_back(std::make_unique<RemovalOnInterruption>(paths[i]));
        else
            renames_.push_back(std::make_unique<RenameOnInterruption>(asides[i], paths[i]));
        paths_.push_back(paths[i]);
        asides_.push_back(asides[i]);
    }
}

InPlaceBuild::~InPlaceBuild()
{
    if (!done_) undo();
}

void InPlaceBuild::undo() noexcept
{
    const InterruptionsHeld held;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (!asides_[i].empty())
            os::renameOver(asides_[i], paths_[i]);
        else
            os::removeName(paths_[i]);
    }
    os::removeName(journalPath_);
    renames_.clear();
    removals_.clear();
    journalRemoval_.reset();
    done_ = true;
}

void InPlaceBuild::commit()
{
    const InterruptionsHeld held;
    // The journal's removal is the commit: files kept aside without a journal
    // are those of a build that was done (see removeStaleTemporaries).
    os::removeName(journalPath_);
    for (const std::string& aside : asides_)
        if (!aside.empty()) os::removeName(aside);
    renames_.clear();
    removals_.clear();
    journalRemoval_.reset();
    done_ = true;
}

// --- scratch files ----------------------------------------------------------

ScratchFile::ScratchFile(const std::string& output)
{
    // No signal between making the file and registering its removal.
    InterruptionsHeld held;
    path_ = temporaryOf(output, "XXXXXX");
    fd_ = os::makeLockedTemporary(path_);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category());
    try {
        removal_ = std::make_unique<RemovalOnInterruption>(path_);
    } catch (...) {
        os::removeName(path_);
        os::closeFile(fd_);
        throw;
    }
}

ScratchFile::~ScratchFile()
{
    os::removeName(path_);
    os::closeFile(fd_);
}

void ScratchFile::allowRenameOver()
{
    if (os::kRenamesOverOpenFiles) return;
    os::closeFile(fd_);
    fd_ = -1;
}

StandardErrorSilenced::StandardErrorSilenced() : saved_(::dup(2))
{
    const int null = host::openPath(host::nullDevice(), O_WRONLY);
    if (null >= 0) ::dup2(null, 2), ::close(null);
}

StandardErrorSilenced::~StandardErrorSilenced()
{
    if (saved_ >= 0) ::dup2(saved_, 2), ::close(saved_);
}

// --- before a run, and after one killed ---------------------------------------

void checkFolderTakesNewFiles(const std::string& folder)
{
    const std::string prefix = folder.empty() || host::isSeparator(folder.back()) ? folder : folder + "/";
    InterruptionsHeld held;
    std::string name = temporaryOf(prefix + std::string(kProbeName), "XXXXXX");
    const int fd = os::makeLockedTemporary(name);
    if (fd < 0) throw FileSystemError(FileSystemError::Step::kNewFile, errno, shownFolder(prefix));
    os::removeName(name);
    os::closeFile(fd);
}

namespace {

// The name of a temporary file of `name`, or of a file kept aside: ".",
// the name, the mark, six characters, and ".alt" for one kept aside.
bool isTemporaryOf(std::string_view entry, std::string_view name, bool& aside)
{
    aside = entry.ends_with(kAside);
    if (aside) entry.remove_suffix(kAside.size());
    return entry.size() == 1 + name.size() + kTemporaryMark.size() + kKeyLength && entry.front() == '.' &&
           entry.substr(1, name.size()) == name &&
           entry.substr(1 + name.size(), kTemporaryMark.size()) == kTemporaryMark;
}

// Whether the run that made `path` still holds it; true too when it cannot
// be told (a file that we may not open is not ours to remove).
bool heldByARun(const std::string& path, bool throughLinks)
{
    const int fd = os::openForReading(path, !throughLinks);
    if (fd < 0) return errno != ENOENT;
    const bool held = !os::lockNow(fd);
    os::closeFile(fd);
    return held;
}

// Removes a temporary file that no run holds, taking its lock first so that
// no run can take it meanwhile.
void removeIfLeft(const std::string& path)
{
    const int fd = os::openForReading(path, true);
    if (fd < 0) return;
    const os::FileInfo opened = os::openInfo(fd), named = os::entryInfo(path);
    if (opened.regular && os::lockNow(fd) && named.inode == opened.inode && named.device == opened.device)
        os::removeName(path);
    os::closeFile(fd);
}

void removeStaleTemporariesOf(const std::string& path)
{
    const std::string folder = folderOf(path), name = nameOf(path);
    std::vector<std::string> temporaries, asides;
    for (const std::string& entry : os::folderEntries(folder)) {
        bool aside = false;
        if (!isTemporaryOf(entry, name, aside)) continue;
        (aside ? asides : temporaries).push_back(folder + entry);
    }
    // A file kept aside belongs to the run of its temporary file, and
    // once that is renamed, to the run that holds the new file.
    for (const std::string& aside : asides) {
        const std::string temporary = aside.substr(0, aside.size() - kAside.size());
        const bool renamed = !os::entryInfo(temporary).exists;
        if (heldByARun(renamed ? path : temporary, renamed)) continue;
        if (!os::entryInfo(path).exists && mayComeBack(aside))
            os::renameOver(aside, path);
        else if (os::entryInfo(aside).regular)
            os::removeName(aside);
    }
    for (const std::string& temporary : temporaries) removeIfLeft(temporary);
}

}  // namespace

void removeStaleTemporaries(const std::vector<std::string>& hostPaths)
{
    for (const std::string& path : hostPaths) {
        removeStaleTemporariesOf(path);
        // What a replacement made beside a link's target, in its own folder.
        try {
            if (const std::string target = linkTarget(path); target != path) removeStaleTemporariesOf(target);
        } catch (const FileSystemError&) {
        }
    }
}

namespace {

// Recovery of one journal's commit; see recoverFolder.
class JournalRecovery {
public:
    explicit JournalRecovery(const JournalKind& kind) : kind_(kind), path_(outputPath(kind.name)) {}

    // Reads and checks the journal; throws before anything changes.
    void read()
    {
        std::string bytes, why;
        if (!readJournalFile(path_, kJournalLimit, bytes, why))
            throw FileSystemError(FileSystemError::Step::kJournal, 0, std::string(kind_.name), why);
        if (bytes.empty() && !os::entryInfo(path_).exists) return;
        journal_ = parseJournal(bytes, kind_.headingLines, kind_.files);
        bytes_ = bytes;
        if (!journal_)
            throw FileSystemError(FileSystemError::Step::kJournal, 0, std::string(kind_.name),
                                  "unvollst\xC3\xA4ndig oder fremd");
    }

    Recovered recover()
    {
        if (!journal_) return Recovered::kNothing;
        if (journal_->done) {
            forgetKept();
            if (kind_.transient) {
                os::removeName(path_);
            } else if (const int fd = os::openForWriting(path_, false); fd >= 0) {
                if (os::openInfo(fd).regular) forgetKeys(fd, journal_->heading.size(), bytes_);
                os::closeFile(fd);
            }
            return Recovered::kNothing;
        }
        const bool allInPlace =
            !journal_->entries.empty() &&
            std::all_of(journal_->entries.begin(), journal_->entries.end(),
                        [&](const JournalEntry& entry) { return matchesContent(targetOf(entry.name), entry); });
        if (allInPlace) {
            closeInPlace();
            forgetKept();
            if (kind_.transient) os::removeName(path_);
            return Recovered::kFinished;
        }
        for (auto it = journal_->entries.rbegin(); it != journal_->entries.rend(); ++it) undo(*it);
        const std::string journalTarget = targetOf(std::string(kind_.name));
        const std::string aside = journal_->key.empty() ? std::string() : asideOf(journalTarget, journal_->key);
        if (journal_->before == Before::kKept && !aside.empty() && mayComeBack(aside))
            os::renameOver(aside, journalTarget);
        else
            os::removeName(journalTarget);
        return Recovered::kUndone;
    }

private:
    std::string targetOf(const std::string& name) const
    {
        try {
            return linkTarget(outputPath(name));
        } catch (const FileSystemError&) {
            return outputPath(name);  // a foreign link: its name alone, which renames replace
        }
    }

    void undo(const JournalEntry& entry)
    {
        const std::string target = targetOf(entry.name);
        if (entry.key.empty()) return;
        const std::string aside = asideOf(target, entry.key);
        if (entry.before == Before::kKept) {
            if (mayComeBack(aside)) os::renameOver(aside, target);
            return;
        }
        // A file new to the folder goes once it is the commit's: built in
        // place, or renamed from its temporary file and holding what the
        // journal says.
        const bool renamed = !os::entryInfo(temporaryOf(target, entry.key)).exists;
        const os::FileInfo there = os::entryInfo(target);
        if (there.regular && (!entry.hasContent || (renamed && matchesContent(target, entry)))) os::removeName(target);
    }

    void forgetKept()
    {
        for (const JournalEntry& entry : journal_->entries) {
            if (entry.key.empty()) continue;
            const std::string aside = asideOf(targetOf(entry.name), entry.key);
            if (os::entryInfo(aside).regular) os::removeName(aside);
        }
        if (!journal_->key.empty()) {
            const std::string aside = asideOf(targetOf(std::string(kind_.name)), journal_->key);
            if (os::entryInfo(aside).regular) os::removeName(aside);
        }
    }

    // "fertig" over the state line, as the commit writes it.
    void closeInPlace()
    {
        const int fd = os::openForWriting(path_, false);
        if (fd < 0) return;
        if (os::openInfo(fd).regular) closeJournal(fd, journal_->heading.size(), bytes_);
        os::closeFile(fd);
    }

    const JournalKind& kind_;
    std::string path_;
    std::optional<Journal> journal_;
    std::string bytes_;
};

}  // namespace

std::vector<Recovered> recoverFolder(const std::vector<JournalKind>& journals,
                                     const std::vector<std::string_view>& names)
{
    std::vector<JournalRecovery> recoveries;
    for (const JournalKind& kind : journals) recoveries.emplace_back(kind);
    for (JournalRecovery& recovery : recoveries) recovery.read();
    std::vector<Recovered> outcomes;
    {
        const InterruptionsHeld held;
        for (JournalRecovery& recovery : recoveries) outcomes.push_back(recovery.recover());
    }
    std::vector<std::string> paths;
    for (const std::string_view name : names) paths.push_back(outputPath(name));
    removeStaleTemporaries(paths);
    return outcomes;
}

}  // namespace lokator
