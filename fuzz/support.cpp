#include "support.h"

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>

#include "sorter.h"
#include "support/files.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

std::FILE* nowhere()
{
    static std::FILE* devNull = std::fopen("/dev/null", "w");
    if (devNull == nullptr) fail("cannot open /dev/null");
    return devNull;
}

// Taken from the command text only when it is one of the sorts the builder runs.
bool isBuilderSort(std::string_view command, std::string& in, std::string& out)
{
    static const std::pair<const char*, const char*> kSorts[] = {
        {"LOKATOR.BND", "LOKATOR.TMP"},
        {"LOKATOR.STD", "LOKATOR.STT"},
        {"LOKATOR.PLZ", "LOKATOR.TMP"},
    };
    for (const auto& [from, to] : kSorts) {
        if (command == "msort <" + std::string(from) + " >" + to) {
            in = from;
            out = to;
            return true;
        }
    }
    return false;
}

}  // namespace

void fail(const std::string& why)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
    std::abort();
}

void freshWorkingFolder()
{
    static const test_support::TempDir folder("lokator-fuzz");
    static const bool entered = ::chdir(folder.path().c_str()) == 0;
    if (!entered) fail("chdir failed");
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
}

void writeFile(const std::string& name, std::string_view bytes)
{
    try {
        test_support::writeFile(name, bytes);
    } catch (const std::exception&) {
        fail("cannot write " + name);
    }
}

std::string readFile(const std::string& name) { return test_support::readFile(name); }

bool fileThere(const std::string& name) { return fs::exists(name); }

std::vector<std::string_view> parts(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> result;
    while (result.size() + 1 < count) {
        const auto nul = rest.find('\0');
        if (nul == std::string_view::npos) break;
        result.push_back(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    result.push_back(rest);
    result.resize(count);
    return result;
}

std::size_t openDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

std::vector<std::string> textLines(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const char end = bytes.find('\n') == std::string_view::npos ? '\r' : '\n';
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto stop = bytes.find(end, pos);
        if (stop == std::string_view::npos) {
            lines.emplace_back(bytes.substr(pos));
            break;
        }
        std::string line(bytes.substr(pos, stop - pos));
        pos = stop + 1;
        if (end == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
        if (end == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> ownLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto end = bytes.find("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(pos));
            break;
        }
        lines.emplace_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

int InProcessSorter::run(std::string_view commandText)
{
    std::string in, out;
    if (!isBuilderSort(commandText, in, out)) fail("unexpected command text: " + std::string(commandText));
    ++runs;
    const int inFd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFd < 0) return 1;  // as the interpreter fails on a missing redirection
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outFd < 0) {
        ::close(inFd);
        return 1;
    }
    msort::Options options;
    options.budgetBytes = 4096;  // small enough that larger inputs are merged from runs
    options.tempDir = ".";
    int status = 0;
    try {
        options.lineEnds = msort::parseLineEnds(std::getenv(msort::kLineEndVariable));
    } catch (const msort::Error&) {
        return 2;
    }
    try {
        msort::sortStream(inFd, outFd, options);
    } catch (const msort::Error&) {
        status = 2;
    }
    ::close(inFd);
    ::close(outFd);
    return status;
}

Platform::Platform() : console(nowhere(), nowhere(), false) {}

}  // namespace fuzz
