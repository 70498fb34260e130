// Runs the built msort through /bin/sh, as the main program does.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "msort_test_support.h"
#include "support/run.h"

namespace {

using msort_test::TempDir;

using test_support::Result;

std::string quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class msortCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir_ / "tmp");
        msort_test::writeFile(dir_ / "in", input_);
    }

    // `script` runs with MSORT, IN and TMP set; its standard output and
    // error are captured unless it redirects them itself.
    Result run(const std::string& script) const
    {
        return test_support::runIn(
            dir_.path(), {"/bin/sh", "-c", script},
            {{"MSORT", MSORT_BINARY}, {"IN", (dir_ / "in").string()}, {"TMP", (dir_ / "tmp").string()}});
    }

    bool tempDirEmpty() const { return std::filesystem::is_empty(dir_ / "tmp"); }

    TempDir dir_;
    const std::string input_ = msort_test::generateInput(20000, 11);
};

TEST_F(msortCli, SortsAndLeavesNoTemporaryFiles)
{
    const std::string expected = msort_test::referenceOutput(input_);
    const char* const scripts[] = {
        // Hundreds of runs with no more descriptors than a shell starts with.
        "ulimit -n 16; exec \"$MSORT\" -S 1K -T \"$TMP\" <\"$IN\"",
        "TMPDIR=\"$TMP\" \"$MSORT\" --buffer-size=64K <\"$IN\"",
        "cat \"$IN\" | \"$MSORT\" -T\"$TMP\"",
    };
    for (const char* script : scripts) {
        const Result r = run(script);
        EXPECT_EQ(r.status, 0) << script << "\n" << r.err;
        EXPECT_TRUE(r.out == expected) << script;
        EXPECT_EQ(r.err, "") << script;
        EXPECT_TRUE(tempDirEmpty()) << script;
    }
}

// The budget bounds what msort takes, it is not taken in advance: under an
// address space limit far below it, a small input is sorted in memory, and a
// larger one in runs once no more memory is granted.
TEST_F(msortCli, SortsUnderAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limits tested";
#endif
    const std::string big = msort_test::generateInput(200000, 5);
    msort_test::writeFile(dir_ / "big", big);
    const struct {
        std::string script;
        std::string expected;
    } cases[] = {
        {"ulimit -v 150000; exec \"$MSORT\" <\"$IN\"", msort_test::referenceOutput(input_)},
        {"ulimit -v 30000; exec \"$MSORT\" -S 1G -T \"$TMP\" <" + quote((dir_ / "big").string()),
         msort_test::referenceOutput(big)},
    };
    for (const auto& c : cases) {
        const Result r = run(c.script);
        EXPECT_EQ(r.status, 0) << c.script << "\n" << r.err;
        EXPECT_TRUE(r.out == c.expected) << c.script;
        EXPECT_EQ(r.err, "") << c.script;
        EXPECT_TRUE(tempDirEmpty()) << c.script;
    }
}

TEST_F(msortCli, HelpAndVersionGoToStandardOutput)
{
    const std::pair<const char*, const char*> cases[] = {
        {"-h", "Usage: msort"}, {"--help", "Usage: msort"}, {"--version", "msort " LOKATOR_VERSION "\n"}};
    for (const auto& [option, start] : cases) {
        const Result r = run(std::string("\"$MSORT\" ") + option + " </dev/null");
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.out.rfind(start, 0), 0u) << option << ": " << r.out;
        EXPECT_EQ(r.err, "") << option;
    }
}

TEST_F(msortCli, BadCommandLinesExitWithTwo)
{
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"-S", "option requires an argument -- 'S'"},
        {"-S abc", "invalid buffer size 'abc'"},
        {"-S 0", "invalid buffer size '0'"},
        {"-S 5X", "invalid buffer size '5X'"},
        {"-S 99999999999999999999", "is too large"},
        {"--buffer-size=", "invalid buffer size ''"},
        {"--buffer-size", "option '--buffer-size' requires an argument"},
        {"-T ''", "temporary directory must not be empty"},
        {"--merge-fan-in=1", "invalid merge fan-in '1'"},
        {"--bogus", "unrecognized option '--bogus'"},
        {"-x", "invalid option -- 'x'"},
        {"file.txt", "unexpected argument 'file.txt'"},
    };
    for (const Case& c : cases) {
        const Result r = run(std::string("\"$MSORT\" ") + c.args + " <\"$IN\"");
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err.rfind("msort: ", 0), 0u) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

// The environment can fix what ends a line: lokator's files end every line
// with CR LF, and a lone LF in their first line must stay inside it.
TEST_F(msortCli, TheEnvironmentFixesTheLineEnd)
{
    struct Case {
        const char* value;  // of MSORT_LINE_END
        const char* input;  // as printf writes it
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"CR", "b\\nx\\r\\na\\r\\n", 0, "a\r\nb\nx\r\n", ""},
        {"", "b\\nx\\r\\na\\r\\n", 0, "a\r\nb\r\nx\r\n", ""},  // the first line end decides
        {"LF", "b\\rx\\na\\r\\n", 0, "a\r\nb\rx\r\n", ""},
        {"crlf", "a\\r\\n", 2, "",
         "msort: invalid MSORT_LINE_END 'crlf' (CR or LF)\nTry 'msort --help' for more information.\n"},
    };
    for (const Case& c : cases) {
        const Result r = run(std::string("printf '") + c.input + "' | MSORT_LINE_END=" + c.value + " \"$MSORT\"");
        EXPECT_EQ(r.status, c.status) << c.value;
        EXPECT_EQ(r.out, c.out) << c.value;
        EXPECT_EQ(r.err, c.err) << c.value;
    }
}

TEST_F(msortCli, InputOutputErrorsExitWithTwoAndClearMessage)
{
    struct Case {
        const char* script;
        std::string message;
    };
    const Case cases[] = {
        {"\"$MSORT\" -S 1K -T \"$TMP/missing\" <\"$IN\"", std::string("msort: cannot create a temporary file in '") +
                                                              (dir_ / "tmp/missing").string() +
                                                              "': " + std::strerror(ENOENT)},
        {"\"$MSORT\" <\"$IN\" >/dev/full",
         std::string("msort: cannot write standard output: ") + std::strerror(ENOSPC)},
        {"\"$MSORT\" -S 1K -T \"$TMP\" <\"$IN\" >/dev/full",
         std::string("msort: cannot write standard output: ") + std::strerror(ENOSPC)},
        {"\"$MSORT\" <\"$TMP\"", std::string("msort: cannot read standard input: ") + std::strerror(EISDIR)},
        // A full disk for the runs: writes past the file size limit fail.
        {"trap '' XFSZ; ulimit -f 8; exec \"$MSORT\" -S 1K -T \"$TMP\" <\"$IN\" >/dev/null",
         std::string("msort: cannot write temporary file: ") + std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        const Result r = run(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.out, "") << c.script;
        EXPECT_EQ(r.err, c.message + "\n") << c.script;
        EXPECT_TRUE(tempDirEmpty()) << c.script;
    }
}

}  // namespace
