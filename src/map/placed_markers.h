#pragma once
// The markers placed so far, indexed so that a collision test looks at a
// few of them only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "map/map_frame.h"
#include "map/marker_distance.h"

namespace lokator {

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

}  // namespace lokator
