#include "map/marker_distance.h"

#include <cmath>

#include "textio/reading.h"

namespace lokator {
namespace {

// What a user knows the place of an overflow by.
constexpr const char* kMarkerPlace = "Markierung";

}  // namespace

DistanceTest testDistance(PlacedMarker stored, ScreenPoint point, std::int16_t markerSpacing)
{
    DistanceTest test;
    const double dx = stored.x - static_cast<double>(point.x);
    const double dy = stored.y - static_cast<double>(point.y);
    test.dx2 = storedSingle(dx * dx, kMarkerPlace);
    test.dy2 = storedSingle(dy * dy, kMarkerPlace);
    test.dist = storedSingle(std::sqrt(static_cast<double>(test.dx2) + test.dy2), kMarkerPlace);
    test.collides = !(test.dist > markerSpacing);
    return test;
}

// Within this band around the spacing the rounded distance may fall either
// way; outside it the exact one decides. Rounding the squares and the root
// to singles moves the distance by well under a millionth of itself.
CollisionTest::CollisionTest(std::int16_t markerSpacing)
    : spacing_(markerSpacing),
      closeWithin_(markerSpacing * (1 - 1e-6) - 1e-6),
      apartBeyond_(markerSpacing * (1 + 1e-6) + 1e-6),
      surelyApart_(apartBeyond_ * apartBeyond_),
      surelyClose_(closeWithin_ > 0 ? closeWithin_ * closeWithin_ : -1)
{
}

}  // namespace lokator
