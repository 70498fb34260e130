#include "places/places.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "lookup/coordinate_lists.h"
#include "lookup/lookup_log.h"
#include "places/picture.h"
#include "platform/line_ends.h"
#include "textio/file_names.h"
#include "textio/reading.h"

namespace seite {
namespace {

[[noreturn]] void notOfARun(std::string_view file, std::size_t line, std::string_view what)
{
    throw InputError(std::string(file) + " Zeile " + std::to_string(line) + " " + std::string(what));
}

}  // namespace

std::string codeKey(std::string_view code)
{
    const std::string_view digits = lokator::withoutTrailingBlanks(lokator::withoutLeadingBlanks(code));
    if (digits.empty() || digits.size() > 5) return std::string(code);
    for (char c : digits)
        if (c < '0' || c > '9') return std::string(code);
    return std::string(5 - digits.size(), '0') + std::string(digits);
}

std::vector<PlaceLine> readPlaces(std::string_view coordinates, std::string_view log, const ImageMap& fullMap)
{
    constexpr std::string_view kKoo = lokator::files::kCoordinates, kLog = lokator::files::kLookupLog,
                               kMap = lokator::files::kImageMap;
    std::vector<PlaceLine> places;
    const std::vector<std::string_view> kooLines = lokator::splitLines(coordinates);
    places.reserve(kooLines.size());
    for (std::size_t i = 0; i < kooLines.size(); ++i) {
        lokator::KooLine read;
        const lokator::KooFault fault = lokator::readKooLine(kooLines[i], read);
        if (fault == lokator::KooFault::kNotALine) notOfARun(kKoo, i + 1, "ist keine Zeile PLZ und Koordinaten");
        if (fault == lokator::KooFault::kNoCoordinates) notOfARun(kKoo, i + 1, "hat keine Koordinaten");
        PlaceLine place;
        place.number = i + 1;
        place.code = textAsUtf8(read.code);
        place.lonText = read.lonText;
        place.latText = read.latText;
        place.lon = read.lon;
        place.lat = read.lat;
        places.push_back(std::move(place));
    }

    // The labels and links as the drawn pages read them, with the same
    // checks; each circle is one input line, in the list's order.
    std::size_t area = 0;
    for (const Area& a : fullMap.areas) {
        if (a.shape != Shape::Circle) continue;
        if (area < places.size()) {
            places[area].label = decodeCharacterReferences(a.alt.value_or(""));
            places[area].link = decodeCharacterReferences(a.href.value_or(""));
        }
        ++area;
    }
    if (area != places.size())
        throw InputError(std::string(kKoo) + " hat " + std::to_string(places.size()) + " Zeilen und " +
                         std::string(kMap) + " " + std::to_string(area) +
                         " Orte: sie sind nicht vom selben Kartenlauf");

    const std::vector<std::string_view> logLines = lokator::splitLines(log);
    for (std::size_t i = 0; i < logLines.size(); ++i) {
        const auto entry = lokator::readLogLine(logLines[i]);
        if (!entry) notOfARun(kLog, i + 1, "ist keine Zeile, wie ein Kartenlauf sie schreibt");
        if (entry->number == 0 || entry->number > places.size())
            notOfARun(kLog, i + 1,
                      "nennt die Zeile " + std::to_string(entry->number) + ", " + std::string(kKoo) + " hat " +
                          std::to_string(places.size()) + ": sie sind nicht vom selben Kartenlauf");
        PlaceLine& place = places[entry->number - 1];
        if (place.code != textAsUtf8(entry->code))
            notOfARun(kLog, i + 1,
                      "nennt eine andere PLZ als " + std::string(kKoo) + ": sie sind nicht vom selben Kartenlauf");
        place.standing = entry->noCode ? Standing::NoCode : Standing::Guessed;
    }
    return places;
}

void checkPlacesInFrame(const std::vector<PlaceLine>& lines, const lokator::MapFrame& frame)
{
    for (const PlaceLine& line : lines) {
        if (line.standing == Standing::NoCode) continue;
        try {
            lokator::project(frame, line.lon, line.lat);
        } catch (const std::exception&) {
            notOfARun(lokator::files::kCoordinates, line.number,
                      "hat Koordinaten au\xC3\x9F"
                      "erhalb jeder Karte (\xC3\x9C"
                      "berlauf)");
        }
    }
}

}  // namespace seite
