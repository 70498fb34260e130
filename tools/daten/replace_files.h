#pragma once
// The base data of a folder replaced all or nothing.
#include <string>
#include <vector>

namespace daten {

struct NewFile {
    std::string path;      // host path of the file it replaces (or makes)
    std::string bytes;     // its whole new content
    bool removed = false;  // instead, the file at `path` goes
};

// Every file is written beside the one it replaces; only when all are
// complete do they take their places, together, with the signals held: a
// failure or a signal before leaves every file of before as it was.
// Throws lokator::FileSystemError.
void replaceAll(const std::vector<NewFile>& files);
// The same for the working folder's base data, with the journal of base
// data kept meanwhile (builder/base_data.h), so that the next run finishes
// or undoes a commit killed half-way; `names[i]` names `files[i]` in it.
void replaceAllJournaled(const std::vector<NewFile>& files, const std::vector<std::string>& names);

}  // namespace daten
