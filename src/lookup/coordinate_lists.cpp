#include "lookup/coordinate_lists.h"

#include <charconv>
#include <cmath>

#include "map/map_frame.h"
#include "platform/graphics_screen.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {

float symbolSize(std::int16_t markerRadius, const MapFrame& frame)
{
    const double across = frame.wideLayout ? frame.lonSpan : frame.latSpan;
    return storedSingle(2 * markerRadius / static_cast<double>(GraphicsScreen::kWidth) * across, "symbolSize");
}

namespace {

constexpr std::string_view kKooMask = "####.##";
constexpr std::size_t kKooNumberWidth = kKooMask.size();
constexpr std::size_t kLongestCode = 5;

// As the mask wrote it: a finite number and nothing else.
bool readKooNumber(std::string_view text, double& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

std::string kooNumber(float value) { return maskedNumber(value, kKooMask); }

KooFault readKooLine(std::string_view line, KooLine& read)
{
    const std::size_t numbers = 2 * kKooNumberWidth;
    if (line.size() < numbers || line.size() > numbers + kLongestCode) return KooFault::kNotALine;
    read.code = line.substr(0, line.size() - numbers);
    read.lonText = withoutLeadingBlanks(line.substr(line.size() - numbers, kKooNumberWidth));
    read.latText = withoutLeadingBlanks(line.substr(line.size() - kKooNumberWidth));
    if (!readKooNumber(read.lonText, read.lon) || !readKooNumber(read.latText, read.lat))
        return KooFault::kNoCoordinates;
    return KooFault::kNone;
}

std::string priNumber(float value) { return shortNumberText(value); }

std::string kooCoordinates(std::string_view lonText, std::string_view latText)
{
    std::string text(lonText);
    text += latText;
    return text;
}

std::string priLine(std::string_view lonText, std::string_view latText, std::string_view sizeText)
{
    std::string line(lonText);
    line += " -";
    line += latText;
    line += " -";
    line += sizeText;
    line += " scope2.wmf";
    return line;
}

std::string pmpLine(float markerLon, float markerLat)
{
    std::string line = priNumber(markerLon);
    line += " -";
    line += priNumber(markerLat);
    line += " 50";
    line += " scope2.wmf";
    return line;
}

void writeCoordinateLines(CoordinateLists& lists, std::string_view inputCode, std::string_view kooCoordinatesLine,
                          std::string_view priLineWithEnd)
{
    lists.koo.print(inputCode);
    lists.koo.print(kooCoordinatesLine);
    lists.pri.print(priLineWithEnd);
}

}  // namespace lokator
