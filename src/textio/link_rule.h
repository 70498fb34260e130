#pragma once
// Which link texts may become an href: a link is written into pages that
// others open, and a browser runs a javascript: link (in any case, split by
// TABs, behind blanks or control characters, its colon written as a
// character reference) as script. The drawn image maps take what
// isAllowedLink allows; the page to publish, and the lists made for it, only
// the published links, which are allowed links too.
#include <string>
#include <string_view>

namespace lokator {

// True for a link that starts, once TAB, LF and CR are taken out anywhere
// and blanks and control characters at its start, with http://, https://,
// mailto:, tel: or ftp:// (any case), and for a relative link: one whose
// part before its first "/", "?" or "#" holds neither ":" nor "&" (so that
// no character reference can make a scheme of it). Anything else keeps its
// label and gets no link.
bool isAllowedLink(std::string_view link);

// The scheme a link starts with as URLs write it (a letter, then letters,
// digits, "+", "-" and "."), in lower case, when a ":" ends it; else empty.
std::string linkScheme(std::string_view link);

// A link of the page to publish: after blanks and TABs at its start,
// http:// or https:// and a host a browser can open, or mailto: and an
// address; any case.
bool isPublishedLink(std::string_view link);

// A host name as a browser opens it: labels of ASCII letters, digits and
// hyphens, or letters beyond ASCII, between dots (one dot may end it), with
// a port of digits after a ":". No comma, blank or other sign.
bool isHostName(std::string_view host);

}  // namespace lokator
