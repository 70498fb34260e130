#include "places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "file_io.h"
#include "picture.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/installed_data.h"
#include "textio/file_names.h"

namespace seite {
namespace {

// As lokator reads its text files: the first line end decides. After a CR,
// lines end at CR (a LF right after it belongs to the line end); after a LF,
// lines end at LF (a CR right before it belongs to the line end). An empty
// last line is no line.
std::vector<std::string_view> splitLines(std::string_view bytes)
{
    const auto first = bytes.find_first_of("\r\n");
    const char end = first != std::string_view::npos && bytes[first] == '\r' ? '\r' : '\n';
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const auto at = bytes.find(end);
        std::string_view line = bytes.substr(0, at);
        if (end == '\n' && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos) break;
        bytes.remove_prefix(at + 1);
        if (end == '\r' && bytes.starts_with('\n')) bytes.remove_prefix(1);
    }
    return lines;
}

std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return std::pair{char32_t{lead}, std::size_t{1}};
    std::size_t length = 0;
    char32_t cp = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return std::pair{cp, length};
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto decoded = decodeUtf8(text.substr(i));
        if (!decoded) return false;
        i += decoded->second;
    }
    return true;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool forbiddenControl(char32_t cp) { return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F); }

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || forbiddenControl(cp)) {
        out += kReplacement;
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The named references a German list is likely to hold; the rest of HTML's
// two thousand stay as written.
struct NamedReference {
    std::string_view name;
    char32_t cp;
};
constexpr NamedReference kNamed[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},    {"nbsp", 0xA0},
    {"auml", 0xE4},    {"ouml", 0xF6},    {"uuml", 0xFC},    {"Auml", 0xC4},     {"Ouml", 0xD6},    {"Uuml", 0xDC},
    {"szlig", 0xDF},   {"eacute", 0xE9},  {"egrave", 0xE8},  {"agrave", 0xE0},   {"aacute", 0xE1},  {"ecirc", 0xEA},
    {"ccedil", 0xE7},  {"Eacute", 0xC9},  {"oslash", 0xF8},  {"aring", 0xE5},    {"euml", 0xEB},    {"iuml", 0xEF},
    {"ntilde", 0xF1},  {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},      {"middot", 0xB7},  {"sect", 0xA7},
    {"euro", 0x20AC},  {"ndash", 0x2013}, {"mdash", 0x2014}, {"bdquo", 0x201E},  {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"sbquo", 0x201A}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"hellip", 0x2026},
};

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The reference at the start of `text` ("&...;"), and its length.
std::optional<std::pair<char32_t, std::size_t>> reference(std::string_view text)
{
    const auto semicolon = text.find(';');
    if (semicolon == std::string_view::npos || semicolon < 2 || semicolon > 32) return std::nullopt;
    const std::string_view body = text.substr(1, semicolon - 1);
    if (body[0] == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (digits.empty() || end != digits.data() + digits.size()) return std::nullopt;
        if (error != std::errc()) value = 0xFFFD;  // too large: not a character
        return std::pair{char32_t{value}, semicolon + 1};
    }
    for (char c : body)
        if (!isAlnum(c)) return std::nullopt;
    for (const NamedReference& named : kNamed)
        if (named.name == body) return std::pair{named.cp, semicolon + 1};
    return std::nullopt;
}

[[noreturn]] void notOfARun(std::string_view file, std::size_t line, std::string_view what)
{
    throw InputError(std::string(file) + " Zeile " + std::to_string(line) + " " + std::string(what));
}

