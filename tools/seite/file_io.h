#pragma once
// Reading the run's files, and writing files that appear whole or not at
// all: each is written under a temporary name beside its final one, and
// renamed only when all of them are written.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace seite {

// A file that could not be read or written; the text names it and the cause.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Removes what was staged and not committed.
    ~OutputFiles();

    // Writes the bytes to disk under a temporary name in the folder of `path`.
    void stage(const std::string& path, std::string_view bytes);
    // Renames the staged files to their names, in the order they were staged.
    void commit();

private:
    struct Staged {
        std::string temporary, final;
    };
    std::vector<Staged> staged_;
};

// The whole file; `found` is false when there is nothing of that name.
struct ReadResult {
    bool found = false;
    std::string bytes;
};
ReadResult readWholeFile(const std::string& path);

}  // namespace seite
