#include "platform/graphics_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lokator {
namespace {

using Coord = std::int64_t;

// Far beyond any 16-bit position, so clamping changes no line a caller can
// ask for, and near enough that the products in drawLine stay within 64 bits.
constexpr double kFarOff = 1 << 24;

Coord pixelOf(float value)
{
    const double v = std::clamp(static_cast<double>(value), -kFarOff, kFarOff);
    double whole = std::floor(v);
    const double rest = v - whole;  // exact: a single has far fewer digits than a double
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return static_cast<Coord>(whole);
}

void put(Surface& surface, Coord x, Coord y, std::uint8_t colour)
{
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    surface
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width) + static_cast<std::size_t>(x)] =
        colour;
}

Coord floorDiv(Coord a, Coord b)  // b > 0
{
    Coord q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

Coord ceilDiv(Coord a, Coord b) { return -floorDiv(-a, b); }

struct Range {
    Coord lo, hi;
};

// The t for which start + step * t lies in 0..size-1, step being 1 or -1.
Range inside(Coord start, Coord step, Coord size)
{
    return step > 0 ? Range{-start, size - 1 - start} : Range{start - (size - 1), start};
}

}  // namespace

Surface::Surface(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
}

std::uint8_t Surface::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void setPixel(Surface& surface, float x, float y, std::uint8_t colour)
{
    if (std::isnan(x) || std::isnan(y)) return;
    put(surface, pixelOf(x), pixelOf(y), colour);
}

void drawLine(Surface& surface, float x0f, float y0f, float x1f, float y1f, std::uint8_t colour)
{
    if (std::isnan(x0f) || std::isnan(y0f) || std::isnan(x1f) || std::isnan(y1f)) return;
    const Coord x0 = pixelOf(x0f), y0 = pixelOf(y0f);
    const Coord dx = pixelOf(x1f) - x0, dy = pixelOf(y1f) - y0;

    // One pixel per step along the longer axis (a); step i lies at
    // a0 + sa * i, b0 + sb * offset(i), offset(i) being i * m / n rounded.
    // A half goes to the smaller b, so a line drawn backwards covers the same
    // pixels. The offset of any step is known directly, so the steps inside
    // the surface are found by solving for i instead of walking up to them.
    const bool steep = std::abs(dy) > std::abs(dx);
    const Coord a0 = steep ? y0 : x0, b0 = steep ? x0 : y0;
    const Coord da = steep ? dy : dx, db = steep ? dx : dy;
    const Coord n = std::abs(da), m = std::abs(db);
    const Coord sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    const Coord down = sb > 0 ? 1 : 0;  // offset(i) = floor((2im + n - down) / 2n)
    const Coord aSize = steep ? surface.height : surface.width;
    const Coord bSize = steep ? surface.width : surface.height;

    const Range along = inside(a0, sa, aSize);
    const Range offsets = inside(b0, sb, bSize);
    Coord lo = std::max<Coord>(0, along.lo), hi = std::min(n, along.hi);
    if (m == 0) {
        if (offsets.lo > 0 || offsets.hi < 0) return;
    } else {
        // offset(i) >= L  <=>  2im >= 2nL - n + down
        // offset(i) <= H  <=>  2im < 2n(H + 1) - n + down
        lo = std::max(lo, ceilDiv(2 * n * offsets.lo - n + down, 2 * m));
        hi = std::min(hi, floorDiv(2 * n * (offsets.hi + 1) - n + down - 1, 2 * m));
    }
    for (Coord i = lo; i <= hi; ++i) {
        const Coord offset = m == 0 ? 0 : floorDiv(2 * i * m + n - down, 2 * n);
        const Coord a = a0 + sa * i, b = b0 + sb * offset;
        if (steep)
            put(surface, b, a, colour);
        else
            put(surface, a, b, colour);
    }
}

void drawCircle(Surface& surface, float cxf, float cyf, int radius, std::uint8_t colour)
{
    if (radius < 0 || std::isnan(cxf) || std::isnan(cyf)) return;
    const Coord cx = pixelOf(cxf), cy = pixelOf(cyf);
    // Midpoint circle: one octant walked, the other seven mirrored.
    Coord x = radius, y = 0, err = 1 - static_cast<Coord>(radius);
    while (x >= y) {
        put(surface, cx + x, cy + y, colour);
        put(surface, cx + y, cy + x, colour);
        put(surface, cx - y, cy + x, colour);
        put(surface, cx - x, cy + y, colour);
        put(surface, cx - x, cy - y, colour);
        put(surface, cx - y, cy - x, colour);
        put(surface, cx + y, cy - x, colour);
        put(surface, cx + x, cy - y, colour);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

GraphicsScreen::GraphicsScreen() : surface_(kWidth, kHeight) {}

void GraphicsScreen::switchOn()
{
    std::fill(surface_.pixels.begin(), surface_.pixels.end(), std::uint8_t{0});
    colour_ = kDefaultColour;
    active_ = true;
}

void GraphicsScreen::switchOff() { active_ = false; }

void GraphicsScreen::setPixel(float x, float y) { lokator::setPixel(surface_, x, y, colour_); }

void GraphicsScreen::line(float x0, float y0, float x1, float y1) { drawLine(surface_, x0, y0, x1, y1, colour_); }

void GraphicsScreen::circle(float cx, float cy, int radius) { drawCircle(surface_, cx, cy, radius, colour_); }

}  // namespace lokator
