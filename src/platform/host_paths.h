#pragma once
// The mapping of DOS-style names (code page 437, not case-sensitive) onto the
// host's file system, and the probes and renames that work on names alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/run_error.h"

namespace lokator {

// The name of a file to open: one of the program's own in code page 437,
// found as hostPath says, or a host path taken byte for byte (a name as it
// was typed, a path to the installed data), which code page 437 may not be
// able to write.
class FileName {
public:
    FileName(std::string_view cp437Name) : shown_(cp437Name) {}
    FileName(const std::string& cp437Name) : shown_(cp437Name) {}
    FileName(const char* cp437Name) : shown_(cp437Name) {}
    FileName() = default;
    // `shown` is its name in code page 437, for the places of error texts.
    static FileName asGiven(std::string hostPath, std::string shown);

    // The name in error texts: the code page 437 name, or what stands for
    // the host path.
    const std::string& shown() const { return shown_; }
    // An empty name or one holding a NUL byte is no file name: ends the run.
    void check() const;
    // The host path to read from, and to write to (output names are not
    // matched without regard to case).
    std::string inputPath() const;
    std::string outputPath() const;

private:
    std::string shown_;
    std::string host_;
    bool given_ = false;
};

// The host path for a name in code page 437. A name without an exact match is
// matched component by component without regard to case; an exact match wins.
std::string hostPath(std::string_view cp437Name);

// Output files keep the name the program gives them; only the folders on the
// way are matched without regard to case.
std::string outputPath(std::string_view cp437Name);

// True when the file exists and holds at least one byte besides a byte-order
// mark. Creates nothing. A name that is not valid or whose directory is
// missing ends the run.
bool fileHasContent(const FileName& name);

// Whether anything of that name exists, whatever its length.
bool fileExists(const FileName& name);
// Gives a file a new name in its folder, replacing what has that name. The
// new name and a removed name are taken exactly as output names are: only
// the file the program itself would write is ever replaced or removed.
// False when there is nothing of the old name (or of the removed one).
bool renameFile(std::string_view fromCp437, std::string_view toCp437);
bool removeFile(std::string_view cp437Name);
// A second name for a file (a hard link, not a copy), replacing what has the
// new name; false when there is nothing of the old name or the file system
// takes no links.
bool linkFile(std::string_view fromCp437, std::string_view toCp437);
// The size of the regular file at `hostPath` (links followed); nullopt for
// anything else, or nothing.
std::optional<std::uint64_t> regularFileSize(const std::string& hostPath);
// True when something exists under exactly this host path, no case matched.
bool existsAsGiven(const std::string& hostPath);

// The error of an open that failed with `err`: ENOENT names a missing
// directory when the file's folder is not there.
ErrorCode errorForOpen(int err, const std::string& path);
// Opens `path` as open(2) does, close-on-exec; a failure ends the run with
// its error at `place`.
int openFile(const std::string& place, const std::string& path, int flags);

// The working folder's path, for messages that name it ("." when it has none).
std::string workingFolder();

// Editors on this platform may put it in front of a UTF-8 text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace lokator
