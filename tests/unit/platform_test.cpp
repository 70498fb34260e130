#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "textio/reading.h"

namespace lokator {
namespace {

TEST(CodePage437, RoundTripsEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
    EXPECT_EQ(cp437ToUtf8("Eintr\x84ge."), "Einträge.");
    EXPECT_EQ(utf8ToCp437("äöüßÄÖÜ"), "\x84\x94\x81\xE1\x8E\x99\x9A");
    EXPECT_EQ(utf8ToCp437("ł\xff"), "??");
}

class ConsoleTest : public ::testing::Test {
protected:
    std::string captured(std::FILE* f)
    {
        std::fflush(f);
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~ConsoleTest() override
    {
        std::fclose(out);
        std::fclose(err);
    }
};

TEST_F(ConsoleTest, PrintZonesAreFourteenColumnsWide)
{
    {
        Console console(out, err, false);
        console.print("..");
        console.print(" 16100 ");  // ends in column 9
        console.nextZone();
        console.print("x");
        console.newLine();
        console.print(std::string(14, 'a'));  // at a zone start: on to the next one
        console.nextZone();
        console.print("b");
        console.newLine();
        console.print(std::string(70, 'c'));  // in the last zone: the line ends
        console.nextZone();
        console.print("d");
        console.newLine();
    }
    EXPECT_EQ(captured(out), std::string("..") + " 16100 " + std::string(5, ' ') + "x\n" + std::string(14, 'a') +
                                 std::string(14, ' ') + "b\n" + std::string(70, 'c') + "\nd\n");
}

// The cursor wraps at column 80 wherever the text goes, so print zones count
// the same; only a terminal gets the line break, a file or a pipe keeps the
// text whole.
TEST_F(ConsoleTest, WrapsAtEightyColumnsAndConvertsToUtf8)
{
    const std::string x79(79, 'x'), y80(80, 'y'), z80(80, 'z');
    const struct {
        bool terminal;
        std::string out, err;
    } cases[] = {
        {true, x79 + "ä\nö\n" + y80 + "\n" + z80 + "\nzzzzz" + std::string(9, ' ') + "w\n" + std::string(70, '-'),
         "Datei LIST\nE.TXT existiert nicht!\n"},
        {false, x79 + "äö\n" + y80 + "\n" + z80 + "zzzzz" + std::string(9, ' ') + "w\n" + std::string(70, '-'),
         "Datei LISTE.TXT existiert nicht!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal ? "terminal" : "file");
        std::FILE* caseOut = std::tmpfile();
        std::FILE* caseErr = std::tmpfile();
        {
            Console console(caseOut, caseErr, c.terminal, c.terminal);
            console.print(x79);
            console.print("\x84\x94");
            console.newLine();
            console.print(y80);
            console.newLine();  // a full line ends without an empty line after it
            console.print(z80 + "zzzzz");
            console.nextZone();  // column 5 of the wrapped line: on to column 14
            console.print("w");
            console.newLine();
            console.print(std::string(70, '-'));
            console.printEnding("Datei LISTE.TXT existiert nicht!");  // goes on in column 70
            console.newLineEnding();
        }
        EXPECT_EQ(captured(caseOut), c.out);
        EXPECT_EQ(captured(caseErr), c.err);
        std::fclose(caseOut);
        std::fclose(caseErr);
    }
    {
        Console console(out, err, false);
        console.clear();  // not a terminal: no escape sequence
        console.print("a");
    }
    EXPECT_EQ(captured(out), "a");
}

TEST_F(ConsoleTest, EndingMessagesGoToStandardErrorAfterTheRest)
{
    {
        Console console(out, err, true);
        console.clear();
        console.print("abc");
        console.printEnding(
            "\x9A"
            "berlauf");
        console.newLineEnding();
        EXPECT_EQ(captured(out), "\x1b[2J\x1b[Habc");  // flushed before the error text
    }
    EXPECT_EQ(captured(err), "Überlauf\n");
}

// Standard output that fails ends the run once; the error text still gets out.
TEST_F(ConsoleTest, AFailingStandardOutputIsRaisedOnce)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    {
        Console console(full, err, false);
        console.print("abc");
        try {
            console.flush();
            ADD_FAILURE() << "no error";
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), ErrorCode::DiskFull);
            EXPECT_EQ(e.place(), "Standardausgabe");
        }
        console.print("def");
        EXPECT_NO_THROW(console.flush());
        console.printEnding("Ende");
        console.newLineEnding();
    }
    std::fclose(full);
    EXPECT_EQ(captured(err), "Ende\n");
}

TEST_F(ConsoleTest, APipeWithoutReaderEndsTheRunQuietly)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    std::FILE* pipe = ::fdopen(ends[1], "w");
    ASSERT_NE(pipe, nullptr);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    {
        Console console(pipe, err, false);
        console.print("abc");
        try {
            console.flush();
            ADD_FAILURE() << "no end";
        } catch (const RunEnd& end) {
            EXPECT_EQ(end.status(), kExitOutputClosed);
        }
    }
    std::signal(SIGPIPE, previous);
    std::fclose(pipe);
    EXPECT_EQ(captured(err), "");
}

