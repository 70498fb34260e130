#pragma once
// The text console: 80 columns, 14-column print zones, code page 437 in, UTF-8 out.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/progress.h"

namespace lokator {

class Console {
public:
    static constexpr int kWidth = 80;
    static constexpr int kZoneWidth = 14;

    // `out` takes ordinary output, `err` the messages that end a run. Text
    // that runs past the right edge wraps; the line break goes into a stream
    // only when it is a terminal, so that a file or a pipe keeps every
    // message on one line. The cursor counts the same either way.
    // `seconds` times the progress line (a test's own clock; by default the system's).
    Console(std::FILE* out, std::FILE* err, bool outIsTerminal, bool errIsTerminal = false,
            ProgressLine::Seconds seconds = {});
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void clear();
    // Text at the cursor, no line end.
    void print(std::string_view cp437);
    void newLine();
    void printLine(std::string_view cp437)
    {
        print(cp437);
        newLine();
    }
    // The "," separator: on to the start of the next print zone.
    void nextZone();
    // A message that ends the run: goes to the error stream, at the same cursor.
    void printEnding(std::string_view cp437);
    void newLineEnding();
    // Hands the output to standard output. When that fails the run ends:
    // quietly when a pipe's reader has gone (RunEnd with kExitOutputClosed),
    // else with a RunError. The failure is raised once; what is printed after
    // it is dropped.
    void flush();
    int column() const { return column_; }

    // The progress of a loop over the lines of `label` (code page 437), on
    // standard error when that is a terminal; `total` is 0 when unknown.
    // Standard output gets what it holds first; while the progress shows,
    // a line of standard output is handed on only when it is complete, so
    // that the progress line never stands on half of one.
    ProgressScope showProgress(std::string_view label, std::uint64_t total = 0);
    // Whether a progress line can show at all: standard error is a terminal.
    bool showsProgress() const { return progress_.canShow(); }

private:
    void put(std::string_view cp437, std::string& buffer, bool terminal);
    void breakLine(std::string& buffer);
    void flushOut() noexcept;

    std::FILE* out_;
    std::FILE* err_;
    bool outIsTerminal_;
    bool errIsTerminal_;
    int column_ = 0;
    std::string pending_;  // converted output not yet handed to `out_`
    int outError_ = 0;     // errno of the first failed write to `out_`
    bool outErrorRaised_ = false;
    ProgressLine progress_;
};

}  // namespace lokator
