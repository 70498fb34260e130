#include "builder/place_line.h"

#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr std::string_view kCoordinateMask = "###.####";

std::string_view columns(std::string_view line, std::size_t from, std::size_t count)
{
    return firstChars(fromColumn(line, from), count);
}

}  // namespace

std::string placeLine(std::string_view postalCode, float longitude, float latitude, std::string_view placeName,
                      std::string_view placePart, std::string_view placeSubPart)
{
    std::string line(postalCode);
    line += maskedNumber(longitude, kCoordinateMask);
    line += maskedNumber(latitude, kCoordinateMask);
    line += ' ';
    line += placeName;
    line += ' ';
    line += placePart;
    line += ' ';
    line += placeSubPart;
    return line;
}

std::string_view placeLineCode(std::string_view line) { return firstChars(line, 5); }

double placeLineLongitude(std::string_view line) { return textValue(columns(line, 6, 8)); }

double placeLineLatitude(std::string_view line) { return textValue(columns(line, 14, 8)); }

bool isCentralPlaceLine(std::string_view line) { return line.find("  -  -") != std::string_view::npos; }

}  // namespace lokator
