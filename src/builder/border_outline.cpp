#include "builder/border_outline.h"

#include <string>
#include <string_view>

#include "platform/io.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

constexpr int kSourceChannel = 1;  // LOKATOR.BRD, later LOKATOR.PLG
constexpr int kStagingChannel = 2;

// Reads one point line, stages it and widens the bounds. True when the line
// closes its block. The closing "END" line is a point (0, 0) of its own: the
// map never draws to or from such a point, which is what splits the rings.
bool stagePoint(Io& io, BorderBounds& bounds)
{
    const std::string line = io.channels.lineRead(kSourceChannel);
    const std::string_view text = withoutLeadingBlanks(line);
    const auto blank = text.find(' ');
    const std::string_view lonText = text.substr(0, blank);
    const std::string_view latText = blank == std::string_view::npos
                                         ? std::string_view()
                                         : withoutTrailingBlanks(withoutLeadingBlanks(text.substr(blank + 1)));
    const float lon = storedSingle(textValue(lonText), files::kBorderSource);
    const float lat = storedSingle(textValue(latText), files::kBorderSource);

    bounds.borderPointCount = storedSingle(bounds.borderPointCount + 1.0, "borderPointCount");
    io.channels.printLine(kStagingChannel, plainNumber(lon));
    io.channels.printLine(kStagingChannel, plainNumber(lat));

    // Values of 0 and less never become a minimum; the maxima have no such guard.
    if (lon < bounds.lonMin && lon > 0) bounds.lonMin = lon;
    if (lon > bounds.lonMax) bounds.lonMax = lon;
    if (lat < bounds.latMin && lat > 0) bounds.latMin = lat;
    if (lat > bounds.latMax) bounds.latMax = lat;

    return firstChars(text, 3) == "END";
}

}  // namespace

BorderBounds buildBorderOutline(Io& io)
{
    BorderBounds bounds;
    Channels& channels = io.channels;
    channels.openInput(kSourceChannel, files::kBorderSource);
    channels.openOutput(kStagingChannel, files::kBorderStaging);
    io.console.printLine(channels.lineRead(kSourceChannel));

    for (;;) {
        channels.lineRead(kSourceChannel);  // header line 1
        // A last single line (the source's final "END") starts no block.
        if (channels.atEnd(kSourceChannel)) break;
        if (bounds.borderPointCount == 0) {
            bounds.lonMin = 360;
            bounds.lonMax = -360;
            bounds.latMin = 90;
            bounds.latMax = -90;
        }
        channels.lineRead(kSourceChannel);  // header line 2
        while (!stagePoint(io, bounds)) {}
        if (channels.atEnd(kSourceChannel)) break;
    }
    channels.close(kSourceChannel);
    channels.close(kStagingChannel);

    // The bounds are known only now but must stand first, hence the staging file.
    channels.openOutput(kSourceChannel, files::kBorder);
    for (const float value : {bounds.lonMin, bounds.lonMax, bounds.latMin, bounds.latMax, bounds.borderPointCount})
        channels.printLine(kSourceChannel, plainNumber(value));
    channels.openInput(kStagingChannel, files::kBorderStaging);
    while (!channels.atEnd(kStagingChannel)) channels.printLine(kSourceChannel, channels.lineRead(kStagingChannel));
    channels.close(kSourceChannel);
    channels.close(kStagingChannel);
    return bounds;
}

}  // namespace lokator
