#include "read/encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace liste {
namespace {

// 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// True for the start of a character that more bytes could still complete:
// a lead byte followed by fewer continuation bytes than it calls for.
bool isCutShort(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (rest.size() >= length) return false;
    for (const char c : rest.substr(1))
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) return false;
    return true;
}

}  // namespace

void Utf8Check::feed(std::string_view bytes)
{
    if (broken_) return;
    std::size_t at = 0;
    if (!cut_.empty()) {
        const std::size_t taken = std::min(bytes.size(), 4 - cut_.size());
        const std::string joined = cut_ + std::string(bytes.substr(0, taken));
        const lokator::Utf8Char c = lokator::decodeUtf8(joined);
        if (!c.valid) {
            broken_ = !isCutShort(joined);
            if (!broken_) cut_ = joined;
            return;
        }
        at = c.length - cut_.size();
        cut_.clear();
    }
    while (at < bytes.size()) {
        const std::string_view rest = bytes.substr(at);
        const lokator::Utf8Char c = lokator::decodeUtf8(rest);
        if (!c.valid) {
            broken_ = !isCutShort(rest);
            if (!broken_) cut_ = rest;
            return;
        }
        at += c.length;
    }
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b);
    }
    return out;
}

std::string utf8ToWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += text[at++];
            continue;
        }
        const lokator::Utf8Char c = lokator::decodeUtf8(text.substr(at));
        at += c.length;
        const char32_t code = c.valid ? c.codePoint : U'?';
        const auto* high = std::find(kHighControls.begin(), kHighControls.end(), code);
        if (high != kHighControls.end()) {
            out += static_cast<char>(0x80 + (high - kHighControls.begin()));
        } else {
            out += code >= 0xA0 && code < 0x100 ? static_cast<char>(code) : '?';
        }
    }
    return out;
}

std::string toUtf8(std::string_view bytes, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? std::string(bytes) : windows1252ToUtf8(bytes);
}

}  // namespace liste
