#pragma once
// The mapping of DOS-style names (code page 437, not case-sensitive) onto the
// host's file system, and the probes and renames that work on names alone.
#include <string>
#include <string_view>

#include "platform/run_error.h"

namespace lokator {

// The host path for a name in code page 437. A name without an exact match is
// matched component by component without regard to case; an exact match wins.
std::string hostPath(std::string_view cp437Name);

// Output files keep the name the program gives them; only the folders on the
// way are matched without regard to case.
std::string outputPath(std::string_view cp437Name);

// True when the file exists and holds at least one byte besides a byte-order
// mark. Creates nothing. A name that is not valid or whose directory is
// missing ends the run.
bool fileHasContent(std::string_view cp437Name);

// Whether anything of that name exists, whatever its length.
bool fileExists(std::string_view cp437Name);
// Gives a file a new name in its folder, replacing what has that name. The
// new name and a removed name are taken exactly as output names are: only
// the file the program itself would write is ever replaced or removed.
// False when there is nothing of the old name (or of the removed one).
bool renameFile(std::string_view fromCp437, std::string_view toCp437);
bool removeFile(std::string_view cp437Name);
// True when something exists under exactly this name, no case matched.
bool existsAsSpelt(std::string_view cp437Name);

// An empty name or one holding a NUL byte is no file name: ends the run.
void checkName(std::string_view cp437Name, const std::string& place);
// The error of an open that failed with `err`: ENOENT names a missing
// directory when the file's folder is not there.
ErrorCode errorForOpen(int err, const std::string& path);

// Editors on this platform may put it in front of a UTF-8 text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace lokator
