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

struct Link {
    // NotAnAddress: http or https, but no host a browser can open.
    enum class Verdict { None, Kept, Refused, NotAnAddress };
    Verdict verdict = Verdict::None;
    std::string link;    // when kept
    std::string reason;  // when refused
};
Link checkLink(std::string_view cell);

}  // namespace liste
