#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/checksum.h"
#include "platform/run_error.h"
#include "platform/transaction.h"

namespace lokator {

struct FileWriter::State {
    int fd = -1;
    std::string name;                          // as the program named it, for error places
    std::vector<char> buffer;                  // write-behind
    std::size_t end = 0;                       // bytes pending
    bool scratch = false;                      // cut to `written` at the close
    off_t written = 0;                         // bytes written so far
    std::unique_ptr<Replacement> replacement;  // replacing writers only; owns `fd`
    bool complete = false;                     // closed without an error
    Checksum sum;                              // of every byte written

    void drain()
    {
        sum.add(std::string_view(buffer.data(), end));
        std::size_t done = 0;
        while (done < end) {
            const ssize_t wrote = ::write(fd, buffer.data() + done, end - done);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                end = 0;  // what could not be written is lost either way
                throw RunError(writeErrorCodeOf(err), name);
            }
            done += static_cast<std::size_t>(wrote);
        }
        written += static_cast<off_t>(end);
        end = 0;
    }

    // Out of the way of the common case in print().
    [[gnu::noinline]] void put(std::string_view text)
    {
        while (!text.empty()) {
            if (end == buffer.size()) drain();
            const std::size_t n = std::min(text.size(), buffer.size() - end);
            std::memcpy(buffer.data() + end, text.data(), n);
            end += n;
            text.remove_prefix(n);
        }
    }
};

