#include "check/fields.h"

#include "platform/ascii_case.h"
#include "read/cell_text.h"
#include "textio/link_rule.h"

namespace liste {
namespace {

bool isDigit(char c) { return lokator::isAsciiDigit(c); }

bool isLetter(char c) { return lokator::isAsciiLetter(c); }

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
    // A host typed with a comma for its dot gets no scheme that would make it look opened.
    const auto kept = [&](std::string text) {
        link.verdict = lokator::isPublishedLink(text) ? Link::Verdict::Kept : Link::Verdict::NotAnAddress;
        if (link.verdict == Link::Verdict::Kept) link.link = std::move(text);
        return link;
    };
    if (lokator::startsWithIgnoringCase(given, "www.")) return kept("https://" + std::string(given));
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
    if (scheme == "http" || scheme == "https") return kept(std::string(given));
    if (scheme == "mailto") {
        link.verdict = Link::Verdict::Kept;
        link.link = std::string(given);
        return link;
    }
    link.reason = "nur http, https und mailto";
    return link;
}

}  // namespace liste
