#pragma once
// Reading the run's files; they are written as platform/transaction.h says.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace seite {

// A file that could not be read or written; the text names it and the cause.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The German text of an errno, as lokator words it (UTF-8).
std::string errorText(int error);

// The whole file, when it is a regular file of at most `maxBytes`; `found`
// is false when there is nothing of that name. Anything larger is not read:
// `size` tells its size and `tooLarge` is set. What is not a regular file
// (a FIFO, a device) is not read either (`regular` false).
struct ReadResult {
    bool found = false;
    bool regular = true;
    bool tooLarge = false;
    std::uint64_t size = 0;
    std::string bytes;
};
ReadResult readWholeFile(const std::string& path, std::uint64_t maxBytes);

}  // namespace seite
