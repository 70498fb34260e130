#pragma once
// What ends a line of a text file. The program writes CR LF, and its lines may
// hold a lone LF (a label copied from a list); editors here write LF. So the
// first line end met decides for the whole file: after a CR, lines end at CR
// and a LF right after it belongs to the line end; after a LF, lines end at
// LF and a CR right before it belongs to the line end.
#include <string_view>
#include <vector>

namespace lokator {

enum class LineEnd { kUndecided, kCr, kLf };

// The rule for one file read from its start, piece by piece as a reader gets
// its bytes. A reader that knows the line end beforehand (a file the program
// wrote itself) fixes it.
class LineEndRule {
public:
    LineEndRule() = default;
    explicit LineEndRule(LineEnd fixed) : decided_(fixed) {}

    LineEnd decided() const { return decided_; }

    // The first byte in [from, to) that ends a line, or null. Until a line end
    // has been met, either byte does, and the first one decides.
    const char* next(const char* from, const char* to);

    // A CR or LF met where no line is being read (between numbers) decides too.
    void note(char c)
    {
        if (decided_ == LineEnd::kUndecided) decided_ = c == '\r' ? LineEnd::kCr : LineEnd::kLf;
    }

    // After a line ended at LF: a CR at the end of the line's bytes is part of the line end.
    bool dropsCrBefore() const { return decided_ == LineEnd::kLf; }
    // After a line ended at CR: a LF that comes next is part of the line end.
    bool skipsLfAfter() const { return decided_ == LineEnd::kCr; }

private:
    LineEnd decided_ = LineEnd::kUndecided;
};

// The lines of a whole file. A last line without a line end is a line; after
// a last line end there is none.
std::vector<std::string_view> splitLines(std::string_view bytes, LineEndRule rule = {});

}  // namespace lokator