std::optional<double> coordinate(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// The texts of one area line of LOKATOR.MAP, still as attribute values.
// lokator writes a quote inside a text as "&quot;"; should a list's own
// quote get through, the link still begins at the first ` href="`.
struct AreaTexts {
    std::string_view alt, href;
};
std::optional<AreaTexts> areaTexts(std::string_view line)
{
    constexpr std::string_view altStart = " alt=\"", hrefStart = "\" href=\"", end = "\">";
    if (!trimmed(line).starts_with("<area shape=\"circle\" coords=\"") || !line.ends_with(end)) return std::nullopt;
    const auto alt = line.find(altStart);
    if (alt == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(alt + altStart.size());
    // The quote that opens the text may be the one that ends the line.
    if (rest.size() < end.size()) return std::nullopt;
    rest.remove_suffix(end.size());
    const auto href = rest.find(hrefStart);
    if (href == std::string_view::npos) return AreaTexts{rest, {}};
    return AreaTexts{rest.substr(0, href), rest.substr(href + hrefStart.size())};
}

struct LogEntry {
    std::uint64_t number = 0;
    std::string_view code;
    Standing standing = Standing::Found;
};
std::optional<LogEntry> logEntry(std::string_view line)
{
    LogEntry entry;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), entry.number);
    if (error != std::errc() || end == line.data() || end == line.data() + line.size() || *end != ' ')
        return std::nullopt;
    std::string_view rest = line.substr(static_cast<std::size_t>(end - line.data()) + 1);
    constexpr std::string_view noCode = " keine PLZ", guessed = " nicht gefunden, ";
    if (rest.ends_with(noCode)) {
        entry.standing = Standing::NoCode;
        entry.code = rest.substr(0, rest.size() - noCode.size());
    } else if (const auto at = rest.find(guessed); at != std::string_view::npos && at <= 5) {
        entry.standing = Standing::Guessed;
        entry.code = rest.substr(0, at);
    } else {
        return std::nullopt;
    }
    return entry;
}

}  // namespace

std::string lineAsUtf8(std::string_view bytes)
{
    const std::string utf8 = isValidUtf8(bytes) ? std::string(bytes) : lokator::cp437ToUtf8(bytes);
    std::string clean;
    clean.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [cp, length] = *decodeUtf8(std::string_view(utf8).substr(i));
        if (forbiddenControl(cp))
            clean += kReplacement;
        else
            clean.append(utf8, i, length);
        i += length;
    }
    return clean;
}

std::string resolveReferences(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    while (!text.empty()) {
        const auto amp = text.find('&');
        plain += text.substr(0, amp);
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp);
        if (const auto ref = reference(text)) {
            appendUtf8(plain, ref->first);
            text.remove_prefix(ref->second);
        } else {
            plain += '&';
            text.remove_prefix(1);
        }
    }
    return plain;
}

