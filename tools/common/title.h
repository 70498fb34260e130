#pragma once
// The title of the pages and pictures a tool makes.
#include <string_view>

namespace tools {

inline constexpr std::string_view kDefaultTitle = "Karte der Orte";

// `given` (from --titel), or the default title when none was given.
constexpr std::string_view titleOr(std::string_view given) { return given.empty() ? kDefaultTitle : given; }

}  // namespace tools
