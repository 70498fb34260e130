#include "read/cell_text.h"

#include "platform/utf8.h"

namespace liste {
namespace {

// The length of the control character at the front of valid UTF-8: C0, DEL
// and the C1 range U+0080 to U+009F; 0 for any other character.
std::size_t controlAt(std::string_view text)
{
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x20 || b == 0x7F) return 1;
    if (b == 0xC2 && text.size() > 1 && static_cast<unsigned char>(text[1]) < 0xA0) return 2;
    return 0;
}

}  // namespace

std::string_view trimmed(std::string_view text)
{
    while (true) {
        if (!text.empty() &&
            (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
            text.remove_prefix(1);
        else if (text.starts_with(kNoBreakSpace))
            text.remove_prefix(kNoBreakSpace.size());
        else
            break;
    }
    while (true) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
            text.remove_suffix(1);
        else if (text.ends_with(kNoBreakSpace))
            text.remove_suffix(kNoBreakSpace.size());
        else
            break;
    }
    return text;
}

bool hasControl(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (controlAt(text.substr(i))) return true;
    return false;
}

std::string cleanText(std::string_view cell)
{
    std::string text;
    text.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size();) {
        if (const std::size_t n = controlAt(cell.substr(i))) {
            text += ' ';
            i += n;
        } else {
            text += cell[i++];
        }
    }
    return std::string(trimmed(text));
}

std::string shown(std::string_view cell)
{
    const std::string text = cleanText(cell);
    const std::size_t end = lokator::utf8Prefix(text, 60);
    return end < text.size() ? text.substr(0, end) + "…" : text;
}

}  // namespace liste
