#pragma once
// What becomes of one cell: the repairs of a postal code, the cleaning of a
// label, the rules for a link. All take and give UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace liste {

struct Code {
    std::optional<std::string> code;  // five digits; none: not a postal code
    bool repaired = false;            // more than blanks taken off
    bool zeroAdded = false;           // four digits: the leading zero a number cell lost
    bool prefixDropped = false;       // "D-", "DE " and the like
    bool decimalsDropped = false;     // "1067.0": a number cell shown with its decimals
};
Code repairCode(std::string_view cell);

// Control characters become blanks, blanks at both ends go.
std::string cleanText(std::string_view cell);

struct Link {
    enum class Verdict { None, Kept, Refused };
    Verdict verdict = Verdict::None;
    std::string link;    // when kept
    std::string reason;  // when refused
};
Link checkLink(std::string_view cell);

// A cell as a message shows it: cleaned, and cut after 60 characters.
std::string shown(std::string_view cell);

}  // namespace liste
