#include "builder/border_outline.h"

#include <string>
#include <string_view>

#include "map/map_frame.h"
#include "platform/io.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr int kSourceChannel = 1;  // LOKATOR.BRD, later LOKATOR.PLG
constexpr int kStagingChannel = 2;
constexpr std::string_view kSourceFile = "LOKATOR.BRD";
constexpr std::string_view kStagingFile = "LOKATOR.BR";
constexpr std::string_view kBorderFile = "LOKATOR.PLG";

// Reads one point line, stages it and widens the bounds. True when the line
// closes its block. The closing "END" line is a point (0, 0) of its own: the
// map never draws to or from such a point, which is what splits the rings.
bool stagePoint(Io& io, MapFrame& frame)
{
    const std::string line = io.channels.lineRead(kSourceChannel);
    const std::string_view text = withoutLeadingBlanks(line);
    const auto blank = text.find(' ');
    const std::string_view lonText = text.substr(0, blank);
    const std::string_view latText = blank == std::string_view::npos
                                         ? std::string_view()
                                         : withoutTrailingBlanks(withoutLeadingBlanks(text.substr(blank + 1)));
    const float lon = storedSingle(textValue(lonText), kSourceFile);
    const float lat = storedSingle(textValue(latText), kSourceFile);

    frame.borderPointCount = static_cast<float>(frame.borderPointCount + 1.0);
    io.channels.printLine(kStagingChannel, plainNumber(lon));
    io.channels.printLine(kStagingChannel, plainNumber(lat));

    // Values of 0 and less never become a minimum; the maxima have no such guard.
    if (lon < frame.lonMin && lon > 0) frame.lonMin = lon;
    if (lon > frame.lonMax) frame.lonMax = lon;
    if (lat < frame.latMin && lat > 0) frame.latMin = lat;
    if (lat > frame.latMax) frame.latMax = lat;

    return firstChars(text, 3) == "END";
}

}  // namespace

void buildBorderOutline(Io& io, MapFrame& frame)
{
    Channels& channels = io.channels;
    channels.openInput(kSourceChannel, kSourceFile);
    channels.openOutput(kStagingChannel, kStagingFile);
    io.console.printLine(channels.lineRead(kSourceChannel));

    for (;;) {
        channels.lineRead(kSourceChannel);  // header line 1
        // A last single line (the source's final "END") starts no block.
        if (channels.atEnd(kSourceChannel)) break;
        if (frame.borderPointCount == 0) {
            frame.lonMin = 360;
            frame.lonMax = -360;
            frame.latMin = 90;
            frame.latMax = -90;
        }
        channels.lineRead(kSourceChannel);  // header line 2
        while (!stagePoint(io, frame)) {}
        if (channels.atEnd(kSourceChannel)) break;
    }
    channels.close(kSourceChannel);
    channels.close(kStagingChannel);

    // The bounds are known only now but must stand first, hence the staging file.
    channels.openOutput(kSourceChannel, kBorderFile);
    for (const float value : {frame.lonMin, frame.lonMax, frame.latMin, frame.latMax, frame.borderPointCount})
        channels.printLine(kSourceChannel, plainNumber(value));
    channels.openInput(kStagingChannel, kStagingFile);
    while (!channels.atEnd(kStagingChannel)) channels.printLine(kSourceChannel, channels.lineRead(kStagingChannel));
    channels.close(kSourceChannel);
    channels.close(kStagingChannel);
}

}  // namespace lokator
