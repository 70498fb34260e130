#pragma once
// Whether a point is within the spacing of a stored marker: the distance
// measured as the stored files have it, in singles.
#include <cstdint>

#include "map/map_frame.h"

namespace lokator {

struct PlacedMarker {
    std::int16_t x = 0, y = 0;  // the final position by integer conversion
};

// The distance test of one row: each square and the distance stored as a
// single, and a distance equal to the spacing collides.
struct DistanceTest {
    float dx2 = 0, dy2 = 0, dist = 0;
    bool collides = false;
};
DistanceTest testDistance(PlacedMarker stored, ScreenPoint point, std::int16_t markerSpacing);

// The same verdict as testDistance, but the single-precision rounding is
// worked through only where it can matter: at the spacing itself.
class CollisionTest {
public:
    explicit CollisionTest(std::int16_t markerSpacing);
    // Distances below this surely collide, above the other surely do not.
    double surelyCloseWithin() const { return closeWithin_; }
    double surelyApartBeyond() const { return apartBeyond_; }
    bool operator()(PlacedMarker stored, ScreenPoint point) const
    {
        const double dx = stored.x - static_cast<double>(point.x);
        const double dy = stored.y - static_cast<double>(point.y);
        const double squared = dx * dx + dy * dy;
        if (squared > surelyApart_) return false;
        if (squared < surelyClose_) return true;
        return testDistance(stored, point, spacing_).collides;
    }

private:
    std::int16_t spacing_;
    double closeWithin_, apartBeyond_;
    double surelyApart_, surelyClose_;  // the same, squared
};

}  // namespace lokator
