#pragma once
// What a cell holds as a person reads it: without control characters and
// without the blanks at its ends. All take and give UTF-8.
#include <string>
#include <string_view>

namespace liste {

// The no-break space that cells copied from web pages carry.
inline constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// Without ASCII blanks and no-break spaces at both ends.
std::string_view trimmed(std::string_view text);

// A control character anywhere: C0, DEL or the C1 range U+0080 to U+009F.
bool hasControl(std::string_view text);

// Control characters become blanks, blanks at both ends go.
std::string cleanText(std::string_view cell);

// A cell as a message shows it: cleaned, and cut after 60 characters.
std::string shown(std::string_view cell);

}  // namespace liste
