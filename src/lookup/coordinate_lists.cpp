#include "lookup/coordinate_lists.h"

#include "app/run_options.h"
#include "map/map_frame.h"
#include "platform/files.h"
#include "textio/numforms.h"

namespace lokator {

void openCoordinateLists(Channels& channels)
{
    channels.openOutput(kKooChannel, "LOKATOR.KOO");
    channels.openOutput(kPriChannel, "LOKATOR.PRI");
    channels.openOutput(kPmpChannel, "LOKATOR.PMP");
}

float symbolSize(const RunOptions& options, const MapFrame& frame)
{
    const double across = frame.wideLayout != 0 ? frame.lonSpan : frame.latSpan;
    return static_cast<float>(2 * options.markerRadius / 640.0 * across);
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

void writeCoordinateLines(Channels& channels, std::string_view inputCode, std::string_view kooCoordinatesLine,
                          std::string_view priLineWithEnd)
{
    channels.print(kKooChannel, inputCode);
    channels.print(kKooChannel, kooCoordinatesLine);
    channels.print(kPriChannel, priLineWithEnd);
}

}  // namespace lokator
