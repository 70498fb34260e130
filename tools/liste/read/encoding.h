#pragma once
// The two encodings a spreadsheet export comes in, and UTF-8 made of either.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace liste {

enum class Encoding { Utf8, Windows1252 };

// The strict UTF-8 check of platform/utf8.h (no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut at the end), fed a
// file in pieces: a character cut between two pieces is completed by the
// next one.
class Utf8Check {
public:
    void feed(std::string_view bytes);
    // True when everything fed so far is UTF-8 and ends on a whole character.
    bool valid() const { return !broken_ && cut_.empty(); }

private:
    bool broken_ = false;
    std::string cut_;  // the start of a character that the next piece goes on with
};

// Windows-1252 as the WHATWG reads it: the five unassigned bytes become the
// C1 controls of the same number.
std::string windows1252ToUtf8(std::string_view bytes);

std::string toUtf8(std::string_view bytes, Encoding encoding);

// The way back for a table written as it came: a character that
// Windows-1252 lacks (none that came from it) becomes "?".
std::string utf8ToWindows1252(std::string_view text);

using lokator::appendUtf8;

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace liste
