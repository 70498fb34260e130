#pragma once
// Every file a program of the system writes goes through this: new files
// take the place of the files of before whole or not at all, and whatever a
// run leaves when it is killed outright, the next run in the folder clears.
// All the code that makes, locks, renames and removes temporary files and
// keeps files of before aside lives behind this (docs/how-it-works.md draws
// the states of a commit).
//
// One naming scheme for all of it, beside the file concerned (beside a
// link's target, not the link):
//   .NAME.neu-XXXXXX      a temporary file or a library's scratch file,
//                         locked (flock) by its run while the run lives
//   .NAME.neu-XXXXXX.alt  the file of before, kept aside by a commit
// and where a program keeps one, a journal of its commit under a fixed name
// (LOKATOR.ERG for a run's results, LOKATOR.BAU while "create" builds).
//
// What holds for every file written:
// - the file of before stays as it was until the commit, and a SIGINT,
//   SIGTERM or SIGHUP (with undoOnInterruption() installed) undoes what the
//   run did so far;
// - the new file gets the permission bits of the file it replaces, never
//   set-uid, set-gid or sticky, and in a sticky folder that others may write
//   not those of another user's file (then, as for a new file, 0666 less
//   the umask);
// - a link is followed only where the kernel itself would follow it: not
//   a link in a sticky folder that others may write, unless it is the
//   user's own or the folder owner's;
// - a device or a FIFO is written directly, and nothing else ever is: a
//   folder that takes no new file ends the run;
// - the data are on disk before the rename (see finish()).
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interruption.h"

namespace lokator {

// A step on the file system that failed, with its errno (0 for a refusal
// of our own) and the path it concerns; what() words it in German (UTF-8),
// as lokator words its errors.
class FileSystemError : public std::runtime_error {
public:
    enum class Step {
        kOpen,         // the file of before, or the device, cannot be opened for writing
        kNewFile,      // the folder (`path`) takes no new file
        kWrite,        // writing or syncing the new file
        kReplace,      // the rename over the file of before
        kForeignLink,  // `path` is a link that the kernel would not follow
        kJournal,      // `path` is no journal of a commit (`detail` says why)
    };
    FileSystemError(Step step, int error, std::string path, std::string detail = {});
    Step step() const { return step_; }
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    Step step_;
    int error_;
    std::string path_;
};

// How a commit keeps the file of before of one of its files.
enum class Before {
    kNew,   // there was none: the undo removes the new file
    kKept,  // kept aside (.NAME.neu-XXXXXX.alt): the undo renames it back
};

// A file of a journaled commit, as its journal names it: the name in the
// journal's folder, what the new file holds (size and checksum; none for a
// file built in place), how its file of before is kept, and the six
// characters of its temporary file's name.
struct JournalEntry {
    std::string name;
    bool hasContent = true;
    std::uint64_t size = 0;
    std::string checksum;
    Before before = Before::kNew;
    std::string key;
};

// A journal: the program's own lines at its head (code page 437, each with
// CR LF), then "Stand: Übergabe" while the commit is under way or "Stand:
// fertig" once it is done (the second written in place of the first, so
// that closing a commit needs no new space on the disk), then how the
// journal's own file of before is kept ("Vorher: alt KEY" or "Vorher:
// neu"), then a line for each file: "NAME SIZE CHECKSUM alt KEY" or
// "NAME SIZE CHECKSUM neu KEY" ("-" for the size and checksum of a file
// built in place).
struct Journal {
    std::string heading;
    bool done = false;
    Before before = Before::kNew;
    std::string key;
    std::vector<JournalEntry> entries;
};

std::string journalText(const Journal& journal);
// Nullopt when `bytes` are no journal with `headingLines` lines at its head.
// Each name must be one of `names`, exactly, and named once.
std::optional<Journal> parseJournal(std::string_view bytes, std::size_t headingLines,
                                    const std::vector<std::string_view>& names);
// A journal's file read as what anyone may have put there: a regular file
// (not a FIFO or a device, opened without blocking; not another user's link
// in a sticky folder) of at most `most` bytes. Empty `bytes` and true when
// there is none; false with `why` (German, UTF-8) when it is no such file.
bool readJournalFile(const std::string& hostPath, std::size_t most, std::string& bytes, std::string& why);
// At most this many bytes in a journal.
inline constexpr std::size_t kJournalLimit = 8192;

class Replacement {
public:
    // Opens what will take the place of the file at `hostPath`. Throws
    // FileSystemError.
    explicit Replacement(const std::string& hostPath);
    // Not committed: the temporary file goes, the file of before stays.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Where to write, until the commit.
    int fd() const { return fd_; }
    // The file replaced: the path given, its links followed.
    const std::string& target() const { return target_; }
    // True for a device or FIFO, written where it is.
    bool direct() const { return temporary_.empty(); }

    // Writes all of `bytes`; throws FileSystemError (kWrite).
    void write(std::string_view bytes);
    // The new file is complete: its data go to the disk. A crash after the
    // rename then finds the old file or the whole new one, never a file cut
    // short (ext4 with delalloc, XFS and btrfs keep the rename but may lose
    // data not yet written back). The folder is not synced: a crash may
    // undo a commit, which leaves the files of before, all of them whole.
    void finish();
    // Finishes it, then renames it over the file of before.
    void commit();
    // At the commit the file of before goes instead, and nothing is written
    // in its place: what a run must not leave beside the files it writes.
    void removeAtCommit() { removes_ = true; }
    // Finishes all of them and renames each in turn with the signals held;
    // when one rename fails, those before it are undone (the files of
    // before return to their names, or a file new to the folder goes) and
    // the error is thrown.
    static void commitAll(const std::vector<Replacement*>& files);

