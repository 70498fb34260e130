#pragma once
// Buffered readers and writers of files, each owned by the step that opens
// it: a step that returns or ends early has closed its files. Names are in
// code page 437 and found as host_paths.h says.
#include <memory>
#include <string>
#include <string_view>

namespace lokator {

// How the lines of a file read end.
enum class InputKind {
    // Any text: a UTF-8 byte-order mark at its start is skipped, and the
    // first line end of the file decides how its lines end. A CR: lines end
    // at CR, a LF right after it is consumed with it, a lone LF belongs to
    // the line. A LF with no CR before it: lines end at LF, a CR right
    // before a LF is dropped, a lone CR belongs to the line.
    kText,
    // A file of our own (or the sorter's), whose lines all end at CR LF: a
    // LF inside its first line must not make it a file of LF lines.
    kOwn,
};

enum class OutputKind {
    // Created, or truncated at the open.
    kTruncated,
    // A scratch file that is rewritten over and over: the old contents are
    // cut off at the close instead of at the open, which spares a journal
    // commit per rewrite on ext4. Once closed, the file holds exactly what
    // was written. Anything but a regular file is written as kTruncated.
    kScratch,
};

class FileReader {
public:
    FileReader(std::string_view cp437Name, InputKind kind = InputKind::kText);
    ~FileReader();
    FileReader(FileReader&&) noexcept;
    FileReader& operator=(FileReader&&) noexcept;

    // True when no byte remains to be read.
    bool atEnd();
    // All bytes up to the next line end, which is consumed.
    std::string lineRead();
    // The text of the next number: leading blanks, CR and LF skipped, up to a
    // blank, ",", CR, LF or the end of the file.
    std::string numberToken();
    void close() noexcept;
    bool isOpen() const { return state_ != nullptr; }

private:
    struct State;
    State& state();
    std::unique_ptr<State> state_;
};

class FileWriter {
public:
    FileWriter(std::string_view cp437Name, OutputKind kind = OutputKind::kTruncated);
    // A writer not closed is abandoned: what it holds is written as far as
    // it goes, and no error is reported (the run is ending on one already).
    ~FileWriter();
    FileWriter(FileWriter&&) noexcept;
    FileWriter& operator=(FileWriter&&) noexcept;

    void print(std::string_view text);
    void printLine(std::string_view text);  // text, then CR LF
    // Hands what the writer holds to the system, so that a write error shows
    // now and not at some later close.
    void flush();
    void close();
    bool isOpen() const { return state_ != nullptr; }

private:
    struct State;
    State& state();
    void abandon() noexcept;
    std::unique_ptr<State> state_;
};

}  // namespace lokator
