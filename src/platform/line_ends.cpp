#include "platform/line_ends.h"

#include <cstring>

namespace lokator {

const char* LineEndRule::next(const char* from, const char* to)
{
    const auto size = static_cast<std::size_t>(to - from);
    switch (decided_) {
    case LineEnd::kCr:
        return static_cast<const char*>(std::memchr(from, '\r', size));
    case LineEnd::kLf:
        return static_cast<const char*>(std::memchr(from, '\n', size));
    case LineEnd::kUndecided:
        break;
    }
    for (const char* at = from; at != to; ++at) {
        if (*at == '\r' || *at == '\n') {
            note(*at);
            return at;
        }
    }
    return nullptr;
}

std::vector<std::string_view> splitLines(std::string_view bytes, LineEndRule rule)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const char* stop = rule.next(bytes.data(), bytes.data() + bytes.size());
        if (stop == nullptr) {
            lines.push_back(bytes);
            break;
        }
        const auto at = static_cast<std::size_t>(stop - bytes.data());
        std::string_view line = bytes.substr(0, at);
        if (rule.dropsCrBefore() && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        bytes.remove_prefix(at + 1);
        if (rule.skipsLfAfter() && bytes.starts_with('\n')) bytes.remove_prefix(1);
    }
    return lines;
}

}  // namespace lokator
