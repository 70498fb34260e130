#include "platform/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host_test_support.h"
#include "platform/console.h"

namespace lokator {
namespace {

std::string contents(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    return text;
}

struct Streams {
    std::FILE* out = lokator::test::scratchStream();
    std::FILE* err = lokator::test::scratchStream();
    ~Streams()
    {
        std::fclose(out);
        std::fclose(err);
    }
};

// A clock that a test moves on by hand.
struct HandClock {
    double now = 100;
    ProgressLine::Seconds seconds()
    {
        return [this] { return now; };
    }
};

const std::string kErase = "\r\x1b[K";

std::string times(int n, const std::string& text)
{
    std::string all;
    for (int i = 0; i < n; ++i) all += text;
    return all;
}

TEST(ProgressLine, Texts)
{
    const std::string u = "\xc3\xbc";  // one column, two bytes
    const struct {
        std::string label;
        std::uint64_t done, total;
        double seconds;
        std::string text;
    } cases[] = {
        {"LISTE.TXT", 5568, 20000, 0.4, "LISTE.TXT: 5568 von 20000 Zeilen, 0 s"},
        {"LOKATOR.DAT", 12000, 0, 59.9, "LOKATOR.DAT: 12000 Zeilen, 59 s"},
        {"LISTE.TXT", 7, 0, 75, "LISTE.TXT: 7 Zeilen, 1:15 min"},
        {"LISTE.TXT", 7, 0, 3725, "LISTE.TXT: 7 Zeilen, 62:05 min"},
        {"", 1, 2, 0, "1 von 2 Zeilen, 0 s"},
        // Never wider than 79 columns, cut at a character, not inside one.
        {"Kunden_" + times(40, u) + ".TXT", 123456789, 987654321, 1,
         "Kunden_" + times(35, u) + ": 123456789 von 987654321 Zeilen, 1 s"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressLine::text(c.label, c.done, c.total, c.seconds), c.text) << c.label;
}

TEST(ProgressLine, DrawsAFewTimesASecondInPlaceAndErasesItself)
{
    Streams s;
    HandClock clock;
    ProgressLine line(s.err, clock.seconds());
    line.start("LISTE.TXT", 1000);
    std::uint64_t done = 0;
    auto lines = [&](int n) {
        for (int i = 0; i < n; ++i) line.update(++done);
    };
    lines(512);
    EXPECT_EQ(contents(s.err), "") << "no time has passed";
    clock.now += 0.3;
    lines(63);
    EXPECT_EQ(contents(s.err), "") << "the clock is asked every 64th line only";
    lines(1);
    const std::string first = "\rLISTE.TXT: 576 von 1000 Zeilen, 0 s\x1b[K";
    EXPECT_EQ(contents(s.err), first);
    clock.now += 0.1;
    lines(256);
    EXPECT_EQ(contents(s.err), first) << "drawn again only after a quarter of a second";
    clock.now += 2;
    lines(64);
    const std::string second = "\rLISTE.TXT: 896 von 1000 Zeilen, 2 s\x1b[K";
    EXPECT_EQ(contents(s.err), first + second);
    line.clear();
    line.clear();
    EXPECT_EQ(contents(s.err), first + second + kErase) << "erased once";
    line.stop();
    clock.now += 5;
    lines(640);
    EXPECT_EQ(contents(s.err), first + second + kErase) << "stopped: neither erased again nor drawn";
}

// With standard error no terminal, nothing is ever written, not even an erase.
TEST(ProgressLine, WithoutATerminalConsoleOutputIsUntouched)
{
    for (const bool outIsTerminal : {false, true}) {
        Streams s;
        HandClock clock;
        {
            Console console(s.out, s.err, outIsTerminal, false, clock.seconds());
            EXPECT_FALSE(console.showsProgress());
            console.print("PLZ werden herausgesucht");
            ProgressScope progress = console.showProgress("LISTE.TXT", 10);
            for (int i = 1; i <= 1000; ++i) {
                clock.now += 0.01;
                progress.update(static_cast<std::uint64_t>(i));
                console.print(".");
            }
        }
        EXPECT_EQ(contents(s.err), "");
        if (!outIsTerminal) {
            EXPECT_EQ(contents(s.out), "PLZ werden herausgesucht" + std::string(1000, '.'));
        }
    }
}

// On a terminal the console hands on only whole lines while the progress
// shows, erases the progress line first, and everything once it is over.
TEST(ProgressLine, TheConsoleErasesItBeforeItWritesAndNeverSplitsALine)
{
    Streams s;
    HandClock clock;
    {
        Console console(s.out, s.err, true, true, clock.seconds());
        console.printLine("Breite: 47");
        console.print("PLZ werden herausgesucht");
        {
            ProgressScope progress = console.showProgress("LISTE.TXT");
            EXPECT_EQ(contents(s.out), "Breite: 47\n") << "the whole line, not the half one";
            clock.now += 1;
            for (std::uint64_t i = 1; i <= 64; ++i) progress.update(i);
            EXPECT_EQ(contents(s.err), "\rLISTE.TXT: 64 Zeilen, 1 s\x1b[K");
            console.print(std::string(100, '.'));  // wraps at 80 columns on a terminal
            console.flush();
            EXPECT_EQ(contents(s.out), "Breite: 47\nPLZ werden herausgesucht" + std::string(56, '.') + "\n");
            EXPECT_EQ(contents(s.err), "\rLISTE.TXT: 64 Zeilen, 1 s\x1b[K" + kErase);
            clock.now += 1;
            for (std::uint64_t i = 65; i <= 128; ++i) progress.update(i);
        }
        EXPECT_EQ(contents(s.err),
                  "\rLISTE.TXT: 64 Zeilen, 1 s\x1b[K" + kErase + "\rLISTE.TXT: 128 Zeilen, 2 s\x1b[K" + kErase);
        console.flush();
        EXPECT_EQ(contents(s.out),
                  "Breite: 47\nPLZ werden herausgesucht" + std::string(56, '.') + "\n" + std::string(44, '.'));
        // A message that ends the run stops the line for good.
        ProgressScope progress = console.showProgress("LISTE.TXT");
        clock.now += 1;
        for (std::uint64_t i = 1; i <= 64; ++i) progress.update(i);
        console.printEnding("Fehler");
        for (std::uint64_t i = 65; i <= 640; ++i) {
            clock.now += 1;
            progress.update(i);
        }
    }
    EXPECT_EQ(contents(s.err), "\rLISTE.TXT: 64 Zeilen, 1 s\x1b[K" + kErase + "\rLISTE.TXT: 128 Zeilen, 2 s\x1b[K" +
                                   kErase + "\rLISTE.TXT: 64 Zeilen, 1 s\x1b[K" + kErase + "Fehler");
}

}  // namespace
}  // namespace lokator