FileWriter::FileWriter(const FileName& name, OutputKind kind)
{
    name.check();
    const std::string& place = name.shown();
    const std::string path = name.outputPath();
    auto state = std::make_unique<State>();
    state->name = place;
    if (kind == OutputKind::kReplacing) {
        try {
            state->replacement = std::make_unique<Replacement>(path);
        } catch (const FileSystemError& error) {
            // A link the kernel would not follow and a folder that takes no
            // new file end the run with their own message.
            if (error.step() == FileSystemError::Step::kForeignLink || error.step() == FileSystemError::Step::kNewFile)
                throw;
            throw RunError(errorForOpen(error.error(), path), place);
        }
        state->fd = state->replacement->fd();
    }
    const bool scratch = kind == OutputKind::kScratch;
    if (state->fd < 0) state->fd = openFile(place, path, scratch ? O_WRONLY | O_CREAT : O_WRONLY | O_CREAT | O_TRUNC);
    if (scratch) {
        // Only a regular file can be cut to length; anything else is written as usual.
        struct stat st;
        state->scratch = ::fstat(state->fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    state->buffer.resize(kFileBufferSize);
    state_ = std::move(state);
}

FileWriter::~FileWriter() { abandon(); }
FileWriter::FileWriter(FileWriter&&) noexcept = default;
FileWriter& FileWriter::operator=(FileWriter&& other) noexcept
{
    if (this != &other) {
        abandon();
        state_ = std::move(other.state_);
    }
    return *this;
}

bool FileWriter::isOpen() const { return state_ != nullptr && state_->fd >= 0; }

FileWriter::State& FileWriter::state()
{
    if (!isOpen()) throw RunError(ErrorCode::IllegalFunctionCall, "geschlossene Datei");
    return *state_;
}

void FileWriter::print(std::string_view text)
{
    // A line or two at a time, millions of times a run: most fit what is left.
    State* open = state_.get();
    if (open != nullptr && open->fd >= 0 && !text.empty() && text.size() <= open->buffer.size() - open->end) {
        std::memcpy(open->buffer.data() + open->end, text.data(), text.size());
        open->end += text.size();
        return;
    }
    state().put(text);
}

void FileWriter::printLine(std::string_view text)
{
    print(text);
    print("\r\n");
}

void FileWriter::flush()
{
    if (isOpen()) state_->drain();
}

void FileWriter::close()
{
    if (!isOpen()) return;
    State& c = *state_;
    try {
        c.drain();
        if (c.scratch && ::ftruncate(c.fd, c.written) != 0) throw RunError(errorCodeOf(errno), c.name);
    } catch (...) {
        if (!c.replacement) ::close(c.fd);
        c.fd = -1;
        throw;
    }
    if (c.replacement) {
        // It waits under its temporary name for its commit, and keeps its
        // descriptor: that holds the lock that tells it is not left over.
        try {
            c.replacement->finish();
        } catch (const FileSystemError& error) {
            c.fd = -1;
            throw RunError(writeErrorCodeOf(error.error()), c.name);
        }
        c.fd = -1;
        c.complete = true;
        return;
    }
    const int fd = c.fd;
    c.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw RunError(errorCodeOf(errno), c.name);
    c.complete = true;
    state_.reset();
}

void FileWriter::commit()
{
    close();
    if (!state_) return;
    // A file whose writing failed never takes the place of the one of before.
    if (!state_->complete) throw RunError(ErrorCode::IllegalFunctionCall, state_->name);
    Replacement& replacement = *state_->replacement;
    try {
        replacement.commit();
    } catch (const FileSystemError& error) {
        throw RunError(errorForOpen(error.error(), replacement.target()), state_->name);
    }
    state_.reset();
}

namespace {

// The replacements of `writers`, closed and complete.
std::vector<Replacement*> replacementsOf(const std::vector<FileWriter*>& writers,
                                         const std::function<Replacement*(FileWriter*)>& of)
{
    std::vector<Replacement*> replacements;
    for (FileWriter* writer : writers)
        if (Replacement* replacement = of(writer)) replacements.push_back(replacement);
    return replacements;
}

}  // namespace

Replacement* FileWriter::closedReplacement()
{
    close();
    if (!state_) return nullptr;
    if (!state_->complete) throw RunError(ErrorCode::IllegalFunctionCall, state_->name);
    return state_->replacement.get();
}

[[noreturn]] void FileWriter::commitFailed(const std::vector<FileWriter*>& writers, const FileSystemError& error)
{
    for (FileWriter* writer : writers)
        if (writer->state_ && writer->state_->replacement->target().ends_with(error.path()))
            throw RunError(errorForOpen(error.error(), writer->state_->replacement->target()), writer->state_->name);
    throw RunError(errorCodeOf(error.error()), error.path());
}

void FileWriter::commitAll(const std::vector<FileWriter*>& writers)
{
    const auto replacements = replacementsOf(writers, [](FileWriter* writer) { return writer->closedReplacement(); });
    try {
        Replacement::commitAll(replacements);
    } catch (const FileSystemError& error) {
        commitFailed(writers, error);
    }
    for (FileWriter* writer : writers) writer->state_.reset();
}

bool FileWriter::commitJournaled(const std::vector<FileWriter*>& writers, const std::vector<std::string_view>& names,
                                 std::string_view journalName, const std::string& heading)
{
    std::vector<Replacement::Journaled> files;
    for (std::size_t i = 0; i < writers.size(); ++i)
        if (Replacement* replacement = writers[i]->closedReplacement())
            files.push_back({replacement, std::string(names[i]), writers[i]->size(), writers[i]->checksum()});
    bool closed = false;
    try {
        Replacement journal(outputPath(journalName));
        closed = Replacement::commitJournaled(journal, heading, files);
    } catch (const FileSystemError& error) {
        if (error.step() == FileSystemError::Step::kJournal || error.step() == FileSystemError::Step::kForeignLink)
            throw;
        commitFailed(writers, error);
    }
    for (FileWriter* writer : writers) writer->state_.reset();
    return closed;
}

std::uint64_t FileWriter::size() const { return state_ ? static_cast<std::uint64_t>(state_->written) : 0; }

std::string FileWriter::checksum() const { return state_ ? state_->sum.text() : Checksum().text(); }

void FileWriter::abandon() noexcept
{
    if (!state_) return;
    // A replacing writer's temporary file goes with its Replacement.
    if (state_->fd >= 0 && !state_->replacement) {
        try {
            state_->drain();
        } catch (...) {
        }
        if (state_->scratch) (void)::ftruncate(state_->fd, state_->written);
        ::close(state_->fd);
    }
    state_.reset();
}

}  // namespace lokator
