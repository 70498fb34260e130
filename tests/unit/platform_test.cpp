#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/closing_summary.h"
#include "host_test_support.h"
#include "platform/checksum.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "platform/run_error.h"
#include "platform/transaction.h"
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

// The sum of a file must not depend on how its writer happened to cut it.
TEST(Checksum, IsTheSameHoweverTheBytesArriveAndTellsContentsApart)
{
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 37 + 11);
    for (std::size_t size : {0u, 7u, 8u, 31u, 32u, 33u, 65u, 100u}) {
        const std::string_view whole = std::string_view(bytes).substr(0, size);
        lokator::Checksum once;
        once.add(whole);
        EXPECT_EQ(once.size(), size);
        for (std::size_t cut = 0; cut <= size; ++cut) {
            lokator::Checksum split;
            split.add(whole.substr(0, cut));
            split.add({});
            split.add(whole.substr(cut));
            EXPECT_EQ(split.value(), once.value()) << size << " cut at " << cut;
        }
        lokator::Checksum byByte;
        for (const char c : whole) byByte.add(std::string_view(&c, 1));
        EXPECT_EQ(byByte.text(), once.text()) << size;
    }
    // One byte changed anywhere, or a zero byte more, gives another sum.
    lokator::Checksum all;
    all.add(bytes);
    for (std::size_t at : {0u, 8u, 31u, 32u, 63u, 99u}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        lokator::Checksum other;
        other.add(changed);
        EXPECT_NE(other.value(), all.value()) << at;
    }
    lokator::Checksum longer;
    longer.add(bytes + std::string(1, '\0'));
    EXPECT_NE(longer.value(), all.value());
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
    std::FILE* out = lokator::test::scratchStream();
    std::FILE* err = lokator::test::scratchStream();
    ~ConsoleTest() override
    {
        std::fclose(out);
        std::fclose(err);
    }
};

// Markers off the picture: a smaller radius is advised only where there is
// one; at '{1,1}' the hint points to the page, which shows every place.
TEST_F(ConsoleTest, TheMarkersHintAdvisesTheSmallestRadiusOnlyWhereThereIsOne)
{
    {
        Console console(out, err, false);
        printClosingSummary(console, RunTally{300, 0, 133, {}, false});
        printClosingSummary(console, RunTally{90000, 0, 1200, {}, true});
        console.flush();
    }
    EXPECT_EQ(captured(err),
              "Hinweis: 133 von 300 Markierungen liegen au\xC3\x9F"
              "erhalb des Bildes; ein kleinerer Radius hilft, z.b. '{1,1}'.\n"
              "Hinweis: 1200 von 90000 Markierungen liegen au\xC3\x9F"
              "erhalb des Bildes: so viele Orte fasst das Bild nicht, die Seite von lokator-seite zeigt alle.\n");
}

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
        std::FILE* caseOut = lokator::test::scratchStream();
        std::FILE* caseErr = lokator::test::scratchStream();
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
    const test::PipeWithoutReader pipe;
    ASSERT_NE(pipe.file(), nullptr);
    {
        Console console(pipe.file(), err, false);
        console.print("abc");
        try {
            console.flush();
            ADD_FAILURE() << "no end";
        } catch (const RunEnd& end) {
            EXPECT_EQ(end.status(), kExitOutputClosed);
        }
    }
    EXPECT_EQ(captured(err), "");
}

