#pragma once
// Letters without regard to case, as names, schemes and headers are
// compared: A to Z only, so that no locale and no byte of UTF-8 or code
// page 437 above 0x7F can change the outcome.
#include <cstddef>
#include <string>
#include <string_view>

namespace lokator {

constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string asciiLowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

inline std::string asciiUppered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

constexpr bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && sameIgnoringCase(text.substr(0, start.size()), start);
}

constexpr bool endsWithIgnoringCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && sameIgnoringCase(text.substr(text.size() - end.size()), end);
}

}  // namespace lokator
