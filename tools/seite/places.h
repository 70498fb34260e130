#pragma once
// The input lines of a map run as the vector page needs them: the code and
// its coordinates from LOKATOR.KOO, label and link from LOKATOR.MAP (the only
// file that holds the texts of the list: lokator-seite is not told the name
// of the list, and LOKATOR2.MAP holds the same texts), and from LOKATOR.LOG
// which lines were guessed or had no code. All three hold one entry per input
// line, in the order of the list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace seite {

enum class Standing { Found, Guessed, NoCode };

struct PlaceLine {
    std::uint64_t number = 0;      // in the list, from 1
    std::string code;              // UTF-8, the characters as written
    std::string label, link;       // UTF-8 plain text: references resolved, nothing escaped
    std::string lonText, latText;  // as LOKATOR.KOO writes them, blanks dropped
    double lon = 0, lat = 0;
    Standing standing = Standing::Found;
};

// The bytes of LOKATOR.KOO, LOKATOR.LOG and LOKATOR.MAP. Files that do not
// belong to one complete map run throw InputError.
std::vector<PlaceLine> readPlaces(std::string_view coordinates, std::string_view log, std::string_view fullMap);

// The largest LOKATOR.KOO and LOKATOR.LOG read: far beyond any list a page
// can show, and small enough to hold in memory.
inline constexpr std::size_t kMaxRunFileBytes = std::size_t{64} << 20;

// Each line on its own: valid UTF-8 as UTF-8, anything else as code page
// 437, so that one damaged line cannot turn every umlaut of the page. Control
// characters other than TAB become U+FFFD.
std::string lineAsUtf8(std::string_view bytes);

// An attribute value of an image map as plain text: character references
// (those lokator writes for quotes, angle brackets and "&", and those a list
// holds itself, "&uuml;", "&#252;") become their characters; an unknown one
// stays as written.
std::string resolveReferences(std::string_view text);

// Only these become links on the page: http, https and mailto.
bool isPageLink(std::string_view link);

// The code as the lookup compares it: digits are one number, "1067" is
// "01067"; anything else stays as written.
std::string codeKey(std::string_view code);

}  // namespace seite
