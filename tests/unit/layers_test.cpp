// The layers of src/ run one way: a file includes headers of its own folder
// and of the layers its library links only, as CMake links them (the link
// guard fails the build on a call the other way). No layer uses a tool, and
// no tool another tool but lokator-karte, which is made of the others; what
// the tools share, tools/common, is theirs alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A folder of src/ by its layer's name ("platform"), a tool's as it is
// ("tools/seite").
std::string layerName(const std::string& folder) { return folder.starts_with("src/") ? folder.substr(4) : folder; }

// What each folder may include: its own headers and those of every layer its
// library links, directly or through another, as CMake links them.
std::map<std::string, std::set<std::string>> mayIncludeAsLinked()
{
    std::map<std::string, std::string> folderOf;              // library -> layer
    std::map<std::string, std::vector<std::string>> linksOf;  // layer -> libraries
    std::ifstream in(LOKATOR_LINK_GRAPH);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string folder, library;
        if (!(words >> folder >> library)) continue;
        folderOf[library] = layerName(folder);
        auto& links = linksOf[layerName(folder)];
        for (std::string link; words >> link;) links.push_back(link);
    }
    std::map<std::string, std::set<std::string>> may;
    for (const auto& [layer, direct] : linksOf) {
        std::set<std::string>& reached = may[layer];
        reached.insert(layer);
        std::vector<std::string> open = direct;
        while (!open.empty()) {
            const auto found = folderOf.find(open.back());
            open.pop_back();
            if (found == folderOf.end() || !reached.insert(found->second).second) continue;
            const auto& further = linksOf[found->second];
            open.insert(open.end(), further.begin(), further.end());
        }
    }
    return may;
}

const std::map<std::string, std::set<std::string>> kMayInclude = mayIncludeAsLinked();

// Empty when the include is allowed, else why not. `ownHeaders` are the
// headers of the includer's folder as it names them: without a folder, or
// (in a tool) by its part's folder ("places/places.h").
std::string layerViolation(const std::string& folder, const std::string& included,
                           const std::set<std::string>& ownHeaders = {})
{
    const auto allowed = kMayInclude.find(folder);
    if (allowed == kMayInclude.end()) return "unknown layer " + folder;
    if (included.find("..") != std::string::npos) return folder + " may not reach out by " + included;
    if (ownHeaders.count(included) != 0) return {};
    const auto slash = included.find('/');
    if (slash == std::string::npos) {
        if (ownHeaders.empty()) return {};
        return folder + " has no " + included + " of its own";
    }
    const std::string first = included.substr(0, slash);
    if (first == "tools") return folder + " may not include " + included;
    // A tool's headers are named by its folder ("common/csv_cell.h"), a
    // layer's by the layer ("map/bitmap.h").
    const std::string target = kMayInclude.count("tools/" + first) != 0 ? "tools/" + first : first;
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

TEST(Layers, TheLinksAreReadFromCMake)
{
    ASSERT_FALSE(kMayInclude.empty()) << "no link graph at " << LOKATOR_LINK_GRAPH;
    EXPECT_EQ(kMayInclude.at("platform"), std::set<std::string>{"platform"});
    EXPECT_EQ(kMayInclude.at("tools/msort"), std::set<std::string>{"tools/msort"});
}

TEST(Layers, TheRuleRejectsIncludesThatRunUpwards)
{
    struct Case {
        std::string folder, included;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"platform", "textio/run_error.h", false},
        {"textio", "platform/files.h", true},
        {"builder", "app/run_options.h", false},
        {"lookup", "app/run_options.h", false},
        {"builder", "map/map_frame.h", false},
        {"lookup", "map/map_frame.h", true},
        {"map", "lookup/lookup.h", false},
        {"lookup", "builder/place_line.h", false},
        {"app", "map/map_frame.h", true},
        {"map", "textio/reading.h", true},
        {"tools/seite", "map/bitmap.h", true},
        {"tools/seite", "platform/utf8.h", true},
        {"tools/msort", "platform/utf8.h", false},
        {"tools/liste", "platform/utf8.h", true},
        {"tools/liste", "lookup/postal_table.h", true},
        {"tools/liste", "app/run_options.h", false},
        {"tools/liste", "builder/place_line.h", false},
        {"tools/seite", "../msort/sorter.h", false},
        {"platform", "../../tools/seite/page.h", false},
        {"map", "tools/seite/page.h", false},
        {"tools/liste", "common/csv_cell.h", true},
        {"tools/seite", "common/csv_cell.h", true},
        {"tools/msort", "common/csv_cell.h", false},
        {"lookup", "common/csv_cell.h", false},
        {"app", "common/csv_cell.h", false},
        {"tools/common", "platform/run_error.h", true},
        {"tools/common", "liste/read/table.h", false},
        {"tools/liste", "seite/places/places.h", false},
        {"tools/karte", "liste/liste.h", true},
        {"tools/karte", "seite/site.h", true},
        {"tools/karte", "app/run.h", true},
        {"tools/seite", "karte/karte.h", false},
        {"app", "karte/karte.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerViolation(c.folder, c.included).empty(), c.allowed) << c.folder << " -> " << c.included;
}

// A header named without a folder must be one of the includer's folder; a
// layer reaches a tool's header only that way.
TEST(Layers, AHeaderWithoutFolderIsOneOfTheIncludersOwn)
{
    const std::set<std::string> own = {"sorter.h", "io.h"};
    EXPECT_TRUE(layerViolation("tools/msort", "sorter.h", own).empty());
    EXPECT_FALSE(layerViolation("platform", "image_map.h", {"console.h"}).empty());
    // A part of a tool names its neighbours by their part's folder.
    const std::set<std::string> parts = {"site.h", "places/places.h"};
    EXPECT_TRUE(layerViolation("tools/seite", "places/places.h", parts).empty());
    EXPECT_FALSE(layerViolation("tools/seite", "places.h", parts).empty());
}

// The folders whose files are checked, each under its layer's name.
std::vector<std::pair<std::string, std::filesystem::path>> checkedFolders()
{
    const std::filesystem::path root = LOKATOR_SOURCE_DIR;
    std::vector<std::pair<std::string, std::filesystem::path>> folders;
    for (const auto& [name, allowed] : kMayInclude)
        folders.emplace_back(name, name.starts_with("tools/") ? root / name : root / "src" / name);
    return folders;
}

// The sources of a folder and of its parts' folders.
std::vector<std::filesystem::path> sourcesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    return files;
}

TEST(Layers, EverySourceFileKeepsToItsLayer)
{
    const std::filesystem::path root = LOKATOR_SOURCE_DIR;
    std::size_t files = 0;
    for (const auto& [name, folder] : checkedFolders()) {
        std::set<std::string> own;
        for (const auto& file : sourcesIn(folder)) own.insert(file.lexically_relative(folder).generic_string());
        for (const auto& file : sourcesIn(folder)) {
            ++files;
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                const std::string included = quotedInclude(line);
                if (included.empty()) continue;
                const std::string why = layerViolation(name, included, own);
                EXPECT_TRUE(why.empty()) << file.lexically_relative(root).string() << ": " << why;
            }
        }
    }
    EXPECT_GT(files, 0u) << "no sources found under " << root;
    // A folder that the table does not know would go unchecked.
    for (const auto& [parent, prefix] : {std::pair{root / "src", ""}, std::pair{root / "tools", "tools/"}}) {
        for (const auto& entry : std::filesystem::directory_iterator(parent)) {
            if (!entry.is_directory()) continue;
            EXPECT_EQ(kMayInclude.count(prefix + entry.path().filename().string()), 1u) << entry.path();
        }
    }
}

