#pragma once
// Files addressed by channel numbers 1 to 9, and the mapping of DOS-style names
// (code page 437, not case-sensitive) onto the host's file system.
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace lokator {

// The host path for a name in code page 437. A name without an exact match is
// matched component by component without regard to case; an exact match wins.
std::string hostPath(std::string_view cp437Name);

// True when the file exists and holds at least one byte besides a byte-order
// mark. Creates nothing. A name that is not valid or whose directory is
// missing ends the run.
bool fileHasContent(std::string_view cp437Name);

// Whether anything of that name exists, whatever its length.
bool fileExists(std::string_view cp437Name);
// Gives a file a new name in its folder, replacing what has that name. The
// new name and a removed name are taken exactly as output names are: only
// the file the program itself would write is ever replaced or removed.
// False when there is nothing of the old name (or of the removed one).
bool renameFile(std::string_view fromCp437, std::string_view toCp437);
bool removeFile(std::string_view cp437Name);
// True when something exists under exactly this name, no case matched.
bool existsAsSpelt(std::string_view cp437Name);

class Channels {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 9;

    Channels();
    ~Channels();
    Channels(const Channels&) = delete;
    Channels& operator=(const Channels&) = delete;

    void openInput(int channel, std::string_view cp437Name);
    // For a file of our own (or the sorter's), whose lines all end at CR LF:
    // a LF inside its first line must not make it a file of LF lines.
    void openOwnInput(int channel, std::string_view cp437Name);
    // Creates the file or truncates it.
    void openOutput(int channel, std::string_view cp437Name);
    void openBinaryOutput(int channel, std::string_view cp437Name);
    // Like openOutput for a scratch file that is rewritten over and over:
    // the old contents are cut off when the channel is closed instead of at
    // the open, which spares a journal commit per rewrite on ext4. Once
    // closed, the file holds exactly what was written.
    void openScratchOutput(int channel, std::string_view cp437Name);
    bool isOpen(int channel) const;

    // Input is text: a UTF-8 byte-order mark at the start of a file is
    // skipped, and the first line end of a file decides how its lines end.
    // A CR: lines end at CR, a LF right after it is consumed with it, a lone
    // LF belongs to the line. A LF with no CR before it: lines end at LF, a
    // CR right before a LF is dropped, a lone CR belongs to the line.

    // True when no byte remains to be read.
    bool atEnd(int channel);
    // All bytes up to the next line end, which is consumed.
    std::string lineRead(int channel);
    // The text of the next number: leading blanks, CR and LF skipped, up to a
    // blank, ",", CR, LF or the end of the file.
    std::string numberToken(int channel);

    void print(int channel, std::string_view text);
    void printLine(int channel, std::string_view text);  // text, then CR LF
    void close(int channel);
    void closeAll();
    // Hands what the output channels hold to the system, so that a write
    // error shows now and not at some later close.
    void flushAll();
    // Closes everything without reporting errors, for runs that end on an error.
    void abandonAll() noexcept;

private:
    struct Channel;
    Channel& input(int channel);
    Channel& output(int channel);
    Channel& slot(int channel);
    void open(int channel, std::string_view cp437Name, int mode);

    std::array<std::unique_ptr<Channel>, kLast + 1> channels_;
};

}  // namespace lokator
