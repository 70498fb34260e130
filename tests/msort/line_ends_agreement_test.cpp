// msort reads its lines with a splitter of its own, made for a stream read in
// pieces, because it must not link the program's layers. Both must still cut
// every input into the same lines, or a sorted file would differ from what the
// program reads back.
//
// The two rules differ on purpose in one case. msort, a sorter for any text,
// lets the first line end it meets decide; the program reads a file that
// holds a LF anywhere as LF lines, so that a stray CR in the first line of a
// list cannot make the whole list one line. Where a CR comes first and a LF
// later the two cut differently; the program therefore hands its sorts the LF
// rule (its files end every line with CR LF), which is its own for every file
// with a LF.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "msort_test_support.h"
#include "platform/line_ends.h"
#include "sorter.h"

namespace {

using msort_test::TempDir;

std::string sortedByMsort(const std::string& input, msort::LineEnds ends, std::size_t budget)
{
    TempDir dir;
    msort_test::writeFile(dir / "in", input);
    const int in = msort_test::openBytes(dir / "in", O_RDONLY);
    const int out = msort_test::openBytes(dir / "out", O_WRONLY | O_CREAT | O_TRUNC);
    if (in < 0 || out < 0) throw std::runtime_error("cannot open test files");
    msort::Options options;
    options.budgetBytes = budget;
    options.tempDir = dir.path().string();
    options.lineEnds = ends;
    msort::sortStream(in, out, options);
    ::close(in);
    ::close(out);
    return msort_test::readFile(dir / "out");
}

std::string sortedByPlatform(const std::string& input, lokator::LineEndRule rule)
{
    const std::vector<std::string_view> views = lokator::splitLines(input, rule);
    std::vector<std::string> lines(views.begin(), views.end());
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

TEST(LineEndsAgreement, MsortAndThePlatformCutTheSameLines)
{
    std::vector<std::string> inputs = {
        "",
        "\r",
        "\n",
        "\r\n",
        "\n\r",
        "a",
        "b\r\na\r\n",
        "b\na\n",
        "b\ra\rc",
        "c\r\nb\na\r\n",  // a LF inside a CR LF file stays in its line
        "a\r\n\n\n",      // only the first LF after a CR belongs to the line end
        "a\rb\na\n",      // a first CR decides, a later LF does not end a line
        "b\na\r",         // a CR at the end of a LF file stays
        "y\nx\r\r\n",     // only one CR before a LF is dropped
        "c\na\rb\na\n",   // a lone CR inside a line of a LF file
        "x\r\r\n",        // an empty line between CR and CR LF
        "b\n\r\n\n",      // empty lines in a LF file
        "a\r\n\r\n",      // after a last line end there is no line
        std::string("b\0a\r\n\0", 6),
        std::string(70000, 'q') + "\r\n" + std::string(70000, 'p') + "\nr",  // longer than a read
    };
    for (const auto ends : {msort_test::Ends::CrLf, msort_test::Ends::Lf})
        for (std::uint32_t seed = 1; seed <= 3; ++seed) inputs.push_back(msort_test::generateInput(300, seed, ends));

    for (const std::string& input : inputs) {
        const std::string shown = input.substr(0, 40);
        const std::string expected = sortedByPlatform(input, {});
        const bool holdsLf = input.find('\n') != std::string::npos;
        const msort::LineEnds asTheProgram = holdsLf ? msort::LineEnds::Lf : msort::LineEnds::Cr;
        for (const std::size_t budget : {msort::kDefaultBudgetBytes, std::size_t{1}})
            EXPECT_EQ(sortedByMsort(input, asTheProgram, budget), expected)
                << "input starting \"" << shown << "\", budget " << budget;
        const auto firstEnd = input.find_first_of("\r\n");
        if (!holdsLf || input[firstEnd] == '\n') {
            EXPECT_EQ(sortedByMsort(input, msort::LineEnds::FirstFound, msort::kDefaultBudgetBytes), expected)
                << "input starting \"" << shown << "\", first line end";
        }
        EXPECT_EQ(sortedByMsort(input, msort::LineEnds::Cr, msort::kDefaultBudgetBytes),
                  sortedByPlatform(input, lokator::LineEndRule(lokator::LineEnd::kCr)))
            << "input starting \"" << shown << "\", CR fixed";
        EXPECT_EQ(sortedByMsort(input, msort::LineEnds::Lf, msort::kDefaultBudgetBytes),
                  sortedByPlatform(input, lokator::LineEndRule(lokator::LineEnd::kLf)))
            << "input starting \"" << shown << "\", LF fixed";
    }
}

// The case where the rules part: a stray CR before the first LF.
TEST(LineEndsAgreement, AStrayCrBeforeTheFirstLfIsWhereTheyDiffer)
{
    const std::string input = "b\rc\na\n";
    EXPECT_EQ(sortedByMsort(input, msort::LineEnds::FirstFound, msort::kDefaultBudgetBytes), "b\r\nc\na\n\r\n");
    EXPECT_EQ(sortedByPlatform(input, {}), "a\r\nb\rc\r\n");
}

}  // namespace