// The words of a CMake file, its parentheses taken for blanks; none when
// there is no such file.
std::set<std::string> cmakeWords(const std::filesystem::path& file)
{
    std::set<std::string> words;
    std::ifstream in(file);
    for (std::string word; in >> word;) {
        for (char& c : word)
            if (c == '(' || c == ')') c = ' ';
        std::istringstream parts(word);
        for (std::string part; parts >> part;) words.insert(part);
    }
    return words;
}

// The sources are listed by name in their folder's CMakeLists.txt: a file
// that is not would be left out of the build without a word.
TEST(Layers, EverySourceFileIsListedInItsFoldersCMakeFile)
{
    const std::filesystem::path root = LOKATOR_SOURCE_DIR;
    for (const auto& [name, folder] : checkedFolders()) {
        ASSERT_TRUE(std::filesystem::exists(folder / "CMakeLists.txt")) << "no CMakeLists.txt in " << folder;
        const std::set<std::string> listed = cmakeWords(folder / "CMakeLists.txt");
        for (const auto& file : sourcesIn(folder))
            if (file.extension() == ".cpp") {
                EXPECT_EQ(listed.count(file.lexically_relative(folder).generic_string()), 1u)
                    << file.lexically_relative(root).string();
            }
    }
}

// The tests too: a test file that no CMake file names would never run, and
// nothing would say so. Each kind of test is listed in tests/CMakeLists.txt
// by its folder and name, or in its folder's own CMake file by name.
TEST(Layers, EveryTestFileIsListedInACMakeFile)
{
    const std::filesystem::path tests = std::filesystem::path(LOKATOR_SOURCE_DIR) / "tests";
    const std::set<std::string> top = cmakeWords(tests / "CMakeLists.txt");
    for (const auto& entry : std::filesystem::directory_iterator(tests)) {
        if (!entry.is_directory()) continue;
        const std::string kind = entry.path().filename().string();
        const std::set<std::string> own = cmakeWords(entry.path() / "CMakeLists.txt");
        for (const auto& file : sourcesIn(entry.path())) {
            if (file.extension() != ".cpp") continue;
            const std::string name = file.filename().string();
            EXPECT_TRUE(top.count(kind + "/" + name) == 1 || own.count(name) == 1) << "tests/" << kind << "/" << name;
        }
    }
}

}  // namespace
