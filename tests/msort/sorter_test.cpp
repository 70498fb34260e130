#include "sorter.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "msort_test_support.h"

namespace {

using msort_test::referenceOutput;
using msort_test::TempDir;

using msort_test::Sorted;

Sorted sortThrough(const TempDir& dir, const std::string& input, msort::Options options)
{
    msort_test::writeFile(dir / "in", input);
    const int in = msort_test::openBytes(dir / "in", O_RDONLY);
    const int out = msort_test::openBytes(dir / "out", O_WRONLY | O_CREAT | O_TRUNC);
    if (in < 0 || out < 0) throw std::runtime_error("cannot open test files");
    if (options.tempDir.empty()) options.tempDir = dir.path().string();
    Sorted result;
    try {
        result.stats = msort::sortStream(in, out, options);
    } catch (...) {
        ::close(in);
        ::close(out);
        throw;
    }
    ::close(in);
    ::close(out);
    result.output = msort_test::readFile(dir / "out");
    return result;
}

struct LineCase {
    const char* name;
    std::string input;
    std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// A long line with lone LF bytes, wider than the buffers of the tiny budget.
const std::string kLongWithLf = std::string(90, 'q') + "\n" + std::string(90, 'q') + "\n";

const LineCase kLineCases[] = {
    {"Empty", "", ""},
    {"LfOnly", "b\na\nc\n", "a\r\nb\r\nc\r\n"},
    {"CrLf", "b\r\na\r\n", "a\r\nb\r\n"},
    {"NoLineEndIsOneLine", std::string("b\0a", 3), std::string("b\0a\r\n", 5)},
    // The first line end is a CR: a LF only ends a line right after a CR.
    {"LfInsideCrLfFile", "c\r\nb\na\r\n", "b\na\r\nc\r\n"},
    {"InnerLfComesBackWhole", "80331 Muenchen\r\n80331 M\nuenchen\r\n01067 Dresden\r\n",
     "01067 Dresden\r\n80331 M\nuenchen\r\n80331 Muenchen\r\n"},
    {"LfAtLineStartAndEnd", "b\r\n\na\r\nc\n\r\n", "\na\r\nb\r\nc\n\r\n"},
    {"OnlyOneLfAfterCr", "a\r\n\n\n", "\n\n\r\na\r\n"},
    {"BareCrEnds", "b\ra\r\nc", "a\r\nb\r\nc\r\n"},
    {"CrCrLf", "x\r\r\n", "\r\nx\r\n"},
    {"LastLineEndsInCr", "b\r\na\r", "a\r\nb\r\n"},
    {"CrFirstThenLfOnly", "a\rb\na\n", "a\r\nb\na\n\r\n"},
    {"LongLinesWithLf", "z\r\n" + kLongWithLf + "\r\n" + kLongWithLf + "p\r\n" + kLongWithLf,
     kLongWithLf + "\r\n" + kLongWithLf + "\r\n" + kLongWithLf + "p\r\nz\r\n"},
    // The first line end is a LF: a CR only belongs to the line end right before a LF.
    {"FirstLineEndDecides", "80331 M\nuenchen\r\n01067 Dresden\r\n", "01067 Dresden\r\n80331 M\r\nuenchen\r\n"},
    {"LastLineWithoutEnd", "b\na", "a\r\nb\r\n"},
    {"MixedEndsInLfFile", "c\nb\r\na\n", "a\r\nb\r\nc\r\n"},
    {"CrAtEndOfLfFileStays", "b\na\r", "a\r\r\nb\r\n"},
    {"OnlyOneCrDropped", "y\nx\r\r\n", "x\r\r\ny\r\n"},
    {"LoneCrInsideLine", "c\na\rb\na\n", "a\r\na\rb\r\nc\r\n"},
    {"CrAtLineStart", "b\n\ra\n", "\ra\r\nb\r\n"},
    {"EmptyLines", "b\n\r\n\n", "\r\n\r\nb\r\n"},
    {"EqualLines", "b\na\r\nb\na\n", "a\r\na\r\nb\r\nb\r\n"},
    {"HighBytesAfterAscii", "\xc3\xa4\nz\n\x7f\n\x80\n", "z\r\n\x7f\r\n\x80\r\n\xc3\xa4\r\n"},
    {"PrefixFirst", "abc\nab\nabcd\n", "ab\r\nabc\r\nabcd\r\n"},
    {"NulAfterPrefix", std::string("ab\0\nab\na\0b\n", 11), std::string("a\0b\r\nab\r\nab\0\r\n", 14)},
    {"PrefixesAcrossEightBytes", std::string("12345678\0\n123456789\n12345678\n1234567\n1234567\0\n", 46),
     std::string("1234567\r\n1234567\0\r\n12345678\r\n12345678\0\r\n123456789\r\n", 51)},
    {"PostalLines",
     "80331   11.5755  48.1374 Muenchen\r\n01067   13.7373  51.0504 Dresden\r\n"
     "80331   11.5700  48.1300 Au\r\n",
     "01067   13.7373  51.0504 Dresden\r\n80331   11.5700  48.1300 Au\r\n"
     "80331   11.5755  48.1374 Muenchen\r\n"},
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

// Each case also at the smallest budget, where it is merged from runs.
TEST_P(LineRules, InMemoryAndFromRuns)
{
    const LineCase& c = GetParam();
    for (const std::size_t budget : {msort::kDefaultBudgetBytes, std::size_t{1}}) {
        TempDir dir;
        msort::Options options;
        options.budgetBytes = budget;
        const Sorted sorted = sortThrough(dir, c.input, options);
        EXPECT_EQ(sorted.output, c.expected) << "budget " << budget;
        if (budget == 1 && sorted.stats.lines > 1) {
            EXPECT_GE(sorted.stats.runs, 2u) << "a tiny budget holds a line or two per run";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(msort, LineRules, ::testing::ValuesIn(kLineCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct BudgetCase {
    std::size_t budget;
    std::size_t fanIn;
    std::size_t minRuns;  // 0: must stay in memory
    bool multiPass;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << "budget " << c.budget << ", fan-in " << c.fanIn; }

class Budgets : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(Budgets, OutputIsTheSameAtEveryBudget)
{
    using msort_test::Ends;
    static const std::string inputs[] = {msort_test::generateInput(30000, 7, Ends::CrLf),
                                         msort_test::generateInput(30000, 7, Ends::Lf)};
    static const std::string expected[] = {referenceOutput(inputs[0]), referenceOutput(inputs[1])};
    const BudgetCase& c = GetParam();
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "CR LF line ends" : "LF line ends");
        TempDir dir;
        msort::Options options;
        options.budgetBytes = c.budget;
        options.maxFanIn = c.fanIn;
        const Sorted sorted = sortThrough(dir, inputs[k], options);
        // Compared as a whole, byte for byte; EXPECT_EQ would print megabytes.
        EXPECT_TRUE(sorted.output == expected[k]) << "sizes " << sorted.output.size() << " vs " << expected[k].size();
        // Every line generated comes back as one line.
        EXPECT_EQ(sorted.stats.lines, 30000u);
        if (c.minRuns == 0) {
            EXPECT_EQ(sorted.stats.runs, 0u);
        } else {
            EXPECT_GE(sorted.stats.runs, c.minRuns);
        }
        EXPECT_EQ(sorted.stats.intermediateMerges > 0, c.multiPass);
        // Runs live in an unlinked file: nothing is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "in, out only";
    }
}

INSTANTIATE_TEST_SUITE_P(msort, Budgets,
                         ::testing::Values(BudgetCase{1 << 10, 64, 500, true}, BudgetCase{64 << 10, 3, 20, true},
                                           BudgetCase{256 << 10, 64, 4, false},
                                           // Grows from its first size to the budget, then writes runs.
                                           BudgetCase{3 << 19, 64, 2, false}, BudgetCase{64 << 20, 64, 0, false}),
                         [](const auto& test) {
                             return std::to_string(test.param.budget) + "_fanin_" + std::to_string(test.param.fanIn);
                         });

TEST(msortLongLines, LinesLongerThanTheBudgetGrowTheBuffer)
{
    TempDir dir;
    std::string input;
    for (int i = 0; i < 6; ++i) input += std::string(5000 + 700 * (i % 3), static_cast<char>('f' - i)) + "\r\n";
    input += std::string(20000, 'c');  // no line end
    msort::Options options;
    options.budgetBytes = 1024;
    const Sorted sorted = sortThrough(dir, input, options);
    EXPECT_TRUE(sorted.output == referenceOutput(input));
    EXPECT_GE(sorted.stats.runs, 2u);
}

TEST(msortTempDir, MissingDirectoryIsReportedWithItsName)
{
    TempDir dir;
    msort::Options options;
    options.budgetBytes = 1024;
    options.tempDir = (dir / "missing").string();
    try {
        sortThrough(dir, msort_test::generateInput(500, 3), options);
        FAIL() << "no error";
    } catch (const msort::IoError& e) {
        EXPECT_NE(std::string(e.what()).find(options.tempDir), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
}

struct ParseCase {
    std::vector<const char*> args;
    msort::Command command;
    std::size_t budget;
    std::string tempDir;
    std::size_t fanIn;
};

TEST(msortOptions, AcceptedForms)
{
    constexpr auto kSort = msort::Command::Sort;
    constexpr std::size_t kBudget = msort::kDefaultBudgetBytes;
    constexpr std::size_t kFanIn = msort::kDefaultMaxFanIn;
    const ParseCase cases[] = {
        {{}, kSort, kBudget, "", kFanIn},
        {{"--"}, kSort, kBudget, "", kFanIn},
        {{"-S", "100"}, kSort, 100, "", kFanIn},
        {{"-S", "1K"}, kSort, 1024, "", kFanIn},
        {{"-S1k"}, kSort, 1024, "", kFanIn},
        {{"--buffer-size=2M"}, kSort, 2u << 20, "", kFanIn},
        {{"--buffer-size", "3G"}, kSort, std::size_t{3} << 30, "", kFanIn},
        {{"-S", "1K", "-S", "2K"}, kSort, 2048, "", kFanIn},
        {{"-T", "/x"}, kSort, kBudget, "/x", kFanIn},
        {{"-T/x"}, kSort, kBudget, "/x", kFanIn},
        {{"--temporary-directory=/x y"}, kSort, kBudget, "/x y", kFanIn},
        {{"--merge-fan-in=3", "-S", "64K"}, kSort, 64u << 10, "", 3},
        {{"-h"}, msort::Command::Help, kBudget, "", kFanIn},
        {{"-S", "1M", "--help"}, msort::Command::Help, 1u << 20, "", kFanIn},
        {{"--version"}, msort::Command::Version, kBudget, "", kFanIn},
    };
    for (const ParseCase& c : cases) {
        std::vector<const char*> argv{"msort"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const msort::Invocation got = msort::parseOptions(static_cast<int>(argv.size()), argv.data());
        const std::string where = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(got.command, c.command) << where;
        EXPECT_EQ(got.options.budgetBytes, c.budget) << where;
        EXPECT_EQ(got.options.tempDir, c.tempDir) << where;
        EXPECT_EQ(got.options.maxFanIn, c.fanIn) << where;
    }
}

TEST(msortOptions, SizesOutOfRangeAreRejected)
{
    for (const char* text : {"0", "0K", "18446744073709551616", "17179869184G", "1KB", "K", "-1", " 1"})
        EXPECT_THROW(msort::parseSize(text), msort::UsageError) << text;
    EXPECT_EQ(msort::parseSize("16777215G"), std::size_t{16777215} << 30);
}

}  // namespace
