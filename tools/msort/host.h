#pragma once
// What the sorter needs of the host and does differently on each: a POSIX
// half (host_posix.cpp) and a Windows half (host_windows.cpp), of which the
// build takes one. Internal to msort.
#include <cstddef>
#include <cstdint>
#include <string>

#include "descriptors.h"

namespace msort::detail {

// Where the runs go without -T: $TMPDIR, else /tmp; on Windows %TMP%, else
// %TEMP%; and how the help words it.
std::string defaultTempDir();
extern const char* const kDefaultTempDirText;
// A new file in `dir` that no other program sees and that goes when it is
// closed; -1 with errno when none can be made.
int anonymousFile(const std::string& dir);
// pread(2): -1 with errno on failure.
std::int64_t readAt(int fd, char* dest, std::size_t count, std::uint64_t offset);
// Gives the bytes of a run that is merged back to the file system where it
// can (best effort).
void discardRange(int fd, std::uint64_t begin, std::uint64_t length);
// A buffer for runs: large ones on huge pages where the host has them.
Buffer allocateRunBuffer(std::size_t bytes);
// Standard input and output as bytes (the Windows C runtime would turn
// CR LF into LF and back).
void binaryStandardStreams();

}  // namespace msort::detail
