#pragma once
// The private folder a run does its lookup and map in: made under TMPDIR
// (%TMP% on Windows), holding the run's LOKATOR.* files and the list, never
// seen by the user, and removed at the end, after an error and should a
// signal end the run.
// A run killed outright (SIGKILL, a power cut) leaves it: the next run
// removes every such folder of the user's that no run holds any more.
#include <memory>
#include <string>

#include "platform/interruption.h"

namespace karte {

class WorkFolder {
public:
    // Makes it and links the base data of `baseData` (a folder holding
    // LOKATOR.PLZ and LOKATOR.PLG, and LOKATOR.STT if it has one) into it.
    // Throws Failure.
    explicit WorkFolder(const std::string& baseData);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int held_ = -1;  // the folder's mark, held while the run lives (karte_host.h)
    std::unique_ptr<lokator::FolderRemovalOnInterruption> removal_;
};

// The folder of the base data installed with the programs, or empty.
std::string installedBaseData();

}  // namespace karte
