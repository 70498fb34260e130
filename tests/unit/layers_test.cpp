// The layers of src/ run one way: a file includes headers of its own folder
// and of the layers its library links only, as CMake links them (the link
// guard fails the build on a call the other way). No layer uses a tool, and
// no tool another tool but lokator-karte, which is made of the others; what
// the tools share, tools/common, is theirs alone.
#include <gtest/gtest.h>

#include <algorithm>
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

// What each folder's library links directly of this project's libraries,
// by their folders' names, as CMake links them.
std::map<std::string, std::set<std::string>> directLinks()
{
    std::map<std::string, std::string> folderOf;
    std::map<std::string, std::vector<std::string>> linksOf;
    std::ifstream in(LOKATOR_LINK_GRAPH);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string folder, library;
        if (!(words >> folder >> library)) continue;
        folderOf[library] = layerName(folder);
        auto& links = linksOf[layerName(folder)];
        for (std::string link; words >> link;) links.push_back(link);
    }
    std::map<std::string, std::set<std::string>> direct;
    for (const auto& [layer, links] : linksOf) {
        direct[layer];
        for (const std::string& link : links)
            if (const auto found = folderOf.find(link); found != folderOf.end()) direct[layer].insert(found->second);
    }
    return direct;
}

// What each folder may include: its own headers and those of every layer its
// library links, directly or through another, as CMake links them.
std::map<std::string, std::set<std::string>> mayIncludeAsLinked()
{
    const auto direct = directLinks();
    std::map<std::string, std::set<std::string>> may;
    for (const auto& [layer, links] : direct) {
        std::set<std::string>& reached = may[layer];
        reached.insert(layer);
        std::vector<std::string> open(links.begin(), links.end());
        while (!open.empty()) {
            const std::string next = open.back();
            open.pop_back();
            if (!reached.insert(next).second) continue;
            if (const auto further = direct.find(next); further != direct.end())
                open.insert(open.end(), further->second.begin(), further->second.end());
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
    const std::set<std::string> own = {"sorter.h", "descriptors.h"};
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

// Which files of a folder include which of its others, by module: a
// header and its source are one ("read/table"), named from the folder.
using ModuleGraph = std::map<std::string, std::set<std::string>>;

std::string moduleOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// The part of a tool a module belongs to ("read"); "" for the tool's own
// files at its top (main.cpp, the options, the runs).
std::string partOf(const std::string& module)
{
    const auto slash = module.find('/');
    return slash == std::string::npos ? std::string() : module.substr(0, slash);
}

// A way round from a module back to itself ("a -> b -> a"), else empty.
std::string cycleIn(const ModuleGraph& graph)
{
    std::map<std::string, int> state;  // 1 on the way, 2 done
    std::vector<std::string> path;
    std::string found;
    const auto visit = [&](const auto& self, const std::string& module) -> void {
        state[module] = 1;
        path.push_back(module);
        const auto edges = graph.find(module);
        if (edges != graph.end()) {
            for (const std::string& next : edges->second) {
                if (!found.empty()) break;
                if (state[next] == 1) {
                    for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
                        found += *at + " -> ";
                    found += next;
                } else if (state[next] == 0) {
                    self(self, next);
                }
            }
        }
        path.pop_back();
        state[module] = 2;
    };
    for (const auto& [module, edges] : graph)
        if (found.empty() && state[module] == 0) visit(visit, module);
    return found;
}

// Empty when the files of a folder include one another one way only, else
// why not: no module includes one that includes it back, the parts of a
// tool include one another one way, and none its top.
std::string upwardIncludes(const ModuleGraph& modules)
{
    if (const std::string cycle = cycleIn(modules); !cycle.empty()) return "a way round: " + cycle;
    ModuleGraph parts;
    for (const auto& [module, included] : modules) {
        for (const std::string& other : included) {
            const std::string from = partOf(module), to = partOf(other);
            if (from == to) continue;
            if (to.empty()) return module + " of part " + from + " includes the top's " + other;
            parts[from].insert(to);
        }
    }
    if (const std::string cycle = cycleIn(parts); !cycle.empty()) return "parts the wrong way: " + cycle;
    return {};
}

TEST(Layers, TheRuleFindsIncludesUpInsideAFolder)
{
    struct Case {
        ModuleGraph modules;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {{{"lookup", {"image_maps", "coordinate_lists"}}, {"image_maps", {"coordinate_lists"}}}, true},
        {{{"lookup", {"image_maps"}}, {"image_maps", {"lookup"}}}, false},
        {{{"io", {"sorter"}}, {"sorter", {"merge"}}, {"merge", {"io"}}}, false},
        {{{"liste", {"read/table", "write/output"}}, {"write/output", {"read/errors"}}}, true},
        {{{"write/groups", {"liste"}}}, false},
        {{{"read/rows", {"check/fields"}}, {"check/columns", {"read/table"}}}, false},
    };
    for (const Case& c : cases) {
        const std::string why = upwardIncludes(c.modules);
        EXPECT_EQ(why.empty(), c.allowed) << why;
    }
}

// The layers inside each folder, as the rule above takes them.
TEST(Layers, NoFileIncludesUpwardsInsideItsFolder)
{
    for (const auto& [name, folder] : checkedFolders()) {
        std::set<std::string> own;
        for (const auto& file : sourcesIn(folder)) own.insert(file.lexically_relative(folder).generic_string());
        // A layer names its own headers by the layer ("lookup/lookup.h").
        const std::string prefix = name.starts_with("tools/") ? std::string() : name + "/";
        ModuleGraph modules;
        for (const auto& file : sourcesIn(folder)) {
            const std::string module = moduleOf(file.lexically_relative(folder).generic_string());
            modules[module];
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);) {
                std::string included = quotedInclude(line);
                if (!prefix.empty() && included.starts_with(prefix)) included = included.substr(prefix.size());
                if (own.count(included) == 0 || moduleOf(included) == module) continue;
                modules[module].insert(moduleOf(included));
            }
        }
        const std::string why = upwardIncludes(modules);
        EXPECT_TRUE(why.empty()) << name << ": " << why;
    }
}

// docs/development.md shows the layers as the build links them: its table
// after "<!-- links -->", a folder and what it links on each line, is the
// link graph.
TEST(Layers, TheDevelopmentGuideShowsTheLinksAsBuilt)
{
    std::ifstream docs(std::filesystem::path(LOKATOR_SOURCE_DIR) / "docs" / "development.md");
    std::string line;
    while (std::getline(docs, line) && line != "<!-- links -->") {}
    ASSERT_TRUE(docs) << "no table of links in docs/development.md";
    std::map<std::string, std::set<std::string>> shown;
    while (std::getline(docs, line) && line.starts_with("    ")) {
        std::istringstream words(line);
        std::string folder;
        words >> folder;
        auto& links = shown[folder];
        for (std::string link; words >> link;) links.insert(link);
    }
    EXPECT_EQ(shown, directLinks());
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
