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

namespace msort_test {

// What the sorter must write, worked out the plain way: split at LF, drop a
// CR before it, sort with std::string's (unsigned) byte order.
inline std::string referenceOutput(std::string_view input)
{
    std::vector<std::string> lines;
    while (!input.empty()) {
        const std::size_t nl = input.find('\n');
        std::string line(input.substr(0, nl));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        input.remove_prefix(nl == std::string_view::npos ? input.size() : nl + 1);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// Place-like lines with few postal codes (long shared prefixes), duplicates,
// arbitrary bytes (NUL, lone CR, >= 0x80), prefixes of each other across
// eight-byte boundaries, a few lines longer than small budgets, mixed line
// ends, and no line end after the last line.
inline std::string generateInput(std::size_t count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    static const char* const kWords[] = {"Neu", "Alt",  "Ober",   "Bad",  "Sankt", "Berg",
                                         "Tal", "Dorf", "Hausen", "Heim", "Au",    "Stein"};
    std::vector<std::string> lines;
    lines.reserve(count);
    char field[64];
    while (lines.size() < count) {
        std::string line;
        const std::uint32_t kind = below(100);
        if (kind < 60) {
            std::snprintf(field, sizeof field, "%05u%9.4f%9.4f ", 1000 + below(300) * 7, 5.8 + below(92000) / 10000.0,
                          47.2 + below(78000) / 10000.0);
            line = field;
            line += kWords[below(12)];
            if (below(2) == 0) line += std::string(" ") + kWords[below(12)];
        } else if (kind < 72 && !lines.empty()) {
            line = lines[below(static_cast<std::uint32_t>(lines.size()))];
        } else if (kind < 85) {
            line.resize(below(20));
            for (char& c : line) {
                c = static_cast<char>(below(256));
                if (c == '\n') c = '\0';
            }
        } else if (kind < 99) {
            line = std::string(8 * (1 + below(3)) - 1 + below(3), 'p');
            line.resize(line.size() + below(3), static_cast<char>(below(2) == 0 ? '\0' : 'q'));
        } else {
            line = std::string(1500 + below(3000), static_cast<char>('a' + below(3)));
        }
        lines.push_back(std::move(line));
    }
    std::string input;
    for (const std::string& line : lines) input += line + (below(2) == 0 ? "\r\n" : "\n");
    input.erase(input.size() - (input.ends_with("\r\n") ? 2 : 1));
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

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "msort-test.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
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
