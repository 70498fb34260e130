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

bool isPublishedLink(std::string_view link)
{
    // Browsers drop blanks around a link.
    while (!link.empty() && (link.front() == ' ' || link.front() == '\t')) link.remove_prefix(1);
    const std::string scheme = linkScheme(link);
    if (scheme.empty()) return false;
    const std::string_view rest = link.substr(scheme.size() + 1);
    if (scheme == "mailto") return !rest.empty();
    return (scheme == "http" || scheme == "https") && rest.starts_with("//") && rest.size() > 2;
}

}  // namespace lokator
