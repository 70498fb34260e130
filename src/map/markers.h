#pragma once
// The markers: each place is projected, pushed by random steps until it
// keeps its distance from every earlier marker, stored and drawn. An earlier
// marker is never moved again.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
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
    // Whether any row is within the spacing: the point's own cell first.
    bool anyCollision(ScreenPoint point) const;
    bool collides(std::size_t row, ScreenPoint point) const { return collides_(rows_[row], point); }

private:
    static constexpr std::int32_t kNone = -1;
    struct Cell {
        std::int32_t head = kNone, tail = kNone;  // its first and last row
    };
    std::int32_t headOf(std::int64_t cellX, std::int64_t cellY) const;
    bool cellCollides(std::int64_t cellX, std::int64_t cellY, ScreenPoint point) const;
    std::int64_t cellOf(double coordinate) const;
    // Marks, per pixel around the screen, whether every point that rounds to
    // it surely collides, or may collide, with the new marker.
    void cover(PlacedMarker marker);

    CollisionTest collides_;
    std::int16_t spacing_;
    double cellSize_;
    std::vector<PlacedMarker> rows_;
    std::vector<std::int32_t> next_;  // the next row of the same cell, in ascending order
    std::unordered_map<std::int64_t, Cell> cells_;
    std::vector<std::uint8_t> coverage_;
};

class Markers {
public:
    Markers(const MapFrame& frame, MarkerOptions options, GraphicsScreen& screen, RandomNumbers& random,
            Console& console);
    // Places and draws the marker of a place; returns its final position.
    ScreenPoint placeMarker(float codeLon, float codeLat);
    const PlacedMarkers& placed() const { return placed_; }

private:
    ScreenPoint findFreePlace(ScreenPoint start);
    void printTrace(ScreenPoint start, ScreenPoint beforeMove, ScreenPoint moved, float tryCount, std::size_t row);
    void draw(ScreenPoint centre);

    const MapFrame& frame_;
    MarkerOptions options_;
    GraphicsScreen& screen_;
    RandomNumbers& random_;
    Console& console_;
    PlacedMarkers placed_;
};

}  // namespace lokator
