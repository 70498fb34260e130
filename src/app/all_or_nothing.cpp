#include "app/all_or_nothing.h"

#include <iterator>
#include <string_view>

#include "platform/host_paths.h"
#include "platform/run_error.h"
#include "textio/file_names.h"

namespace lokator {
namespace {

struct KeptFile {
    std::string_view name;
    std::string_view saved;
};

constexpr KeptFile kKept[] = {
    {files::kPostalTable, files::kPostalTableSaved},
    {files::kBorder, files::kBorderSaved},
};

void moveAside(const KeptFile& file)
{
    if (!fileExists(file.saved)) renameFile(file.name, file.saved);
}

// Renaming replaces the half-built file; without a saved one it is removed.
// A file that cannot be put back stays under its saved name, which the
// README tells the user how to handle.
void putBack(const KeptFile& file) noexcept
{
    try {
        if (!renameFile(file.saved, file.name)) removeFile(file.name);
    } catch (const RunError&) {
    }
}

}  // namespace

void buildAllOrNothing(const std::function<void()>& build)
{
    std::size_t kept = 0;  // the files whose state of before is safe
    try {
        for (; kept < std::size(kKept); ++kept) moveAside(kKept[kept]);
        build();
    } catch (...) {
        // The by-products keep what was written to them, as at any other early end.
        for (std::size_t i = 0; i < kept; ++i) putBack(kKept[i]);
        throw;
    }
    for (const auto& file : kKept) removeFile(file.saved);
}

}  // namespace lokator
