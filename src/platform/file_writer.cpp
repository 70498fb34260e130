#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/interruption.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

// A temporary file is "." + the name it replaces + this + six characters.
constexpr std::string_view kTemporaryMark = ".neu-";

// What a path leads to: links followed as far as they go, also to a file
// that is not there yet.
std::string linkTarget(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0) return path;
        link.resize(static_cast<std::size_t>(n));
        const auto slash = path.rfind('/');
        if (link.front() != '/' && slash != std::string::npos) link = path.substr(0, slash + 1) + link;
        path = std::move(link);
    }
    return path;  // a loop of links, which the open reports
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporary file of a replacing writer, beside its target.
struct PendingReplacement {
    std::string temporary, target;
    std::unique_ptr<RemovalOnInterruption> removal;
};

// Creates the temporary file for `target`, registered for removal should a
// signal end the run, with the mode the file of before had. -1 with the
// error in `err` when the folder takes no new file.
int createTemporary(const std::string& target, mode_t mode, PendingReplacement& pending, int& err)
{
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = folder + "." + base + std::string(kTemporaryMark) + "XXXXXX";
    InterruptionsHeld held;  // no temporary file without its removal
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    try {
        pending.removal = std::make_unique<RemovalOnInterruption>(name);
    } catch (...) {
        ::close(fd);
        ::unlink(name.c_str());
        throw;
    }
    (void)::fchmod(fd, mode);
    pending.temporary = std::move(name);
    pending.target = target;
    return fd;
}

}  // namespace

struct FileWriter::State {
    int fd = -1;
    std::string name;                                 // as the program named it, for error places
    std::vector<char> buffer;                         // write-behind
    std::size_t end = 0;                              // bytes pending
    bool scratch = false;                             // cut to `written` at the close
    off_t written = 0;                                // bytes written so far
    std::unique_ptr<PendingReplacement> replacement;  // replacing writers only
    bool complete = false;                            // closed without an error

    void drain()
    {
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
};

FileWriter::FileWriter(const FileName& name, OutputKind kind)
{
    name.check();
    const std::string& place = name.shown();
    const std::string path = name.outputPath();
    auto state = std::make_unique<State>();
    state->name = place;
    if (kind == OutputKind::kReplacing) {
        const std::string target = linkTarget(path);
        struct stat st;
        const bool there = ::stat(target.c_str(), &st) == 0;
        if (!there || S_ISREG(st.st_mode)) {
            // A file of before that the run could not write in place ends
            // the run here, with the error of that open.
            if (there) ::close(openFile(place, target, O_WRONLY));
            auto pending = std::make_unique<PendingReplacement>();
            int err = 0;
            state->fd = createTemporary(target, there ? st.st_mode & 07777 : newFileMode(), *pending, err);
            if (state->fd >= 0) {
                state->replacement = std::move(pending);
            } else if (!there) {
                throw RunError(errorForOpen(err, path), place);
            }
            // A folder that takes no new file gets the file written in place.
        }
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
    State& c = state();
    while (!text.empty()) {
        if (c.end == c.buffer.size()) c.drain();
        const std::size_t n = std::min(text.size(), c.buffer.size() - c.end);
        std::memcpy(c.buffer.data() + c.end, text.data(), n);
        c.end += n;
        text.remove_prefix(n);
    }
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
        ::close(c.fd);
        c.fd = -1;
        throw;
    }
    const int fd = c.fd;
    c.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) throw RunError(errorCodeOf(errno), c.name);
    c.complete = true;
    // A replacing writer waits under its temporary name for its commit.
    if (!c.replacement) state_.reset();
}

void FileWriter::commit()
{
    close();
    if (!state_) return;
    // A file whose writing failed never takes the place of the one of before.
    if (!state_->complete) throw RunError(ErrorCode::IllegalFunctionCall, state_->name);
    PendingReplacement& pending = *state_->replacement;
    if (std::rename(pending.temporary.c_str(), pending.target.c_str()) != 0)
        throw RunError(errorForOpen(errno, pending.target), state_->name);
    state_.reset();
}

void FileWriter::abandon() noexcept
{
    if (!state_) return;
    if (state_->fd >= 0) {
        if (!state_->replacement) {
            try {
                state_->drain();
            } catch (...) {
            }
        }
        if (state_->scratch) (void)::ftruncate(state_->fd, state_->written);
        ::close(state_->fd);
    }
    if (state_->replacement) ::unlink(state_->replacement->temporary.c_str());
    state_.reset();
}

void removeLeftTemporaries(const std::vector<std::string_view>& names)
{
    DIR* folder = ::opendir(".");
    if (folder == nullptr) return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view found = entry->d_name;
        for (const std::string_view name : names) {
            const std::size_t stem = 1 + name.size() + kTemporaryMark.size();
            if (found.size() == stem + 6 && found.front() == '.' && found.substr(1, name.size()) == name &&
                found.substr(1 + name.size(), kTemporaryMark.size()) == kTemporaryMark)
                left.emplace_back(found);
        }
    }
    ::closedir(folder);
    for (const auto& name : left) ::unlink(name.c_str());
}

}  // namespace lokator
