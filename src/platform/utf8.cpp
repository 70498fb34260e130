#include "platform/utf8.h"

namespace lokator {

Utf8Char decodeUtf8(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = utf8SequenceLength(text[0]);
    if (length == 1) return {lead, 1, true};
    if (length == 0) return {};
    // The bits a lead byte of each length holds, and the least code point
    // of that length (anything below is an overlong form).
    static constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t cp = lead & kLeadBits[length];
    const char32_t least = kLeast[length];
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (!isUtf8Continuation(text[i])) return {};
        cp = cp << 6 | (next & 0x3F);
    }
    const bool valid = cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    return {cp, length, valid};
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decodeUtf8(text.substr(i));
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t characters = 0;
    for (const char c : text) characters += !isUtf8Continuation(c);
    return characters;
}

std::size_t utf8Prefix(std::string_view text, std::size_t characters)
{
    std::size_t begun = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isUtf8Continuation(text[i])) continue;
        if (begun++ == characters) return i;
    }
    return text.size();
}

std::size_t utf8CharStart(std::string_view text, std::size_t at)
{
    while (at > 0 && at < text.size() && isUtf8Continuation(text[at])) --at;
    return at;
}

}  // namespace lokator