class FileTest : public ::testing::Test {
protected:
    // Fills a read buffer of 64 KiB behind "a\n", up to the CR of a CR LF.
    static constexpr std::size_t kWideLine = (1 << 16) - 3;
    FileTest()
    {
        dir = std::filesystem::temp_directory_path() / ("lokator-unit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Sub");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~FileTest() override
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

TEST_F(FileTest, LineReadEndsAtCarriageReturnsInAFileWithoutLf)
{
    write("in.txt", "a\rb\r\rlast");
    FileReader in("in.txt");
    EXPECT_EQ(in.lineRead(), "a");
    EXPECT_EQ(in.lineRead(), "b");
    EXPECT_EQ(in.lineRead(), "");
    EXPECT_FALSE(in.atEnd());
    EXPECT_EQ(in.lineRead(), "last");
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(failureOf([&] { in.lineRead(); }), ErrorCode::InputPastEnd);
}

TEST_F(FileTest, LongLinesCrossBufferBoundaries)
{
    const std::string longLine(200000, 'z');
    write("in.txt", longLine + "\r\n" + "x");
    FileReader in("in.txt");
    EXPECT_EQ(in.lineRead(), longLine);
    EXPECT_EQ(in.lineRead(), "x");
    EXPECT_TRUE(in.atEnd());
}

// Lists written with LF line ends, as editors here write them, read line by
// line as well as CR LF ones; a UTF-8 byte-order mark is no part of the text.
// Any LF in the file makes LF the line end, also one far behind a stray CR.
TEST_F(FileTest, AnyLfDecidesHowLinesEnd)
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
        {"CR LF", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"a stray CR first", "a\rb\nc", {"a\rb", "c"}},
        {"CR alone", "a\rb\rc\r", {"a", "b", "c"}},
        {"the first LF beyond the buffer", "a\r" + wide + wide + "\nb", {"a\r" + wide + wide, "b"}},
        {"CR alone beyond the buffer", "a\r" + wide + "\r" + wide, {"a", wide, wide}},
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
        FileReader in("in.txt");
        for (const auto& line : c.lines) {
            EXPECT_FALSE(in.atEnd());
            EXPECT_EQ(in.lineRead(), line);
        }
        EXPECT_TRUE(in.atEnd());
    }
    write("mark.txt", mark);
    EXPECT_FALSE(fileHasContent("MARK.TXT"));  // an empty file, as the editor saw it
    write("mark.txt", mark + "\n");
    EXPECT_TRUE(fileHasContent("MARK.TXT"));
}

// Number read and line read share the rule: a line's rest after its last
// number reads as an empty line whichever way the lines end.
TEST_F(FileTest, NumberReadAndLineReadAgreeOnLineEnds)
{
    for (const std::string bytes :
         {" 8.5\r\n47.5\r\nEND\r\n", " 8.5\n47.5\nEND\n", "\xEF\xBB\xBF 8.5\n47.5\r\nEND\r\n"}) {
        SCOPED_TRACE(bytes);
        write("n.txt", bytes);
        FileReader in("n.txt");
        EXPECT_EQ(numberRead(in), 8.5);
        EXPECT_EQ(numberRead(in), 47.5);
        EXPECT_EQ(in.lineRead(), "");
        EXPECT_EQ(in.lineRead(), "END");
        EXPECT_TRUE(in.atEnd());
    }
}

TEST_F(FileTest, NumberReadSkipsLineEndsAndStopsAtDelimiters)
{
    write("n.txt", " 8.5 \r\n 47.5 \r\n-3,4\r\n");
    FileReader in("n.txt");
    EXPECT_EQ(numberRead(in), 8.5);
    EXPECT_EQ(numberRead(in), 47.5);
    EXPECT_EQ(numberRead(in), -3);
    EXPECT_EQ(numberRead(in), 4);
    EXPECT_EQ(failureOf([&] { numberRead(in); }), ErrorCode::InputPastEnd);
}

// The border file is read from a stream by the map run and from memory by
// the pages: both see the same numbers.
TEST_F(FileTest, NumberTokensOfAStreamAndOfBytesAgree)
{
    for (const std::string bytes : {" 8.5 \r\n 47.5 \r\n-3,4\r\n", "1,,2 ,3\n\n4", ",x", "  \r\n", "a b,c\rd"}) {
        write("n.txt", bytes);
        FileReader in("n.txt", InputKind::kOwn);
        std::size_t at = 0;
        for (;;) {
            const std::optional<std::string_view> token = numberTokenAt(bytes, at);
            if (!token) {
                EXPECT_EQ(failureOf([&] { in.numberToken(); }), ErrorCode::InputPastEnd) << bytes;
                break;
            }
            EXPECT_EQ(in.numberToken(), *token) << bytes;
        }
    }
}

TEST_F(FileTest, OutputIsTruncatedAndEndsLinesWithCrLf)
{
    write("OUT.TXT", "old contents that must go");
    FileWriter out("OUT.TXT");
    out.print("a");
    out.printLine("b");
    out.close();
    std::ifstream in(dir / "OUT.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ab\r\n");
}

