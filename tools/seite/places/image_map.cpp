#include "places/image_map.h"

#include <algorithm>
#include <cmath>

#include "map/north_up.h"

namespace seite {
namespace {

// The radius of the outermost ring drawn around a marker's centre pixel:
// the four points of a ring on the axes are all ink.
int ringRadiusAt(const Picture& picture, int x, int y)
{
    auto ink = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < picture.width && py < picture.height && picture.at(px, py) == kInkColour;
    };
    for (int r = 3; r >= 2; --r)
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                const int cx = x + ox, cy = y + oy;
                if (ink(cx + r, cy) && ink(cx - r, cy) && ink(cx, cy + r) && ink(cx, cy - r)) return r;
            }
    return 1;
}

// The centre pixel of a full-size area on the north-up picture: the screen
// pixel the marker was drawn at (halves to even, as the screen rounds),
// turned as the picture is.
std::pair<int, int> centrePixel(const Picture& northUp, Layout layout, double x, double y)
{
    auto pixel = [](double v) { return static_cast<int>(std::clamp(std::nearbyint(v), -1e6, 1e6)); };
    const lokator::NorthUpTurn turn{layout == Layout::Wide, static_cast<double>(northUp.height)};
    const lokator::PlanePoint screen = lokator::fromNorthUp(turn, x, y);
    const lokator::PixelPoint at = lokator::northUpPixel(turn, pixel(screen.x), pixel(screen.y));
    return {at.x, at.y};
}

}  // namespace

void takeDrawnRadii(ImageMap& fullMap, ImageMap& halfMap, const Picture& northUp, Layout layout)
{
    halveRadii(halfMap, takeDrawnRadii(fullMap, northUp, layout));
}

std::vector<double> takeDrawnRadii(ImageMap& fullMap, const Picture& northUp, Layout layout)
{
    std::vector<double> radii;
    for (Area& area : fullMap.areas) {
        if (area.shape != Shape::Circle) continue;
        // Where the area's radius leaves the ring's open, the picture tells.
        double radius = 0;
        if (const std::optional<double> drawn = lokator::markerRadiusOfArea(area.coords[2])) {
            radius = *drawn;
        } else {
            const auto [x, y] = centrePixel(northUp, layout, area.coords[0], area.coords[1]);
            radius = ringRadiusAt(northUp, x, y);
        }
        area.coords[2] = std::max(radius, 1.0);
        radii.push_back(area.coords[2]);
    }
    return radii;
}

void halveRadii(ImageMap& halfMap, const std::vector<double>& radii)
{
    std::size_t next = 0;
    for (Area& area : halfMap.areas)
        if (area.shape == Shape::Circle && next < radii.size())
            area.coords[2] = std::max(std::ceil(radii[next++] / 2), 1.0);
}

}  // namespace seite
