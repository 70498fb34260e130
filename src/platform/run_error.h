#pragma once
// The ways a run can end early, and the exit status each one maps to.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace lokator {

// Exit statuses are part of the interface to shell scripts that call us.
enum ExitStatus : int {
    kExitOk = 0,           // the run went through to its end (or --help / --version)
    kExitCheckFailed = 1,  // one of the program's own checks stopped the run (usage, missing list, ...)
    kExitRunError = 2,     // an uncaught run-time error such as a missing table or a full disk
    // Standard output is a pipe without a reader: the run ends as a shell
    // reports a program ended by SIGPIPE, without a word.
    kExitOutputClosed = 128 + 13,
};

enum class ErrorCode {
    FileNotFound,
    PathNotFound,
    DiskFull,
    InputPastEnd,
    BadFileName,
    TooManyFiles,
    Overflow,
    IndexOutOfRange,
    IllegalFunctionCall,
    DivisionByZero,
    AccessDenied,
    SortFailed,
    LineTooLong,  // beyond kLongestListLine
    Stop,
    HeldOpen,  // by another program, which shares it with no one (Windows only)
};

// The longest line an input list may hold: a line of a list is a place, and
// a longer one is no list's.
inline constexpr std::size_t kLongestListLine = std::size_t{1} << 20;

// What every program says when memory runs out (UTF-8): as at every early
// end, nothing of the run has taken the place of the files of before.
inline constexpr const char* kOutOfMemory =
    "Zu wenig Arbeitsspeicher: der Lauf ist abgebrochen, die Dateien von vorher sind unver\xC3\xA4ndert.";

// The console text of an error, in code page 437.
std::string errorText(ErrorCode code);

// The error of a failed system call, by its errno; a write that fails with
// EIO has, as a rule, met a full disk.
ErrorCode errorCodeOf(int err);
ErrorCode writeErrorCodeOf(int err);

// A run-time error: ends the run with its text, " in Modul LOKATOR an Adresse " and the place.
class RunError : public std::runtime_error {
public:
    RunError(ErrorCode code, std::string place);
    ErrorCode code() const { return code_; }
    const std::string& place() const { return place_; }
    // The whole console line (code page 437), without line end.
    std::string consoleText() const;
    int exitStatus() const;

private:
    ErrorCode code_;
    std::string place_;
};

// A file of a run that is not as the run writes it (cut short, edited, from
// another program): the text names the file and, where it can, the line.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A run ended by one of the program's own checks; the message was already printed.
class RunEnd : public std::exception {
public:
    explicit RunEnd(int status) : status_(status) {}
    int status() const { return status_; }
    const char* what() const noexcept override { return "run ended"; }

private:
    int status_;
};

}  // namespace lokator