    // A commit with a journal, which lets the next run finish or undo it
    // however this run ends. `files[i]` is named `names[i]` in the journal's
    // folder, with `sizes[i]` and `checksums[i]` for what it holds; the
    // journal takes `heading` at its head. False when all is in place but
    // the journal could not be marked done (the next run does it).
    struct Journaled {
        Replacement* file;
        std::string name;
        std::uint64_t size;
        std::string checksum;
    };
    // A `transient` journal goes once the commit is done.
    static bool commitJournaled(Replacement& journal, const std::string& heading, const std::vector<Journaled>& files,
                                bool transient = false);

private:
    friend class InPlaceBuild;
    void close() noexcept;
    std::string key() const;

    std::string shown_;      // as the caller named it, for messages
    std::string target_;     // the file replaced, links followed
    std::string temporary_;  // empty: written directly
    int fd_ = -1;
    bool finished_ = false;
    bool removes_ = false;
    std::unique_ptr<RemovalOnInterruption> removal_;
};

// The files of before of `names` (in the working folder) moved aside while
// a program builds the new ones in their place, step by step, with the
// journal at `journalName` saying so: a build that ends early, whatever way
// (a signal too; SIGKILL and power cuts by the next run's recovery), puts
// back the files of before, all together, and removes the half-built ones.
class InPlaceBuild {
public:
    InPlaceBuild(std::string_view journalName, const std::string& heading, const std::vector<std::string_view>& names);
    // Not committed: undone.
    ~InPlaceBuild();
    InPlaceBuild(const InPlaceBuild&) = delete;
    InPlaceBuild& operator=(const InPlaceBuild&) = delete;
    // The new files stay, the files of before go, and so does the journal.
    void commit();

private:
    void undo() noexcept;
    std::string journalPath_;
    std::vector<std::string> paths_, asides_;  // an empty aside: there was no file of before
    std::unique_ptr<Replacement> journal_;
    std::vector<std::unique_ptr<RenameOnInterruption>> renames_;
    std::vector<std::unique_ptr<RemovalOnInterruption>> removals_;
    std::unique_ptr<RemovalOnInterruption> journalRemoval_;  // after the files of before are back
    bool done_ = false;
};

// A file that a library writes itself, made beside `output` under the name
// of the temporary files of `output`, so that a run killed outright leaves
// nothing the next one does not clear; removed when it goes, or should a
// signal end the run. Throws std::system_error with the errno when it
// cannot be made.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& output);
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();
    const std::string& path() const { return path_; }
    // Before a library renames a file of its own over this one: Windows
    // renames nothing over a file that is open, so there the lock goes
    // (its removal stays). A cleaning run that takes the file meanwhile
    // makes the library's rename fail, which the run reports.
    void allowRenameOver();

private:
    std::string path_;
    int fd_ = -1;  // holds the lock that tells a cleaning run the file is in use
    std::unique_ptr<RemovalOnInterruption> removal_;
};

// Standard error goes to /dev/null while one lives: a library that tells
// its errors there in English and with its source lines is kept quiet, and
// the run says them once, in German.
class StandardErrorSilenced {
public:
    StandardErrorSilenced();
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;
    ~StandardErrorSilenced();

private:
    int saved_;
};

// Before any work of a run: FileSystemError (kNewFile) when `folder` takes
// no new file (no write permission, no free inode, a read-only mount), so
// that the run ends before it has done anything.
void checkFolderTakesNewFiles(const std::string& folder);

// The probe of checkFolderTakesNewFiles leaves, killed, what a replacement
// of this name in the folder would: recovery clears it under this name.
inline constexpr std::string_view kProbeName = "lokator";

// What replacements of the files at `hostPaths` (and beside their links'
// targets) left when their run was killed without a chance to undo
// (SIGKILL, a power cut): removed, and a file of before that a commit had
// moved aside returns where its name is free. A temporary file is locked by
// its run until the run is done with it, so what a run still working has
// made is left alone.
void removeStaleTemporaries(const std::vector<std::string>& hostPaths);

// A journal a program keeps in the working folder, and the names its lines
// may give.
struct JournalKind {
    std::string_view name;
    std::size_t headingLines;
    std::vector<std::string_view> files;
    // Kept only while its commit is under way (a build in place), else kept
    // with the files it names.
    bool transient = false;
};

enum class Recovered {
    kNothing,   // no commit was cut off
    kFinished,  // all its new files were in place: the commit is done
    kUndone,    // the files of before are back
};

// The one recovery of a program: call it once, under the folder lock, before
// anything else. Each journal's commit that was cut off is finished or
// undone (in the order given), then what any run left of the files at
// `names` goes (removeStaleTemporaries). Returns what became of each
// journal's commit; throws FileSystemError (kJournal) for a journal that is
// not one, naming it, before anything changes.
std::vector<Recovered> recoverFolder(const std::vector<JournalKind>& journals,
                                     const std::vector<std::string_view>& names);

}  // namespace lokator
