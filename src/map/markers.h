#pragma once
// The markers: each place is projected, pushed by random steps until it
// keeps its distance from every earlier marker, stored and drawn. An earlier
// marker is never moved again.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "map/map_frame.h"

namespace lokator {

class Console;
class GraphicsScreen;
class RandomNumbers;

struct MarkerOptions {
    std::int16_t markerRadius = 0;   // outer ring, and the scale of a move
    std::int16_t ringCount = 0;      // rings drawn; 0 draws nothing
    std::int16_t markerSpacing = 0;  // a marker this close or closer collides
};

struct PlacedMarker {
    std::int16_t x = 0, y = 0;  // the final position by integer conversion
};

// The placed markers, with a uniform grid of cells no smaller than the
// spacing beside them, so that a collision test looks at the neighbouring
// cells only. It finds the row that a scan over all markers from the first
// would find, so a run places every marker exactly where such a scan would.
class PlacedMarkers {
public:
    explicit PlacedMarkers(std::int16_t markerSpacing);
    std::size_t placedCount() const { return rows_.size(); }
    const PlacedMarker& row(std::size_t index) const { return rows_[index]; }  // 0-based
    void add(PlacedMarker marker);
    // The lowest-numbered row (0-based) within the spacing of the point, or
    // placedCount() when there is none.
    std::size_t firstCollision(ScreenPoint point) const;

private:
    using CellKey = std::int64_t;
    CellKey keyOf(std::int64_t cellX, std::int64_t cellY) const;
    std::int64_t cellOf(double coordinate) const;

    std::int16_t spacing_;
    double cellSize_;
    std::vector<PlacedMarker> rows_;
    std::unordered_map<CellKey, std::vector<std::uint32_t>> cells_;
};

// The distance test of one row: each square and the distance stored as a
// single, and a distance equal to the spacing collides.
struct DistanceTest {
    float dx2 = 0, dy2 = 0, dist = 0;
    bool collides = false;
};
DistanceTest testDistance(PlacedMarker stored, ScreenPoint point, std::int16_t markerSpacing);

class Markers {
public:
    Markers(const MapFrame& frame, MarkerOptions options, GraphicsScreen& screen, RandomNumbers& random,
            Console& console);
    // Places and draws the marker of a place; returns its final position.
    ScreenPoint placeMarker(float codeLon, float codeLat);
    const PlacedMarkers& placed() const { return placed_; }

private:
    ScreenPoint findFreePlace(ScreenPoint start);
    void printTrace(ScreenPoint start, ScreenPoint moved, float tryCount, std::size_t row, const DistanceTest& test);
    void draw(ScreenPoint centre);

    const MapFrame& frame_;
    MarkerOptions options_;
    GraphicsScreen& screen_;
    RandomNumbers& random_;
    Console& console_;
    PlacedMarkers placed_;
};

}  // namespace lokator
