#include "textio/postal_code_header.h"

#include <string>

#include "platform/ascii_case.h"

namespace lokator {
namespace {

// Without what a header is read past: blanks, quotes, C0, DEL, and in
// UTF-8 the C1 range and U+00A0.
std::string folded(std::string_view header)
{
    std::string word;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto byte = static_cast<unsigned char>(header[i]);
        if (byte == ' ' || byte == '"' || byte < 0x20 || byte == 0x7F) continue;
        const auto next = i + 1 < header.size() ? static_cast<unsigned char>(header[i + 1]) : 0;
        if (byte == 0xC2 && next >= 0x80 && next <= 0xA0) {
            ++i;
            continue;
        }
        word += header[i];
    }
    return word;
}

}  // namespace

bool namesPostalCodes(std::string_view header)
{
    const std::string word = folded(header);
    for (const std::string_view name : kPostalCodeHeaders)
        if (sameIgnoringCase(word, folded(name))) return true;
    return false;
}

}  // namespace lokator
