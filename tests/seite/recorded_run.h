#pragma once
// Tests that write a map run's files by hand record them as a map run does,
// so that lokator-seite takes them for one run's (lookup/run_record.h).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "lookup/run_record.h"
#include "platform/checksum.h"

namespace seite_test {

// LOKATOR.ERG in `dir` for the results there as they stand.
inline void recordMapRun(const std::filesystem::path& dir)
{
    const std::set<std::string> results = {"LOKATOR.KOO", "LOKATOR.PRI",  "LOKATOR.PMP", "LOKATOR.LOG",
                                           "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.BMP"};
    lokator::RunRecord record{lokator::RunKind::kMap, "LISTE.TXT KARTE {4,2}", true, {}};
    // The program finds its files without regard to case, and so does this.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        std::error_code error;
        if (results.count(name) == 0 || !std::filesystem::is_regular_file(entry.path(), error)) continue;
        lokator::RecordedFile file{name, true, 0, {}, lokator::Before::kNew, {}};
        // Beyond what lokator-seite reads, a file is never checked against the
        // record, and is not read for it here either (a sparse one of gigabytes).
        if (std::filesystem::file_size(entry.path(), error) > (std::uint64_t{64} << 20)) {
            record.files.push_back(
                {name, true, std::filesystem::file_size(entry.path()), "0000000000000000", lokator::Before::kNew, {}});
            continue;
        }
        if (lokator::checksumOfFile(entry.path().string(), file.size, file.checksum)) record.files.push_back(file);
    }
    std::ofstream(dir / "LOKATOR.ERG", std::ios::binary) << lokator::recordText(record);
}

}  // namespace seite_test
