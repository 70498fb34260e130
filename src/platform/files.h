#pragma once
// Buffered readers and writers of files, each owned by the step that opens
// it: a step that returns or ends early has closed its files. Names are
// found as host_paths.h says.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_paths.h"

namespace lokator {

class Replacement;
class FileSystemError;

// What a reader reads and a writer holds at a time.
inline constexpr std::size_t kFileBufferSize = 1 << 16;

// How the lines of a file read end.
enum class InputKind {
    // Any text: a UTF-8 byte-order mark at its start is skipped; a file that
    // holds a LF anywhere ends its lines at LF (a CR right before it belongs
    // to the line end, a lone CR to the line), a file without any LF ends
    // them at CR (platform/line_ends.h).
    kText,
    // A file of our own (or the sorter's), whose lines all end at CR LF: the
    // same lines, known to end at LF without looking for one.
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
    // One of a run's results, all or nothing, as platform/transaction.h
    // says: written under a temporary name beside the file it replaces
    // (beside a link's target, which it replaces while the link stays), and
    // put in its place only by commit(). Until then the file of before stays
    // as it was, and the temporary file goes when the writer does, or when a
    // signal ends the run. A device or a FIFO is written directly, so that
    // its write errors show when the writer is flushed. A link the kernel
    // would not follow throws FileSystemError.
    kReplacing,
};

class FileReader {
public:
    FileReader(const FileName& name, InputKind kind = InputKind::kText);
    ~FileReader();
    FileReader(FileReader&&) noexcept;
    FileReader& operator=(FileReader&&) noexcept;

    // True when no byte remains to be read.
    bool atEnd();
    // All bytes up to the next line end, which is consumed.
    std::string lineRead();
    // The same line where it stands in the reader's buffer, without a copy:
    // valid until the next read from this reader.
    std::string_view lineView();
    // A line longer than `longest` bytes ends the run, before it is read
    // whole, with LineTooLong at the file's name and the line's number.
    void boundLines(std::size_t longest);
    // What the reader holds of the rest of the file: at least nothing, at
    // most the bytes of its buffer; for looking ahead only.
    std::string_view buffered() const;
    // The text of the next number: leading blanks, CR and LF skipped, up to a
    // blank, ",", CR, LF or the end of the file; a "," that ends it is
    // consumed with it. numberTokenAt reads the same from bytes in memory.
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
    FileWriter(const FileName& name, OutputKind kind = OutputKind::kTruncated);
    // A writer not closed is abandoned: what it holds is written as far as
    // it goes, and no error is reported (the run is ending on one already).
    // A replacing writer not committed removes its temporary file instead.
    ~FileWriter();
    FileWriter(FileWriter&&) noexcept;
    FileWriter& operator=(FileWriter&&) noexcept;

    void print(std::string_view text);
    void printLine(std::string_view text);  // text, then CR LF
    // Hands what the writer holds to the system, so that a write error shows
    // now and not at some later close.
    void flush();
    void close();
    // Closes the writer if it is open; a replacing one then takes the place
    // of the file of before. Call it with the signals held when several
    // files must change together.
    void commit();
    // Closes them and puts each in place of its file of before, in this
    // order, all or none: when one cannot be put in place, those before it
    // are undone and the error is thrown.
    static void commitAll(const std::vector<FileWriter*>& writers);
    // The same with a journal of the commit at `journalName`, which tells the
    // next run how to finish or undo it should this run be killed half-way
    // (platform/transaction.h); `names[i]` is the name of `writers[i]` in
    // it. False when the results are in place but the journal could not be
    // marked done, which the next run then does.
    static bool commitJournaled(const std::vector<FileWriter*>& writers, const std::vector<std::string_view>& names,
                                std::string_view journalName, const std::string& heading);
    bool isOpen() const;
    // What was written, once closed and until the commit: its size and its
    // checksum (platform/checksum.h).
    std::uint64_t size() const;
    std::string checksum() const;

private:
    struct State;
    State& state();
    void abandon() noexcept;
    Replacement* closedReplacement();
    [[noreturn]] static void commitFailed(const std::vector<FileWriter*>& writers, const FileSystemError& error);
    std::unique_ptr<State> state_;
};

// What FileReader::numberToken reads, from bytes in memory: the token from
// `at` on, which moves past it (and past a "," that ends it); nullopt when
// only blanks, CR and LF are left.
inline bool skippedBeforeNumber(char c) { return c == ' ' || c == '\r' || c == '\n'; }
std::optional<std::string_view> numberTokenAt(std::string_view bytes, std::size_t& at);

}  // namespace lokator
