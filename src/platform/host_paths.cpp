#include "platform/host_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/host_system.h"

namespace lokator {
namespace {

bool exists(const std::string& path) { return host::pathStatus(path, false).exists; }

// The entry of `dir` that matches `name` without regard to case; the
// smallest such name when there are several, so that the choice is stable.
std::string findIgnoringCase(const std::string& dir, std::string_view name)
{
    std::string best;
    for (const std::string& candidate : host::folderEntries(dir))
        if (sameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    return best;
}

std::string parentOf(const std::string& path)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), host::isSeparator);
    const auto slash = last == path.rend() ? std::string::npos : static_cast<std::size_t>(path.rend() - last - 1);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Looks a name up (a link itself, or what it leads to); false when nothing
// is there. A name that is not valid or whose folder is missing ends the run.
bool lookUp(const FileName& name, bool followLinks, std::string& path, host::PathStatus& st)
{
    name.check();
    path = name.inputPath();
    st = host::pathStatus(path, followLinks);
    if (st.exists) return true;
    const ErrorCode code = errorForOpen(errno, path);
    if (code == ErrorCode::FileNotFound) return false;
    throw RunError(code, name.shown());
}

// An empty name or one holding a NUL byte is no file name: ends the run.
void checkName(std::string_view cp437Name, const std::string& place)
{
    if (cp437Name.empty() || cp437Name.find('\0') != std::string_view::npos)
        throw RunError(ErrorCode::BadFileName, place);
}

}  // namespace

FileName FileName::asGiven(std::string hostPath, std::string shown)
{
    FileName name(std::move(shown));
    name.host_ = std::move(hostPath);
    name.given_ = true;
    return name;
}

std::string FileName::inputPath() const { return given_ ? host_ : hostPath(shown_); }
std::string FileName::outputPath() const { return given_ ? host_ : lokator::outputPath(shown_); }

ErrorCode errorForOpen(int err, const std::string& path)
{
    if (err == ENOENT && !exists(parentOf(path))) return ErrorCode::PathNotFound;
    return errorCodeOf(err);
}

int openFile(const std::string& place, const std::string& path, int flags)
{
    const int fd = host::openPath(path, flags);
    if (fd < 0) throw RunError(errorForOpen(errno, path), place);
    return fd;
}

void FileName::check() const
{
    checkName(shown_, shown_);
    if (given_) checkName(host_, shown_);
}

std::string hostPath(std::string_view cp437Name)
{
    const std::string wanted = cp437ToUtf8(cp437Name);
    if (exists(wanted)) return wanted;

    std::string resolved;
    std::size_t pos = 0;
    if (!wanted.empty() && wanted[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= wanted.size()) {
        auto slash = wanted.find('/', pos);
        if (slash == std::string::npos) slash = wanted.size();
        const std::string component = wanted.substr(pos, slash - pos);
        const bool last = slash == wanted.size();
        const std::string dir = resolved.empty() ? "." : resolved;
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        std::string next = component;
        if (!component.empty() && component != "." && component != ".." && !exists(resolved + component)) {
            const std::string match = findIgnoringCase(dir, component);
            if (!match.empty()) next = match;
        }
        resolved += next;
        if (last) break;
        pos = slash + 1;
    }
    return resolved;
}

std::string outputPath(std::string_view cp437Name)
{
    const auto slash = cp437Name.rfind('/');
    if (slash == std::string_view::npos) return cp437ToUtf8(cp437Name);
    const std::string dir = hostPath(cp437Name.substr(0, slash == 0 ? 1 : slash));
    return (dir == "/" ? dir : dir + "/") + cp437ToUtf8(cp437Name.substr(slash + 1));
}

bool fileHasContent(const FileName& name)
{
    std::string path;
    host::PathStatus st;
    if (!lookUp(name, true, path, st)) return false;
    if (!st.regular || st.size == 0) return false;
    if (st.size != kByteOrderMark.size()) return true;
    // An editor's empty UTF-8 file: nothing to read once the mark is skipped.
    char head[3];
    const int fd = host::openPath(path, O_RDONLY);
    if (fd < 0) return true;  // the open for reading reports it
    const std::int64_t got = host::readAt(fd, head, sizeof head, 0);
    ::close(fd);
    return got != static_cast<std::int64_t>(sizeof head) || std::string_view(head, sizeof head) != kByteOrderMark;
}

bool fileExists(const FileName& name)
{
    std::string path;
    host::PathStatus st;
    return lookUp(name, false, path, st);
}

bool renameFile(std::string_view fromCp437, std::string_view toCp437)
{
    const std::string place(fromCp437);
    checkName(fromCp437, place);
    checkName(toCp437, std::string(toCp437));
    const std::string from = hostPath(fromCp437);
    if (host::renamePath(from, outputPath(toCp437))) return true;
    const ErrorCode code = errorForOpen(errno, from);
    if (code == ErrorCode::FileNotFound && !exists(from)) return false;
    throw RunError(code, place);
}

bool linkFile(std::string_view fromCp437, std::string_view toCp437)
{
    checkName(fromCp437, std::string(fromCp437));
    checkName(toCp437, std::string(toCp437));
    const std::string from = hostPath(fromCp437), to = outputPath(toCp437);
    host::removePath(to);
    return host::linkPath(from, to);
}

bool removeFile(std::string_view cp437Name)
{
    const std::string place(cp437Name);
    checkName(cp437Name, place);
    const std::string path = outputPath(cp437Name);
    if (host::removePath(path)) return true;
    const ErrorCode code = errorForOpen(errno, path);
    if (code == ErrorCode::FileNotFound) return false;
    throw RunError(code, place);
}

std::optional<std::uint64_t> regularFileSize(const std::string& hostPath)
{
    const host::PathStatus st = host::pathStatus(hostPath, true);
    if (!st.regular) return std::nullopt;
    return st.size;
}

bool existsAsGiven(const std::string& hostPath) { return !hostPath.empty() && exists(hostPath); }

std::string workingFolder()
{
    const std::string here = host::currentFolder();
    return here.empty() ? "." : here;
}

}  // namespace lokator
