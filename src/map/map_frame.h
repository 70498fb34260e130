#pragma once
// The map frame and projection: fixed by the map step, read by the markers,
// the coordinate lists and the image maps.
#include <cstdint>

namespace lokator {

struct Io;

struct MapFrame {
    float lonMin = 0, lonMax = 0;
    float latMin = 0, latMax = 0;
    float borderPointCount = 0;
    float screenWidth = 0, screenHeight = 0;
    float lonSpan = 0, latSpan = 0;
    float correctedLonSpan = 0;
    float wideLayout = 0;  // 1: longitude across the screen; 0: turned, north to the right
    float mapMargin = 0;
    float mapX = 0, mapY = 0;  // the last projected position, unrounded
    std::int16_t prevPixelX = 0, prevPixelY = 0;
};

// With KARTE: reads LOKATOR.PLG, fixes the frame and draws the border.
void drawMapFrame(Io& io, float pi, MapFrame& frame);

}  // namespace lokator