bool isPageLink(std::string_view link)
{
    // Browsers drop blanks around a link; the scheme is read without case.
    while (!link.empty() && (link.front() == ' ' || link.front() == '\t')) link.remove_prefix(1);
    const auto colon = link.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(link.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (scheme == "mailto") return link.size() > colon + 1;
    return (scheme == "http" || scheme == "https") && link.substr(colon + 1).starts_with("//") &&
           link.size() > colon + 3;
}

std::string codeKey(std::string_view code)
{
    std::string_view digits = code;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    if (digits.empty() || digits.size() > 5) return std::string(code);
    for (char c : digits)
        if (c < '0' || c > '9') return std::string(code);
    return std::string(5 - digits.size(), '0') + std::string(digits);
}

namespace {

std::string readLimited(const std::string& path, std::string_view name, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT)
            throw InputError(std::string(name) +
                             " nicht gefunden: zuerst 'lokator LISTE KARTE {r,a}' in diesem Ordner laufen lassen");
        throw FileError(std::string(name) + " kann nicht gelesen werden: " + std::strerror(errno));
    }
    const std::string tooLarge = std::string(name) + " ist größer als " + std::to_string(limit >> 20) +
                                 " MB: so lang ist keine Liste, die eine Seite zeigen kann";
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit) {
        ::close(fd);
        throw InputError(tooLarge);
    }
    std::string bytes;
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw FileError(std::string(name) + " kann nicht gelesen werden: " + std::strerror(error));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A pipe or device has no size to test beforehand.
        if (bytes.size() > limit) {
            ::close(fd);
            throw InputError(tooLarge);
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::string readRunFile(std::string_view name, std::size_t limit)
{
    return readLimited(lokator::hostPath(name), name, limit);
}

std::string readBorderFile()
{
    const std::string_view name = lokator::files::kBorder;
    if (!lokator::fileExists(name)) {
        const std::string installed = lokator::installedDataFile(name);
        if (!installed.empty()) return readLimited(installed, name, kMaxRunFileBytes);
    }
    return readRunFile(name, kMaxRunFileBytes);
}

std::vector<PlaceLine> readPlaces(std::string_view coordinates, std::string_view log, std::string_view fullMap)
{
    constexpr std::string_view kKoo = "LOKATOR.KOO", kLog = "LOKATOR.LOG", kMap = "LOKATOR.MAP";
    std::vector<PlaceLine> places;
    const std::vector<std::string_view> kooLines = splitLines(coordinates);
    places.reserve(kooLines.size());
    for (std::size_t i = 0; i < kooLines.size(); ++i) {
        // The code, then two numbers of seven characters each.
        const std::string_view line = kooLines[i];
        if (line.size() < 14 || line.size() > 19) notOfARun(kKoo, i + 1, "ist keine Zeile PLZ und Koordinaten");
        const std::string_view lon = line.substr(line.size() - 14, 7), lat = line.substr(line.size() - 7);
        const auto lonValue = coordinate(lon), latValue = coordinate(lat);
        if (!lonValue || !latValue) notOfARun(kKoo, i + 1, "hat keine Koordinaten");
        PlaceLine place;
        place.number = i + 1;
        place.code = lineAsUtf8(line.substr(0, line.size() - 14));
        place.lonText = trimmed(lon);
        place.latText = trimmed(lat);
        place.lon = *lonValue;
        place.lat = *latValue;
        places.push_back(std::move(place));
    }

    const std::vector<std::string_view> mapLines = splitLines(fullMap);
    std::size_t area = 0;
    std::size_t line = 1;
    for (; line < mapLines.size() && mapLines[line] != "</map>"; ++line) {
        const auto texts = areaTexts(mapLines[line]);
        if (!texts) notOfARun(kMap, line + 1, "ist keine Zeile eines Ortes, wie ein Kartenlauf sie schreibt");
        if (area < places.size()) {
            const std::string decoded = lineAsUtf8(mapLines[line]);
            // The texts are found again in the decoded line: decoding keeps
            // the ASCII around them.
            const auto again = areaTexts(decoded);
            places[area].label = resolveReferences(again->alt);
            places[area].link = resolveReferences(again->href);
        }
        ++area;
    }
    if (mapLines.empty() || line >= mapLines.size())
        throw InputError(std::string(kMap) + " endet ohne seine letzte Zeile </map>: der Kartenlauf brach ab");
    if (area != places.size())
        throw InputError(std::string(kKoo) + " hat " + std::to_string(places.size()) + " Zeilen und " +
                         std::string(kMap) + " " + std::to_string(area) +
                         " Orte: sie sind nicht vom selben Kartenlauf");

    const std::vector<std::string_view> logLines = splitLines(log);
    for (std::size_t i = 0; i < logLines.size(); ++i) {
        const auto entry = logEntry(logLines[i]);
        if (!entry) notOfARun(kLog, i + 1, "ist keine Zeile, wie ein Kartenlauf sie schreibt");
        if (entry->number == 0 || entry->number > places.size())
            notOfARun(kLog, i + 1,
                      "nennt die Zeile " + std::to_string(entry->number) + ", " + std::string(kKoo) + " hat " +
                          std::to_string(places.size()) + ": sie sind nicht vom selben Kartenlauf");
        PlaceLine& place = places[entry->number - 1];
        if (place.code != lineAsUtf8(entry->code))
            notOfARun(kLog, i + 1,
                      "nennt eine andere PLZ als " + std::string(kKoo) + ": sie sind nicht vom selben Kartenlauf");
        place.standing = entry->standing;
    }
    return places;
}

}  // namespace seite
