/*
 * Reads and writes whole files byte for byte and gives a test a temporary folder whose lifetime is
 * that of its TempDir object.
 */
#include "support/files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened yields no characters, so the result is empty and nothing is
    // thrown.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    // A bare file name has no parent, and there is then no folder to make.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir(const std::string& prefix)
{
    // mkdtemp replaces the six X in place, so it needs a writable string, and path_ can be taken
    // from it only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code to fill, remove_all reports failures there and does not throw them out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