TEST_F(FileTest, NamesAreMatchedWithoutRegardToCase)
{
    write("Sub/liste.txt", "x");
    // Where the file system itself ignores case (Windows), it finds the names.
    if (test::namesTellCaseApart()) {
        write("EXACT.TXT", "upper");
        write("exact.txt", "lower");
        EXPECT_EQ(hostPath("SUB/LISTE.TXT"), "Sub/liste.txt");
        EXPECT_EQ(hostPath("EXACT.TXT"), "EXACT.TXT");  // an exact match wins
    }
    EXPECT_TRUE(fileHasContent("SUB/LISTE.TXT"));
    FileReader in("SUB/LISTE.TXT");
    EXPECT_EQ(in.lineRead(), "x");
}

TEST_F(FileTest, ProbeAndOpenErrors)
{
    write("empty.txt", "");
    EXPECT_FALSE(fileHasContent("EMPTY.TXT"));
    EXPECT_FALSE(fileHasContent("MISSING.TXT"));
    EXPECT_FALSE(fileHasContent("SUB"));
    EXPECT_EQ(failureOf([] { fileHasContent("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([] { fileHasContent(""); }), ErrorCode::BadFileName);

    EXPECT_EQ(failureOf([] { FileReader("MISSING.TXT"); }), ErrorCode::FileNotFound);
    EXPECT_EQ(failureOf([] { FileReader("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([] { FileWriter("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    if (test::readOnlyFoldersBind()) {
        std::filesystem::permissions(dir / "Sub",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(failureOf([] { FileWriter("SUB/NEW.TXT"); }), ErrorCode::AccessDenied);
        std::filesystem::permissions(dir / "Sub", std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(failureOf([] { FileReader("SUB"); }), ErrorCode::AccessDenied);
}

TEST_F(FileTest, AFullDiskIsReported)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    FileWriter full("/dev/full");
    full.printLine("x");
    EXPECT_EQ(failureOf([&] { full.close(); }), ErrorCode::DiskFull);
    // Before any close, when asked.
    FileWriter again("/dev/full");
    again.printLine("x");
    EXPECT_EQ(failureOf([&] { again.flush(); }), ErrorCode::DiskFull);
}

// A step that ends early has closed its files: what its writers held is on
// disk, and no descriptor is left open. A writer handed on writes once.
TEST_F(FileTest, AStepThatEndsEarlyHasClosedItsFiles)
{
    write("in.txt", "a\r\n");
    const auto before = test::openFiles();
    EXPECT_GT(before, 0);  // a host that counts them
    EXPECT_EQ(failureOf([] {
                  FileReader in("in.txt");
                  FileWriter out("OUT.TXT");
                  out.printLine(in.lineRead());
                  FileWriter handedOn = std::move(out);
                  EXPECT_FALSE(out.isOpen());
                  handedOn.printLine(in.lineRead());  // past the end
              }),
              ErrorCode::InputPastEnd);
    EXPECT_EQ(test::openFiles(), before);
    std::ifstream in(dir / "OUT.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\n");
}

// A replacing writer leaves the file of before until it is committed, and
// then keeps its permissions; one not committed leaves nothing behind.
TEST_F(FileTest, AReplacingWriterTakesThePlaceOfTheFileOfBeforeWhenCommitted)
{
    namespace fs = std::filesystem;
    const auto entries = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto contents = [this] {
        std::ifstream in(dir / "OUT.TXT", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    write("OUT.TXT", "before");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir / "OUT.TXT", mode);
    const std::vector<std::string> before = entries();
    {
        FileWriter out("OUT.TXT", OutputKind::kReplacing);
        out.printLine("new");
        out.close();
        EXPECT_EQ(contents(), "before");
    }
    EXPECT_EQ(contents(), "before");
    EXPECT_EQ(entries(), before);

    FileWriter out("OUT.TXT", OutputKind::kReplacing);
    out.printLine("new");
    out.commit();
    EXPECT_EQ(contents(), "new\r\n");
    if (test::filesHaveModes()) {
        EXPECT_EQ(fs::status(dir / "OUT.TXT").permissions(), mode);
    }
    EXPECT_EQ(entries(), before);

    // What a killed run left, and what only looks like it.
    write(".OUT.TXT.neu-abcdef", "left");
    write(".OUT.TXT.neu-abc", "other");
    removeStaleTemporaries({"OUT.TXT"});
    EXPECT_FALSE(fs::exists(dir / ".OUT.TXT.neu-abcdef"));
    EXPECT_TRUE(fs::exists(dir / ".OUT.TXT.neu-abc"));
}

// A replacing writer whose writing failed (here at the size limit, which
// counts as a full disk) never takes the place of the file of before.
TEST_F(FileTest, AReplacingWriterThatFailedIsNotCommitted)
{
    write("OUT.TXT", "before");
    {
        const test::FileSizeLimit small(16);
        if (!small.active()) GTEST_SKIP() << "no limit of a file's size on this host";
        FileWriter out("OUT.TXT", OutputKind::kReplacing);
        out.print(std::string(100, 'x'));
        EXPECT_EQ(failureOf([&] { out.close(); }), ErrorCode::DiskFull);
        EXPECT_EQ(failureOf([&] { out.commit(); }), ErrorCode::IllegalFunctionCall);
    }
    std::ifstream in(dir / "OUT.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);  // OUT.TXT and Sub
}

// The old name is found as input names are; the new and the removed name are
// the program's own, so a file that matches only without regard to case is
// never replaced or removed.
TEST_F(FileTest, RenameAndRemove)
{
    write("lokator.plz", "table");
    write("LOKATOR.PLZ.ALT", "older");
    write("other.txt", "keep");
    write("EMPTY.TXT", "");
    EXPECT_TRUE(fileExists("EMPTY.TXT"));
    EXPECT_FALSE(fileExists("MISSING.TXT"));
    EXPECT_TRUE(renameFile("LOKATOR.PLZ", "LOKATOR.PLZ.ALT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "lokator.plz"));
    {
        std::ifstream saved(dir / "LOKATOR.PLZ.ALT", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "table");
    }
    EXPECT_FALSE(renameFile("LOKATOR.PLZ", "LOKATOR.PLZ.ALT"));

    if (test::namesTellCaseApart()) {
        EXPECT_FALSE(removeFile("OTHER.TXT"));
        EXPECT_TRUE(std::filesystem::exists(dir / "other.txt"));
    }
    EXPECT_TRUE(removeFile("LOKATOR.PLZ.ALT"));
    EXPECT_FALSE(removeFile("LOKATOR.PLZ.ALT"));

    EXPECT_EQ(failureOf([] { fileExists("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([] { renameFile("NODIR/X.TXT", "NODIR/Y.TXT"); }), ErrorCode::PathNotFound);
    EXPECT_EQ(failureOf([] { removeFile("NODIR/X.TXT"); }), ErrorCode::PathNotFound);
    if (test::readOnlyFoldersBind()) {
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

TEST_F(FileTest, ARewrittenOutputHoldsExactlyWhatWasWrittenOnceClosed)
{
    write("ORT.TXT", std::string(100000, 'o'));
    for (const std::string text : {"first group, long line", "x", ""}) {
        FileWriter rewritten("ORT.TXT", OutputKind::kRewritten);
        rewritten.print(text);
        rewritten.close();
        std::ifstream in(dir / "ORT.TXT", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
}

// A library's file beside the output, under the name of the output's
// temporary files: locked while its run lives, so that a cleaning run leaves
// it alone, and cleared once a run killed outright left it. Gone when done;
// a folder that is not there is told by its errno.
TEST(ScratchFileTest, MadeBesideTheOutputAndClearedOnceLeft)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lokator-scratch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string output = (dir / "orte.xlsx").string();
    std::string made;
    {
        const ScratchFile file(output);
        made = file.path();
        const std::string name = std::filesystem::path(made).filename().string();
        EXPECT_TRUE(name.starts_with(".orte.xlsx.neu-")) << name;
        EXPECT_EQ(name.size(), std::string(".orte.xlsx.neu-XXXXXX").size());
        EXPECT_EQ(std::filesystem::path(made).parent_path(), dir);
        removeStaleTemporaries({output});
        EXPECT_TRUE(std::filesystem::exists(made));
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    // A run that ends without its destructors, as a killed one does.
    if (test::endedWithoutDestructors([&] { new ScratchFile(output); })) {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
        removeStaleTemporaries({output});
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
    }
    try {
        const ScratchFile missing((dir / "nicht-da" / "orte.xlsx").string());
        ADD_FAILURE() << "made in a folder that is not there";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lokator
