#include "lookup/coordinate_lists.h"

#include "lookup/lookup.h"
#include "platform/files.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {

void openCoordinateLists(Channels& channels)
{
    channels.openOutput(kKooChannel, files::kCoordinates);
    channels.openOutput(kPriChannel, files::kSymbols);
    channels.openOutput(kPmpChannel, files::kMarkerPlaces);
}

float symbolSize(std::int16_t markerRadius, const FrameView& frame)
{
    const double across = frame.wideLayout ? frame.lonSpan : frame.latSpan;
    return storedSingle(2 * markerRadius / 640.0 * across, "symbolSize");
}

std::string kooNumber(float value) { return maskedNumber(value, "####.##"); }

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

void writeCoordinateLines(Channels& channels, std::string_view inputCode, std::string_view kooCoordinatesLine,
                          std::string_view priLineWithEnd)
{
    channels.print(kKooChannel, inputCode);
    channels.print(kKooChannel, kooCoordinatesLine);
    channels.print(kPriChannel, priLineWithEnd);
}

}  // namespace lokator
