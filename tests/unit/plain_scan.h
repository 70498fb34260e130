#pragma once
// The marker placement as a plain scan over every earlier marker, restarted
// after each move: the reference that the grid of the program must agree
// with, kept for the tests and the benchmark.
#include <cmath>
#include <cstdint>
#include <vector>

#include "map/map_frame.h"
#include "map/markers.h"
#include "platform/clock.h"

namespace lokator::reference {

// The stored positions; with `finals`, the unrounded final ones as well.
inline std::vector<PlacedMarker> plainScan(const MapFrame& frame, MarkerOptions o, const std::vector<Degrees>& places,
                                           RandomNumbers& random, std::vector<ScreenPoint>* finals = nullptr)
{
    std::vector<PlacedMarker> table;
    const int r = o.markerRadius;
    for (const Degrees& place : places) {
        ScreenPoint m = project(frame, place.lon, place.lat);
        float tryCount = 0;
        std::size_t scanIndex = 0;
        while (r != 0) {
            ++scanIndex;
            if (scanIndex <= table.size()) {
                int moveCount = 0;
                while (testDistance(table[scanIndex - 1], m, o.markerSpacing).collides) {
                    ++tryCount;
                    ++moveCount;
                    random.reseedFromClock();
                    const double u = random.next();
                    m.x = static_cast<float>(u * r - r / 2.0 + m.x);
                    const double v = random.next();
                    m.y = static_cast<float>(v * r - r / 2.0 + m.y);
                    if (tryCount > r * r) break;
                }
                if (moveCount > 0) scanIndex = 0;
            }
            if (scanIndex > table.size()) break;
        }
        if (finals != nullptr) finals->push_back(m);
        table.push_back(
            {static_cast<std::int16_t>(std::nearbyint(m.x)), static_cast<std::int16_t>(std::nearbyint(m.y))});
    }
    return table;
}

}  // namespace lokator::reference