class ChannelTest : public ::testing::Test {
protected:
    // Fills a read buffer of 64 KiB behind "a\n", up to the CR of a CR LF.
    static constexpr std::size_t kWideLine = (1 << 16) - 3;
    ChannelTest()
    {
        dir = std::filesystem::temp_directory_path() / ("lokator-unit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Sub");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~ChannelTest() override
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    static ErrorCode failureOf(auto&& action)
    {
        try {
            action();
        } catch (const RunError& e) {
            return e.code();
        }
        ADD_FAILURE() << "no error";
        return ErrorCode::Stop;
    }
    std::filesystem::path dir, previous;
};

TEST_F(ChannelTest, LineReadEndsAtCarriageReturns)
{
    write("in.txt", "a\r\nb\rc\nd\r\r\nlast");
    Channels channels;
    channels.openInput(1, "in.txt");
    EXPECT_EQ(channels.lineRead(1), "a");
    EXPECT_EQ(channels.lineRead(1), "b");
    EXPECT_EQ(channels.lineRead(1), "c\nd");  // a lone LF belongs to the line
    EXPECT_EQ(channels.lineRead(1), "");
    EXPECT_FALSE(channels.atEnd(1));
    EXPECT_EQ(channels.lineRead(1), "last");
    EXPECT_TRUE(channels.atEnd(1));
    EXPECT_EQ(failureOf([&] { channels.lineRead(1); }), ErrorCode::InputPastEnd);
}

TEST_F(ChannelTest, LongLinesCrossBufferBoundaries)
{
    const std::string longLine(200000, 'z');
    write("in.txt", longLine + "\r\n" + "x\r");
    Channels channels;
    channels.openInput(2, "in.txt");
    EXPECT_EQ(channels.lineRead(2), longLine);
    EXPECT_EQ(channels.lineRead(2), "x");
    EXPECT_TRUE(channels.atEnd(2));
}

// Lists written with LF line ends, as editors here write them, read line by
// line as well as CR LF ones; a UTF-8 byte-order mark is no part of the text.
TEST_F(ChannelTest, TheFirstLineEndDecidesHowLinesEnd)
{
    const std::string mark = "\xEF\xBB\xBF";
    // A CR right before a LF that ends the buffer's last byte.
    const std::string wide(kWideLine, 'z');
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "a\nb\r\nc\rd\n\nlast", {"a", "b", "c\rd", "", "last"}},
        {"CR LF", "a\r\nb\nc\r\n", {"a", "b\nc"}},
        {"CR alone", "a\rb\nc", {"a", "b\nc"}},
        {"no line end", "one line", {"one line"}},
        {"mark, LF", mark + "10117 M\xC3\xBCnchen\n20095\n", {"10117 M\xC3\xBCnchen", "20095"}},
        {"mark, CR LF", mark + "a\r\nb", {"a", "b"}},
        {"mark elsewhere", "x" + mark + "\n" + mark, {"x" + mark, mark}},
        {"part of a mark", "\xEF\xBBx\n", {"\xEF\xBBx"}},
        {"CR LF across buffers after LF", "a\n" + wide + "\r\nb\n", {"a", wide, "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("in.txt", c.bytes);
        Channels channels;
        channels.openInput(1, "in.txt");
        for (const auto& line : c.lines) {
            EXPECT_FALSE(channels.atEnd(1));
            EXPECT_EQ(channels.lineRead(1), line);
        }
        EXPECT_TRUE(channels.atEnd(1));
    }
    write("mark.txt", mark);
    EXPECT_FALSE(fileHasContent("MARK.TXT"));  // an empty file, as the editor saw it
    write("mark.txt", mark + "\n");
    EXPECT_TRUE(fileHasContent("MARK.TXT"));
}

// Number read and line read share the rule: a line's rest after its last
// number reads as an empty line whichever way the lines end.
TEST_F(ChannelTest, NumberReadAndLineReadAgreeOnLineEnds)
{
    for (const std::string bytes :
         {" 8.5\r\n47.5\r\nEND\r\n", " 8.5\n47.5\nEND\n", "\xEF\xBB\xBF 8.5\n47.5\r\nEND\r\n"}) {
        SCOPED_TRACE(bytes);
        write("n.txt", bytes);
        Channels channels;
        channels.openInput(1, "n.txt");
        EXPECT_EQ(numberRead(channels, 1), 8.5);
        EXPECT_EQ(numberRead(channels, 1), 47.5);
        EXPECT_EQ(channels.lineRead(1), "");
        EXPECT_EQ(channels.lineRead(1), "END");
        EXPECT_TRUE(channels.atEnd(1));
    }
}

TEST_F(ChannelTest, NumberReadSkipsLineEndsAndStopsAtDelimiters)
{
    write("n.txt", " 8.5 \r\n 47.5 \r\n-3,4\r\n");
    Channels channels;
    channels.openInput(1, "n.txt");
    EXPECT_EQ(numberRead(channels, 1), 8.5);
    EXPECT_EQ(numberRead(channels, 1), 47.5);
    EXPECT_EQ(numberRead(channels, 1), -3);
    EXPECT_EQ(numberRead(channels, 1), 4);
    EXPECT_EQ(failureOf([&] { numberRead(channels, 1); }), ErrorCode::InputPastEnd);
}

TEST_F(ChannelTest, OutputIsTruncatedAndEndsLinesWithCrLf)
{
    write("OUT.TXT", "old contents that must go");
    Channels channels;
    channels.openOutput(3, "OUT.TXT");
    channels.print(3, "a");
    channels.printLine(3, "b");
    channels.closeAll();
    std::ifstream in(dir / "OUT.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ab\r\n");
}

TEST_F(ChannelTest, NamesAreMatchedWithoutRegardToCase)
{
    write("Sub/liste.txt", "x");
    write("EXACT.TXT", "upper");
    write("exact.txt", "lower");
    EXPECT_EQ(hostPath("SUB/LISTE.TXT"), "Sub/liste.txt");
    EXPECT_EQ(hostPath("EXACT.TXT"), "EXACT.TXT");  // an exact match wins
    EXPECT_TRUE(fileHasContent("SUB/LISTE.TXT"));
    Channels channels;
    channels.openInput(1, "SUB/LISTE.TXT");
    EXPECT_EQ(channels.lineRead(1), "x");
}

// A path from the system (where the program is installed) may hold what code
// page 437 cannot write: it is found by its bytes.
TEST_F(ChannelTest, NamesThatExistAsTheirBytesAreTakenAsTheyAre)
{
    for (const std::string folder : {"\xC5\x81ukasz \xE2\x82\xAC", "bytes \xFF"}) {
        std::filesystem::create_directory(dir / folder);
        write(folder + "/LOKATOR.PLZ", "table");
        const std::string path = (dir / folder / "LOKATOR.PLZ").string();
        EXPECT_EQ(hostPath(path), path);
        ASSERT_TRUE(fileHasContent(path));
        Channels channels;
        channels.openInput(1, path);
        EXPECT_EQ(channels.lineRead(1), "table");
    }
    write("M\xC3\x9CNCHEN.TXT", "x");  // and a name in code page 437 still finds its file
    EXPECT_EQ(hostPath("M\x9aNCHEN.TXT"), "M\xC3\x9CNCHEN.TXT");
}

TEST_F(ChannelTest, ProbeAndOpenErrors)
{
    write("empty.txt", "");
    EXPECT_FALSE(fileHasContent("EMPTY.TXT"));
    EXPECT_FALSE(fileHasContent("MISSING.TXT"));
    EXPECT_FALSE(fileHasContent("SUB"));
    EXPECT_EQ(failureOf([] { fileHasContent("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([] { fileHasContent(""); }), ErrorCode::BadFileName);

    Channels channels;
    EXPECT_EQ(failureOf([&] { channels.openInput(1, "MISSING.TXT"); }), ErrorCode::FileNotFound);
    EXPECT_EQ(failureOf([&] { channels.openInput(1, "NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([&] { channels.openOutput(1, "NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir / "Sub",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(failureOf([&] { channels.openOutput(1, "SUB/NEW.TXT"); }), ErrorCode::AccessDenied);
        std::filesystem::permissions(dir / "Sub", std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(failureOf([&] { channels.openInput(1, "SUB"); }), ErrorCode::AccessDenied);
}

TEST_F(ChannelTest, AFullDiskIsReported)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Channels channels;
    channels.openOutput(1, "/dev/full");
    channels.printLine(1, "x");
    EXPECT_EQ(failureOf([&] { channels.close(1); }), ErrorCode::DiskFull);
    // Before any close, when asked.
    channels.openOutput(1, "/dev/full");
    channels.openInput(2, "/dev/null");
    channels.printLine(1, "x");
    EXPECT_EQ(failureOf([&] { channels.flushAll(); }), ErrorCode::DiskFull);
}

// The old name is found as input names are; the new and the removed name are
// the program's own, so a file that matches only without regard to case is
// never replaced or removed.
TEST_F(ChannelTest, RenameAndRemove)
{
    write("lokator.plz", "table");
    write("LOKATOR.PLZ.ALT", "older");
    write("other.txt", "keep");
    write("EMPTY.TXT", "");
    EXPECT_TRUE(fileExists("EMPTY.TXT"));
    EXPECT_FALSE(fileExists("MISSING.TXT"));
    EXPECT_TRUE(renameFile("LOKATOR.PLZ", "LOKATOR.PLZ.ALT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "lokator.plz"));
    std::ifstream saved(dir / "LOKATOR.PLZ.ALT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "table");
    EXPECT_FALSE(renameFile("LOKATOR.PLZ", "LOKATOR.PLZ.ALT"));

    EXPECT_FALSE(removeFile("OTHER.TXT"));
    EXPECT_TRUE(std::filesystem::exists(dir / "other.txt"));
    EXPECT_TRUE(removeFile("LOKATOR.PLZ.ALT"));
    EXPECT_FALSE(removeFile("LOKATOR.PLZ.ALT"));

    EXPECT_EQ(failureOf([] { fileExists("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([] { renameFile("NODIR/X.TXT", "NODIR/Y.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([] { removeFile("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    if (::geteuid() != 0) {
        write("Sub/A.TXT", "a");
        std::filesystem::permissions(dir / "Sub",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(failureOf([] { renameFile("SUB/A.TXT", "SUB/B.TXT"); }), ErrorCode::AccessDenied);
        EXPECT_EQ(failureOf([] { removeFile("SUB/A.TXT"); }), ErrorCode::AccessDenied);
        std::filesystem::permissions(dir / "Sub", std::filesystem::perms::owner_all);
    }
}

}  // namespace
}  // namespace lokator

namespace lokator {
namespace {

TEST_F(ChannelTest, ScratchOutputHoldsExactlyWhatWasWrittenOnceClosed)
{
    write("ORT.TXT", std::string(100000, 'o'));
    Channels channels;
    for (const std::string text : {"first group, long line", "x", ""}) {
        channels.openScratchOutput(3, "ORT.TXT");
        channels.print(3, text);
        channels.close(3);
        std::ifstream in(dir / "ORT.TXT", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
}

}  // namespace
}  // namespace lokator
