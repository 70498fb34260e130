#pragma once
// The folder to upload, replaced whole or not at all. Its record
// (.lokator-karte) names every file and folder lokator-karte wrote there;
// only what it names is ever removed, so that the user's own files (a
// .htaccess, a .git) stay. A folder that is not empty and holds no record
// is not ours: refused unless the run is told to write into it.
//
// The one place that knows how the files are put in place: each is written
// under a temporary name beside its target by the platform's replacing
// writer, and all are renamed at once by its commit.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_lock.h"
#include "platform/interruption.h"
#include "platform/transaction.h"

namespace karte {

inline constexpr std::string_view kRecordName = ".lokator-karte";

struct WrittenFile {
    std::string name;  // relative to the folder, "/" between its parts
    std::uint64_t size = 0;
};

// The record's lines after its first: the names it holds (a folder ends
// with "/"). A name that could lead out of the folder is dropped.
std::vector<std::string> parseRecord(std::string_view bytes);
std::string recordText(const std::vector<std::string>& names);

class UploadFolder {
public:
    // Makes `path` when it is missing and locks it (a second run on it is
    // refused); a folder not ours is refused unless `writeInto`. `shown`
    // names it in messages. Throws Refusal or Failure.
    UploadFolder(const std::string& path, const std::string& shown, bool writeInto);
    // A folder made by this run that gets no file is removed again.
    ~UploadFolder();
    UploadFolder(const UploadFolder&) = delete;
    UploadFolder& operator=(const UploadFolder&) = delete;

    // A file to publish, `name` relative to the folder ("index.html",
    // "Nord/index.html"); written now, put in place by commit().
    void add(const std::string& name, std::string_view bytes);
    // A file elsewhere, put in place by the same commit and not recorded.
    void addElsewhere(const std::string& hostPath, std::string_view bytes);

    // All files in place at once with the record; what the record of
    // before names and this run did not write goes in the same commit.
    // Returns what went.
    std::vector<std::string> commit();

    const std::vector<WrittenFile>& written() const { return written_; }
    // Files of the folder that a page would name, not written by this run
    // and not ours to remove.
    std::vector<std::string> strangersLeft(const std::vector<std::string_view>& names) const;

private:
    void makeFolderFor(const std::string& name);
    // Refuses a file more than the host lets a run hold open (Failure).
    void makeRoom() const;
    std::string hostPath(const std::string& name) const;

    std::string path_, shown_;
    std::unique_ptr<lokator::FolderLock> lock_;
    bool made_ = false;                 // the folder itself is new
    std::vector<std::string> before_;   // the record of before
    std::vector<std::string> folders_;  // the subfolders this run writes into, new ones last
    std::vector<std::string> madeFolders_;
    std::vector<std::unique_ptr<lokator::RemovalOnInterruption>> madeRemovals_;
    std::unique_ptr<lokator::RemovalOnInterruption> folderRemoval_;
    std::vector<std::unique_ptr<lokator::Replacement>> files_;
    std::vector<WrittenFile> written_;
    bool committed_ = false;
};

}  // namespace karte
