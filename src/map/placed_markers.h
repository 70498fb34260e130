#pragma once
// The markers placed so far, indexed so that a collision test looks at a
// few of them only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "map/map_frame.h"
#include "map/marker_distance.h"
#include "platform/graphics_screen.h"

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
    // Whether any row is within the spacing, by the cells, the point's own
    // first. Most points are settled before by one look at the coverage
    // raster, which the placement asks itself.
    bool anyCollisionInCells(ScreenPoint point) const;

    // The coverage raster as a plain view, for a loop that asks it millions
    // of times: per pixel around the screen, whether every point that
    // rounds to it surely collides, or may collide, with a placed marker.
    class Coverage {
    public:
        enum Verdict : std::uint8_t { kFree = 0, kUnsure = 2, kCollides = 3 };
        explicit Coverage(const std::uint8_t* pixels) : pixels_(pixels) {}
        Verdict verdict(double x, double y) const
        {
            // Shifted to be positive first, truncation is the floor.
            const double column = x + (0.5 + kMargin), line = y + (0.5 + kMargin);
            if (pixels_ == nullptr || !(column >= 0 && line >= 0 && column < kWidth && line < kHeight)) return kUnsure;
            return static_cast<Verdict>(pixels_[static_cast<int>(line) * kWidth + static_cast<int>(column)]);
        }

        // The screen and this much on each side.
        static constexpr int kMargin = 512;
        static constexpr int kWidth = GraphicsScreen::kWidth + 2 * kMargin;
        static constexpr int kHeight = GraphicsScreen::kHeight + 2 * kMargin;

    private:
        const std::uint8_t* pixels_;  // none without a raster
    };
    Coverage coverage() const { return Coverage(coverage_.empty() ? nullptr : coverage_.data()); }

    bool collides(std::size_t row, ScreenPoint point) const { return collides_(rows_[row], point); }

private:
    static constexpr std::int32_t kNone = -1;
    struct Cell {
        std::int32_t head = kNone, tail = kNone;  // its first and last row
    };
    std::int32_t headOf(std::int64_t cellX, std::int64_t cellY) const;
    bool cellCollides(std::int64_t cellX, std::int64_t cellY, ScreenPoint point) const;
    std::int64_t cellOf(double coordinate) const;
    // Marks the coverage of the new marker.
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
