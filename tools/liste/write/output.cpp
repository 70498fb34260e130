/*
 * Writes the list to standard output or, through a buffer, into a replacement for the file at the
 * given path. Whether file_ is set decides between the two in write() and commit(). Lines gather
 * in pending_ and reach the replacement through drain(), and commit() must come last to bring out
 * the rest. Faults of either way end as a FileError.
 */
#include "write/output.h"

#include <cerrno>

namespace liste {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

void ListOutput::failOn(const lokator::FileSystemError& error) const
{
    // For these two steps the error's own message is passed on; the others get the path and the
    // system's text.
    if (error.step() == lokator::FileSystemError::Step::kForeignLink ||
        error.step() == lokator::FileSystemError::Step::kNewFile)
        throw FileError(error.what());
    fail(error.error());
}

ListOutput::ListOutput(const std::optional<std::string>& path) : path_(path)
{
    if (!path_) return;
    // What a run of before left when it was killed outright.
    lokator::removeStaleTemporaries({*path_});
    try {
        file_ = std::make_unique<lokator::Replacement>(*path_);
    } catch (const lokator::FileSystemError& error) {
        failOn(error);
    }
    pending_.reserve(kBufferBytes);
}

void ListOutput::fail(int error) const
{
    const std::string where = path_ ? *path_ + " kann nicht geschrieben werden: "
                                    : std::string("Die Standardausgabe kann nicht geschrieben werden: ");
    throw FileError(where + systemErrorText(error));
}

void ListOutput::drain()
{
    try {
        file_->write(pending_);
    } catch (const lokator::FileSystemError& error) {
        fail(error.error());
    }
    pending_.clear();
}

void ListOutput::write(std::string_view line)
{
    // Standard output keeps what came before a fault, as a pipe would.
    if (!file_) {
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) fail(errno);
        return;
    }
    // With 65000 bytes waiting, a line of 600 would pass 65536, so the buffer is emptied first. A
    // line longer than the whole buffer is still taken in one piece.
    if (pending_.size() + line.size() > kBufferBytes) drain();
    pending_.append(line);
}

void ListOutput::commit()
{
    if (!file_) {
        if (std::fflush(stdout) != 0) fail(errno);
        return;
    }
    // The last lines are still in the buffer and would be missing from the file without this.
    drain();
    try {
        file_->commit();
    } catch (const lokator::FileSystemError& error) {
        failOn(error);
    }
}

}  // namespace liste
