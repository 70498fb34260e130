#include "output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace liste {
namespace {

std::string temporaryPattern(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// mkstemp makes the file private; the list is an ordinary file.
mode_t sharedMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

ListOutput::ListOutput(const std::optional<std::string>& path) : path_(path)
{
    if (!path_) {
        file_ = stdout;
        return;
    }
    temporary_ = temporaryPattern(*path_);
    const int fd = ::mkstemp(temporary_.data());
    if (fd < 0) {
        temporary_.clear();
        fail(errno);
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
}

ListOutput::~ListOutput()
{
    if (path_ && file_) std::fclose(file_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ListOutput::fail(int error)
{
    const std::string where = path_ ? *path_ + " kann nicht geschrieben werden: "
                                    : std::string("Die Standardausgabe kann nicht geschrieben werden: ");
    throw FileError(where + systemErrorText(error));
}

void ListOutput::write(std::string_view line)
{
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) fail(errno);
}

void ListOutput::commit()
{
    if (!path_) {
        if (std::fflush(file_) != 0) fail(errno);
        return;
    }
    // On disk before the rename, so that a crash leaves the old list or the whole new one.
    if (std::fflush(file_) != 0 || ::fchmod(::fileno(file_), sharedMode()) != 0 || ::fsync(::fileno(file_)) != 0)
        fail(errno);
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) fail(errno);
    if (::rename(temporary_.c_str(), path_->c_str()) != 0) fail(errno);
    temporary_.clear();
}

}  // namespace liste
