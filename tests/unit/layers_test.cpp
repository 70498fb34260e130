// The layers of src/ run one way: a file includes headers of its own folder
// and of the folders below it only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {"platform"}},
    {"textio", {"textio", "platform"}},
    {"builder", {"builder", "textio", "platform"}},
    {"lookup", {"lookup", "textio", "platform"}},
    {"map", {"map", "textio", "platform"}},
    {"app", {"app", "builder", "lookup", "map", "textio", "platform"}},
};

// Empty when the include is allowed, else why not.
std::string layerViolation(const std::string& folder, const std::string& included)
{
    const auto slash = included.find('/');
    if (slash == std::string::npos) return {};  // a header of the same folder, or a system one
    const std::string target = included.substr(0, slash);
    const auto allowed = kMayInclude.find(folder);
    if (allowed == kMayInclude.end()) return "unknown layer " + folder;
    if (kMayInclude.count(target) == 0) return {};
    if (allowed->second.count(target) == 0) return folder + " may not include " + included;
    return {};
}

// The header of an #include "..." line, else empty.
std::string quotedInclude(const std::string& line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    const auto open = line.find('"', at + 7);
    const auto close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

TEST(Layers, TheRuleRejectsIncludesThatRunUpwards)
{
    struct Case {
        std::string folder, included;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"platform", "textio/run_error.h", false}, {"textio", "platform/files.h", true},
        {"builder", "app/run_options.h", false},   {"lookup", "app/run_options.h", false},
        {"builder", "map/map_frame.h", false},     {"lookup", "map/map_frame.h", false},
        {"map", "lookup/lookup.h", false},         {"lookup", "builder/place_line.h", false},
        {"app", "map/map_frame.h", true},          {"map", "textio/reading.h", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerViolation(c.folder, c.included).empty(), c.allowed) << c.folder << " -> " << c.included;
}

TEST(Layers, EverySourceFileKeepsToItsLayer)
{
    const std::filesystem::path src = LOKATOR_SOURCE_DIR "/src";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string folder = entry.path().parent_path().lexically_relative(src).begin()->string();
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const std::string included = quotedInclude(line);
            if (included.empty()) continue;
            const std::string why = layerViolation(folder, included);
            EXPECT_TRUE(why.empty()) << entry.path().lexically_relative(src).string() << ": " << why;
        }
    }
    EXPECT_GT(files, 0u) << "no sources found under " << src;
}

}  // namespace
