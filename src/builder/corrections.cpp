#include "builder/corrections.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/installed_data.h"
#include "platform/io.h"
#include "platform/line_ends.h"
#include "platform/run_error.h"
#include "platform/utf8.h"
#include "textio/file_names.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr double kEarthRadiusKilometres = 6371.0;

std::string lineError(std::size_t lineNumber, std::string_view what)
{
    return std::string(files::kCorrections) + " Zeile " + std::to_string(lineNumber) + ": " + std::string(what);
}

bool isPostalCode(std::string_view text)
{
    if (text.size() != 5) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The whole token or nothing: "9,5" or "9.5x" is no number here.
bool takeDegrees(std::string_view token, double lowest, double highest, float& value)
{
    double parsed = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(parsed)) return false;
    if (parsed < lowest || parsed > highest) return false;
    value = static_cast<float>(parsed);
    return true;
}

// The next field of blanks-separated text, which moves past it.
std::string_view nextField(std::string_view& rest)
{
    rest = withoutLeadingBlanks(rest);
    const auto end = rest.find(' ');
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return field;
}

// One encoding for the whole file: UTF-8 when it is valid UTF-8 that holds
// more than plain ASCII, else code page 437 as it stands.
std::string asCp437(const std::string& text)
{
    bool ascii = true;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    return !ascii && isValidUtf8(text) ? utf8ToCp437(text) : text;
}

}  // namespace

double kilometresBetween(double lon1, double lat1, double lon2, double lat2)
{
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * kRadians;
    const double dLon = (lon2 - lon1) * kRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusKilometres * std::asin(std::sqrt(std::min(1.0, a)));
}

std::string kilometresText(double kilometres)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, kilometres, std::chars_format::fixed, 1);
    std::string text(buffer, result.ptr);
    // The German decimal comma, whatever the locale says.
    for (char& c : text)
        if (c == '.') c = ',';
    return text + " km";
}

Corrections parseCorrections(std::string_view text)
{
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    const std::string cp437 = asCp437(std::string(text));
    const std::vector<std::string_view> lines = splitLines(cp437);
    Corrections corrections;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        std::string_view rest = withoutTrailingBlanks(withoutLeadingBlanks(lines[i]));
        if (rest.empty() || rest.front() == '#') continue;
        const std::string_view first = nextField(rest);
        Correction correction;
        std::string_view code = first;
        if (first.front() == '-') {
            code.remove_prefix(1);
            correction.withdrawn = true;
            if (!withoutLeadingBlanks(rest).empty())
                throw CorrectionError(lineError(number, "nach -PLZ folgt nichts mehr"));
        }
        if (!isPostalCode(code))
            throw CorrectionError(
                lineError(number, "\"" + std::string(code) + utf8ToCp437("\" ist keine PLZ (fünf Ziffern)")));
        if (!correction.withdrawn) {
            const std::string_view lon = nextField(rest);
            const std::string_view lat = nextField(rest);
            if (!takeDegrees(lon, -180, 180, correction.longitude) || !takeDegrees(lat, -90, 90, correction.latitude))
                throw CorrectionError(
                    lineError(number, utf8ToCp437("erwartet wird \"PLZ Länge Breite Ort\" oder \"-PLZ\", "
                                                  "Länge und Breite in Grad mit Dezimalpunkt")));
            correction.placeName = std::string(withoutLeadingBlanks(rest));
            if (correction.placeName.empty())
                throw CorrectionError(lineError(number, utf8ToCp437("der Ort fehlt (\"PLZ Länge Breite Ort\")")));
        }
        if (!corrections.emplace(std::string(code), std::move(correction)).second)
            throw CorrectionError(lineError(number, "PLZ " + std::string(code) + " steht schon weiter oben"));
    }
    return corrections;
}

Corrections loadCorrections(Io& io)
{
    const BaseFile file = findBaseFile(files::kCorrections);
    if (!file.found) return {};
    if (file.installed)
        io.console.printLine(std::string(files::kCorrections) + " fehlt im Arbeitsordner, gelesen wird " +
                             file.name.shown());
    FileReader reader(file.name);
    std::string text;
    while (!reader.atEnd()) {
        text += reader.lineRead();
        text += '\n';
    }
    reader.close();
    try {
        return parseCorrections(text);
    } catch (const CorrectionError& error) {
        io.console.printEnding(error.what());
        io.console.newLineEnding();
        throw RunEnd(kExitCheckFailed);
    }
}

}  // namespace lokator
