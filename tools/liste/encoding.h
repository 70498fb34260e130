#pragma once
// The two encodings a spreadsheet export comes in, and UTF-8 made of either.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace liste {

enum class Encoding { Utf8, Windows1252 };

// A strict UTF-8 check that can be fed a file in pieces: no overlong forms,
// no surrogates, nothing above U+10FFFF, no sequence cut at the end.
class Utf8Check {
public:
    void feed(std::string_view bytes);
    // True when everything fed so far is UTF-8 and ends on a whole character.
    bool valid() const { return !broken_ && pending_ == 0; }

private:
    bool broken_ = false;
    int pending_ = 0;           // continuation bytes still due
    unsigned char low_ = 0x80;  // the range the next continuation byte must lie in
    unsigned char high_ = 0xBF;
};

bool isUtf8(std::string_view bytes);

// Windows-1252 as the WHATWG reads it: the five unassigned bytes become the
// C1 controls of the same number.
std::string windows1252ToUtf8(std::string_view bytes);

std::string toUtf8(std::string_view bytes, Encoding encoding);

// A code point of the Basic Multilingual Plane (all that either encoding and
// a workbook's _xHHHH_ escape can name) as UTF-8.
void appendUtf8(std::string& out, std::uint32_t code);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace liste
