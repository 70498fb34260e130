#pragma once
// Shared by the sorter's tests: a reference result, generated input and a
// scratch folder.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_system.h"
#include "sorter.h"

namespace msort_test {

// The lines of `input`, worked out the plain way, byte by byte: the first
// line end (CR or LF) says which byte ends a line; a LF right after an ending
// CR, or a CR right before an ending LF, belongs to the line end.
inline std::vector<std::string> splitLines(std::string_view input)
{
    const std::size_t first = input.find_first_of("\r\n");
    const bool crEnds = first != std::string_view::npos && input[first] == '\r';
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (crEnds && c == '\r') {
            if (i + 1 < input.size() && input[i + 1] == '\n') ++i;
        } else if (!crEnds && c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
        } else {
            line += c;
            continue;
        }
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// What the sorter must write: the lines sorted with std::string's (unsigned)
// byte order, each ended with CR LF.
inline std::string referenceOutput(std::string_view input)
{
    std::vector<std::string> lines = splitLines(input);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// How generated input ends its lines. CrLf is what lokator writes: lines may
// hold lone LF bytes, and a few end at a bare CR. Lf input mixes LF and CR LF
// line ends, and its lines may hold lone CR bytes.
enum class Ends { CrLf, Lf };

// `count` lines: place-like lines with few postal codes (long shared
// prefixes), duplicates, arbitrary bytes (NUL, >= 0x80, the line end byte of
// the other kind), prefixes of each other across eight-byte boundaries, a few
// lines longer than small budgets, and no line end after the last line.
inline std::string generateInput(std::size_t count, std::uint32_t seed, Ends ends = Ends::CrLf)
{
    std::mt19937 rng(seed);
    const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    static const char* const kWords[] = {"Neu", "Alt",  "Ober",   "Bad",  "Sankt", "Berg",
                                         "Tal", "Dorf", "Hausen", "Heim", "Au",    "Stein"};
    // The byte that ends lines cannot be inside one; the other may be, except
    // for a CR at the end of a line that ends at LF.
    const char lineEnd = ends == Ends::CrLf ? '\r' : '\n';
    const char inner = ends == Ends::CrLf ? '\n' : '\r';
    std::vector<std::string> lines;
    lines.reserve(count);
    char field[64];
    while (lines.size() < count) {
        std::string line;
        const std::uint32_t kind = below(100);
        if (kind < 60 || lines.empty()) {
            std::snprintf(field, sizeof field, "%05u%9.4f%9.4f ", 1000 + below(300) * 7, 5.8 + below(92000) / 10000.0,
                          47.2 + below(78000) / 10000.0);
            line = field;
            line += kWords[below(12)];
            if (below(2) == 0) line += std::string(" ") + kWords[below(12)];
            // The first line decides the line ends: nothing else in it.
            if (below(20) == 0 && !lines.empty()) line.insert(below(static_cast<std::uint32_t>(line.size())), 1, inner);
        } else if (kind < 72) {
            line = lines[below(static_cast<std::uint32_t>(lines.size()))];
        } else if (kind < 85) {
            line.resize(below(20));
            for (char& c : line) {
                c = static_cast<char>(below(256));
                if (c == lineEnd) c = '\0';
            }
            if (ends == Ends::Lf && !line.empty() && line.back() == '\r') line.back() = '\0';
        } else if (kind < 99) {
            line = std::string(8 * (1 + below(3)) - 1 + below(3), 'p');
            line.resize(line.size() + below(3), static_cast<char>(below(2) == 0 ? '\0' : 'q'));
        } else {
            line = std::string(1500 + below(3000), static_cast<char>('a' + below(3)));
        }
        lines.push_back(std::move(line));
    }
    std::string input;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        input += lines[i];
        if (ends == Ends::Lf) {
            input += i > 0 && below(2) == 0 ? "\r\n" : "\n";
        } else {
            // A bare CR is a line end too, unless a LF follows it.
            const bool lfNext = i + 1 < lines.size() && lines[i + 1].starts_with('\n');
            input += !lfNext && below(8) == 0 ? "\r" : "\r\n";
        }
    }
    // An empty last line needs its line end to be a line.
    if (!lines.back().empty()) input.erase(input.size() - (input.ends_with("\r\n") ? 2 : 1));
    return input;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, std::string_view data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// What a sort through sortStream gave.
struct Sorted {
    std::string output;
    msort::Stats stats;
};

// A descriptor of the file as bytes, on every host (the platform's open,
// binary on Windows); -1 when it cannot be opened.
inline int openBytes(const std::filesystem::path& path, int flags)
{
    return lokator::host::openPath(path.string(), flags);
}

class TempDir {
public:
    TempDir()
    {
        std::random_device device;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() / ("msort-test." + std::to_string(device()));
            if (std::filesystem::create_directory(candidate)) path_ = candidate;
        }
        if (path_.empty()) throw std::runtime_error("no folder for the test");
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace msort_test
