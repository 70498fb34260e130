#pragma once
// Sorted runs in a temporary file, and their merge. Internal to msort.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "descriptors.h"

namespace msort::detail {

struct Run {
    std::uint64_t begin;
    std::uint64_t end;
};

// All runs live in one temporary file, unlinked as soon as it is created:
// its space goes back when the descriptor closes, on any exit path, and the
// number of runs is not bounded by the descriptors a process may open.
class RunFile {
public:
    RunFile(std::string dir, std::size_t ioBuffer) : dir_(std::move(dir)), ioBuffer_(ioBuffer) {}

    Writer& writer();

    int fd() const { return fd_->get(); }

    // Gives back the space of runs that have been merged into another.
    void discard(const Run& run);

private:
    std::string dir_;
    std::size_t ioBuffer_;
    std::unique_ptr<Fd> fd_;
    std::unique_ptr<Writer> writer_;
};

// Runs end each line with `runEnd`; `out` gets each line followed by `lineEnd`.
void merge(int fd, const Run* runs, std::size_t count, char runEnd, std::size_t budget, Writer& out,
           std::string_view lineEnd);

}  // namespace msort::detail
