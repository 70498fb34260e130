#include "check/fields.h"

#include "platform/ascii_case.h"
#include "textio/link_rule.h"

namespace liste {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// ASCII blanks and the no-break space that cells copied from web pages carry.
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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the control character at the front of valid UTF-8: C0, DEL
// and the C1 range U+0080 to U+009F; 0 for any other character.
std::size_t controlAt(std::string_view text)
{
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x20 || b == 0x7F) return 1;
    if (b == 0xC2 && text.size() > 1 && static_cast<unsigned char>(text[1]) < 0xA0) return 2;
    return 0;
}

bool hasControl(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (controlAt(text.substr(i))) return true;
    return false;
}

// A host as people type it: labels of letters, digits and hyphens (and the
// bytes of letters beyond ASCII) between dots, the last of two or more
// ASCII letters. "1.5", "e.V." and "z.B." are none.
bool isBareHost(std::string_view host)
{
    if (host.find(kNoBreakSpace) != std::string_view::npos) return false;
    std::size_t labels = 0;
    while (true) {
        const std::size_t dot = host.find('.');
        const std::string_view label = host.substr(0, dot);
        if (label.empty()) return false;
        for (const char c : label)
            if (!isLetter(c) && !isDigit(c) && c != '-' && static_cast<unsigned char>(c) < 0x80) return false;
        ++labels;
        if (dot == std::string_view::npos) {
            if (labels < 2 || label.size() < 2) return false;
            for (const char c : label)
                if (!isLetter(c)) return false;
            return true;
        }
        host.remove_prefix(dot + 1);
    }
}

// "sv-braun.de", also with a path: no blank, no scheme, a bare host.
bool isBareDomain(std::string_view text)
{
    return text.find(' ') == std::string_view::npos && isBareHost(text.substr(0, text.find_first_of("/?#")));
}

// "info@becker-kiel.de": the characters of an address's local part, one
// "@", a bare host.
bool isMailAddress(std::string_view text)
{
    constexpr std::string_view kLocal = ".!#$%&'*+/=?^_`{|}~-";
    const std::size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return false;
    for (const char c : text.substr(0, at))
        if (!isLetter(c) && !isDigit(c) && kLocal.find(c) == std::string_view::npos &&
            static_cast<unsigned char>(c) < 0x80)
            return false;
    return text.substr(0, at).find(kNoBreakSpace) == std::string_view::npos && isBareHost(text.substr(at + 1));
}

}  // namespace

Code repairCode(std::string_view cell)
{
    const std::string_view given = trimmed(cell);
    std::string_view code = given;
    Code result;
    for (const std::string_view prefix : {"de-", "de ", "d-", "d "}) {
        if (lokator::startsWithIgnoringCase(code, prefix)) {
            code = trimmed(code.substr(prefix.size()));
            result.prefixDropped = true;
            break;
        }
    }
    // A number cell shown with its decimals: "1067.0", "1067,00".
    const std::size_t mark = code.find_first_of(".,");
    if (mark != std::string_view::npos && mark + 1 < code.size() &&
        code.find_first_not_of('0', mark + 1) == std::string_view::npos) {
        code = code.substr(0, mark);
        result.decimalsDropped = true;
    }
    for (const char c : code)
        if (!isDigit(c)) return result;
    if (code.size() == 4) {
        result.code = "0" + std::string(code);
        result.zeroAdded = true;
    } else if (code.size() == 5) {
        result.code = std::string(code);
    } else {
        return result;
    }
    result.repaired = *result.code != given;
    return result;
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

Link checkLink(std::string_view cell)
{
    const std::string_view given = trimmed(cell);
    Link link;
    if (given.empty()) return link;
    link.verdict = Link::Verdict::Refused;
    if (hasControl(given)) {
        link.reason = "Steuerzeichen im Link";
        return link;
    }
    if (lokator::startsWithIgnoringCase(given, "www.")) {
        link.verdict = Link::Verdict::Kept;
        link.link = "https://" + std::string(given);
        return link;
    }
    // Addresses as people type them, without the scheme they mean.
    if (isMailAddress(given) || isBareDomain(given)) {
        link.verdict = Link::Verdict::Kept;
        link.link = (isMailAddress(given) ? "mailto:" : "https://") + std::string(given);
        return link;
    }
    const std::string scheme = lokator::linkScheme(given);
    if (scheme.empty()) {
        link.reason = "keine Adresse mit http, https oder mailto";
        return link;
    }
    for (const std::string_view allowed : {"http", "https", "mailto"}) {
        if (scheme == allowed) {
            link.verdict = Link::Verdict::Kept;
            link.link = std::string(given);
            return link;
        }
    }
    link.reason = "nur http, https und mailto";
    return link;
}

std::string shown(std::string_view cell)
{
    const std::string text = cleanText(cell);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++characters > 60) return text.substr(0, i) + "…";
    }
    return text;
}

}  // namespace liste
