#include "map/map_frame.h"

#include <cmath>
#include <string>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/graphics_screen.h"
#include "platform/host_paths.h"
#include "platform/io.h"
#include "platform/run_error.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

float readSingle(FileReader& border, std::string_view place) { return storedSingle(numberRead(border), place); }

[[noreturn]] void endWithBorderMessage(Console& console, std::string_view what)
{
    console.printEnding(
        utf8ToCp437("Datei " + std::string(files::kBorder) + " (Grenzen Deutschland) " + std::string(what)));
    console.newLineEnding();
    throw RunEnd(kExitCheckFailed);
}

}  // namespace

ScreenPoint project(const MapFrame& frame, double lon, double lat)
{
    const double across =
        frame.wideLayout ? (lon - frame.lonMin) / frame.lonSpan : (lat - frame.latMin) / frame.latSpan;
    const double down = frame.wideLayout ? (frame.latMax - lat) / frame.latSpan : (lon - frame.lonMin) / frame.lonSpan;
    return {storedSingle(across * frame.screenWidth, "mapX"), storedSingle(down * frame.screenHeight, "mapY")};
}

Degrees unproject(const MapFrame& frame, ScreenPoint point)
{
    const double across = static_cast<double>(point.x) / frame.screenWidth;
    const double down = static_cast<double>(point.y) / frame.screenHeight;
    if (frame.wideLayout)
        return {storedSingle(across * frame.lonSpan + frame.lonMin, "markerLon"),
                storedSingle(frame.latMax - down * frame.latSpan, "markerLat")};
    return {storedSingle(down * frame.lonSpan + frame.lonMin, "markerLon"),
            storedSingle(across * frame.latSpan + frame.latMin, "markerLat")};
}

void takeBorderBounds(MapFrame& frame, float lonMin, float lonMax, float latMin, float latMax, std::string_view place)
{
    frame.lonMin = lonMin;
    frame.lonMax = lonMax;
    frame.latMin = latMin;
    frame.latMax = latMax;
    frame.screenWidth = GraphicsScreen::kWidth;
    frame.screenHeight = GraphicsScreen::kHeight;
    frame.lonSpan = storedSingle(static_cast<double>(frame.lonMax) - frame.lonMin, place);
    frame.latSpan = storedSingle(static_cast<double>(frame.latMax) - frame.latMin, place);
    const double meanLatitude = (static_cast<double>(frame.latMax) + frame.latMin) / 2;
    frame.correctedLonSpan = storedSingle(std::cos(meanLatitude * pi / 180) * frame.lonSpan, place);
}

void widenFrame(MapFrame& frame, std::string_view place)
{
    frame.wideLayout = !(static_cast<double>(frame.correctedLonSpan) / frame.latSpan <
                         static_cast<double>(frame.screenWidth) / frame.screenHeight);
    frame.mapMargin = 0.075f;
    const double margin = frame.mapMargin;
    frame.lonMin = storedSingle(frame.lonMin - margin * frame.lonSpan, place);
    frame.lonMax = storedSingle(margin * frame.lonSpan + frame.lonMax, place);
    frame.latMin = storedSingle(frame.latMin - margin * frame.latSpan, place);
    frame.latMax = storedSingle(margin * frame.latSpan + frame.latMax, place);
}

void widenSpans(MapFrame& frame, std::string_view place)
{
    const double margin = frame.mapMargin;
    frame.lonSpan = storedSingle((2 * margin + 1) * frame.lonSpan, place);
    frame.latSpan = storedSingle((2 * margin + 1) * frame.latSpan, place);
}

void drawMapFrame(Io& io, MapFrame& frame, const FileName& borderFile)
{
    GraphicsScreen& screen = io.screen;
    if (!fileHasContent(borderFile)) endWithBorderMessage(io.console, "existiert nicht!");
    FileReader border(borderFile);
    const float lonMin = readSingle(border, borderFile.shown());
    const float lonMax = readSingle(border, borderFile.shown());
    const float latMin = readSingle(border, borderFile.shown());
    const float latMax = readSingle(border, borderFile.shown());
    takeBorderBounds(frame, lonMin, lonMax, latMin, latMax, borderFile.shown());

    io.console.printLine("Breite:" + plainNumber(frame.latMin) + " -" + plainNumber(frame.latMax));
    io.console.printLine(utf8ToCp437("Länge:") + plainNumber(frame.lonMin) + " -" + plainNumber(frame.lonMax));
    // A single place (or one line of latitude) has no area to stretch over
    // the screen, and every projection would divide by zero.
    if (frame.lonSpan == 0 || frame.latSpan == 0) endWithBorderMessage(io.console, "hat keine Fläche!");
    widenFrame(frame, borderFile.shown());

    screen.switchOn();
    frame.borderPointCount = readSingle(border, borderFile.shown());
    widenSpans(frame, borderFile.shown());

    // Only the previous point is kept: the border is drawn as it is read.
    // Points at 0 or below (the (0, 0) that ends each block) are never
    // joined, which splits the outline into its rings. The current point is
    // tested unrounded, the previous one rounded.
    std::int16_t prevPixelX = 0, prevPixelY = 0;
    const double pointCount = frame.borderPointCount;
    for (double index = 1; index <= pointCount; index += 1) {
        const float lon = readSingle(border, borderFile.shown());
        const float lat = readSingle(border, borderFile.shown());
        const ScreenPoint point = project(frame, lon, lat);
        if (prevPixelX > 0 && prevPixelY > 0 && onOutline(point) && index > 1)
            screen.line(prevPixelX, prevPixelY, point.x, point.y);
        prevPixelX = toInteger(point.x, borderFile.shown());
        prevPixelY = toInteger(point.y, borderFile.shown());
    }
}

}  // namespace lokator
