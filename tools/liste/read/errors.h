#pragma once
// The ways a run of lokator-liste fails, each with its exit status.
#include <stdexcept>

namespace liste {

// A file that is there but holds no table we can read (exit status 1).
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or written (exit status 2).
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line that does not say what to do (exit status 1).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace liste
