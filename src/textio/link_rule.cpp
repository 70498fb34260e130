#include "textio/link_rule.h"

#include <string>

#include "platform/ascii_case.h"

namespace lokator {
namespace {

constexpr std::string_view kAllowedSchemes[] = {"http://", "https://", "mailto:", "tel:", "ftp://"};

// As a browser reads a link: it drops these anywhere, and C0 controls,
// blanks and DEL before the scheme.
std::string asBrowserReadsIt(std::string_view link)
{
    std::string kept;
    kept.reserve(link.size());
    for (const char c : link)
        if (c != '\t' && c != '\n' && c != '\r') kept += c;
    std::size_t start = 0;
    while (start < kept.size() && (static_cast<unsigned char>(kept[start]) <= 0x20 || kept[start] == 0x7F)) ++start;
    return kept.substr(start);
}

bool isLetter(char c) { return isAsciiLetter(c); }

bool continuesScheme(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the letter beyond ASCII at the front of `text`, 0 for a sign
// there: Latin-1's signs and the no-break space (U+0080 to U+00BF, × and ÷),
// the blanks, dashes and quotes of U+2000 to U+206F, the ideographic blank and
// comma, the full-width signs, and bytes that are no UTF-8.
std::size_t letterBeyondAscii(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(0);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    if (lead == 0xC2) return 0;
    if (lead == 0xC3 && (byte(1) == 0x97 || byte(1) == 0xB7)) return 0;
    if (lead == 0xE2 && byte(1) == 0x80) return 0;
    if (lead == 0xE2 && byte(1) == 0x81 && byte(2) < 0xB0) return 0;
    if (lead == 0xE3 && byte(1) == 0x80 && byte(2) < 0x84) return 0;
    if (lead == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD)) return 0;
    return length;
}

}  // namespace

bool isAllowedLink(std::string_view link)
{
    const std::string text = asBrowserReadsIt(link);
    for (const std::string_view scheme : kAllowedSchemes)
        if (startsWithIgnoringCase(text, scheme)) return true;
    const std::string_view beforePath = std::string_view(text).substr(0, text.find_first_of("/?#"));
    return beforePath.find_first_of(":&") == std::string_view::npos;
}

std::string linkScheme(std::string_view link)
{
    if (link.empty() || !isLetter(link.front())) return {};
    std::size_t end = 1;
    while (end < link.size() && continuesScheme(link[end])) ++end;
    if (end == link.size() || link[end] != ':') return {};
    std::string scheme(link.substr(0, end));
    for (char& c : scheme) c = asciiLower(c);
    return scheme;
}

bool isHostName(std::string_view host)
{
    if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (const char c : port)
            if (!isDigit(c)) return false;
        host = host.substr(0, colon);
    }
    if (host.ends_with('.')) host.remove_suffix(1);
    if (host.empty()) return false;
    std::size_t labelLength = 0;
    for (std::size_t i = 0; i < host.size();) {
        const char c = host[i];
        if (c == '.') {
            if (labelLength == 0) return false;
            labelLength = 0;
            ++i;
        } else if (isLetter(c) || isDigit(c) || c == '-') {
            ++labelLength;
            ++i;
        } else if (const std::size_t length = letterBeyondAscii(host.substr(i))) {
            ++labelLength;
            i += length;
        } else {
            return false;
        }
    }
    return labelLength != 0;
}

bool isPublishedLink(std::string_view link)
{
    // Browsers drop blanks around a link.
    while (!link.empty() && (link.front() == ' ' || link.front() == '\t')) link.remove_prefix(1);
    const std::string scheme = linkScheme(link);
    if (scheme.empty()) return false;
    const std::string_view rest = link.substr(scheme.size() + 1);
    if (scheme == "mailto") return !rest.empty();
    if ((scheme != "http" && scheme != "https") || !rest.starts_with("//")) return false;
    // The host, after a user's name and password a link may carry.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return isHostName(authority);
}

}  // namespace lokator
