// The seeds of the seite fuzz target go all the way to the pages: a target
// whose every input is refused before them would test nothing but that.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(SeiteFuzzSeeds, EachReachesThePages)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SEED_DIR)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string seed(std::istreambuf_iterator<char>(in), {});
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        // The target works in a folder of its own, which it leaves as the run did.
        EXPECT_TRUE(std::filesystem::exists("karte.html"));
        EXPECT_TRUE(std::filesystem::exists("index.html"));
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
