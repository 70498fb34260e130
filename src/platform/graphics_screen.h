#pragma once
// The 640 x 480 graphics screen with 16 colours, kept in memory: the map is
// drawn into it and saved from it, nothing is shown on the terminal.
#include <cstdint>
#include <vector>

namespace lokator {

// A raster of colour numbers 0..15, row by row from the top left.
struct Surface {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    Surface() = default;
    Surface(int w, int h);                // every pixel colour 0
    std::uint8_t at(int x, int y) const;  // 0 outside
};

// Positions arrive as singles and are rounded like an integer conversion
// (nearest, halves to even). Whatever falls outside the surface is left out.
void setPixel(Surface& surface, float x, float y, std::uint8_t colour);
// Both end points are drawn. The part inside the surface is found without
// walking the part outside, so end points far off the surface cost nothing.
void drawLine(Surface& surface, float x0, float y0, float x1, float y1, std::uint8_t colour);
// The outline, equal scale in x and y; radius 0 is the centre pixel alone.
void drawCircle(Surface& surface, float cx, float cy, int radius, std::uint8_t colour);

class GraphicsScreen {
public:
    static constexpr int kWidth = 640, kHeight = 480;
    static constexpr std::uint8_t kDefaultColour = 15;

    GraphicsScreen();

    // Clears to colour 0 and sets the drawing colour to its default.
    void switchOn();
    // Back to the text screen; the picture stays for a later capture.
    void switchOff();
    bool active() const { return active_; }

    void setPixel(float x, float y);
    void line(float x0, float y0, float x1, float y1);
    void circle(float cx, float cy, int radius);
    std::uint8_t pixel(int x, int y) const { return surface_.at(x, y); }
    const Surface& surface() const { return surface_; }

private:
    Surface surface_;
    std::uint8_t colour_ = kDefaultColour;
    bool active_ = false;
};

}  // namespace lokator
