#pragma once
// Files for the tests: a folder of their own, and bytes written and read
// back as they are.
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// The whole file; empty when there is none.
std::string readFile(const std::filesystem::path& path);
// The file holds exactly `bytes` (its folders made first); throws when it cannot be written.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder under the temporary folder, removed with all it holds.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "lokator-test");
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
