#include "map/placed_markers.h"

#include <cmath>

namespace lokator {
namespace {

// Stored positions are 16-bit, and the spacing is too: a point farther out
// than this on either axis cannot be within the spacing of any of them.
constexpr double kNoMarkerBeyond = 70000;

// Wider spacings are left to the grid: a marker would cover too many pixels.
constexpr std::int16_t kMostCoveredSpacing = 64;
// A point lies at most this far from the pixel it rounds to.
constexpr double kHalfDiagonal = 0.70711;

std::int64_t cellKey(std::int64_t cellX, std::int64_t cellY)
{
    return (cellX + (std::int64_t{1} << 31)) << 32 | (cellY + (std::int64_t{1} << 31));
}

}  // namespace

// A cell one pixel wider than the spacing: the single-precision distance
// may come out a hair below the true one, and a marker that collides must
// still lie in a neighbouring cell.
PlacedMarkers::PlacedMarkers(std::int16_t markerSpacing)
    : collides_(markerSpacing), spacing_(markerSpacing), cellSize_(std::fmax(markerSpacing, 0) + 1.0)
{
}

std::int64_t PlacedMarkers::cellOf(double coordinate) const
{
    return static_cast<std::int64_t>(std::floor(coordinate / cellSize_));
}

std::int32_t PlacedMarkers::headOf(std::int64_t cellX, std::int64_t cellY) const
{
    const auto cell = cells_.find(cellKey(cellX, cellY));
    return cell == cells_.end() ? kNone : cell->second.head;
}

// The margins hold the half pixel between a point and its pixel.
void PlacedMarkers::cover(PlacedMarker marker)
{
    if (spacing_ > kMostCoveredSpacing) return;
    if (coverage_.empty()) coverage_.assign(static_cast<std::size_t>(Coverage::kWidth) * Coverage::kHeight, 0);
    const double surely = collides_.surelyCloseWithin() - kHalfDiagonal;
    const double maybe = collides_.surelyApartBeyond() + kHalfDiagonal;
    const int reach = static_cast<int>(std::ceil(maybe));
    for (int dy = -reach; dy <= reach; ++dy) {
        const int y = marker.y + dy + Coverage::kMargin;
        if (y < 0 || y >= Coverage::kHeight) continue;
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = marker.x + dx + Coverage::kMargin;
            if (x < 0 || x >= Coverage::kWidth) continue;
            const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            std::uint8_t& flags =
                coverage_[static_cast<std::size_t>(y) * Coverage::kWidth + static_cast<std::size_t>(x)];
            // A sure collision is within the band of a possible one.
            if (distance < surely)
                flags = Coverage::kCollides;
            else if (distance <= maybe && flags == Coverage::kFree)
                flags = Coverage::kUnsure;
        }
    }
}

void PlacedMarkers::add(PlacedMarker marker)
{
    cover(marker);
    const auto row = static_cast<std::int32_t>(rows_.size());
    rows_.push_back(marker);
    next_.push_back(kNone);
    Cell& cell = cells_[cellKey(cellOf(marker.x), cellOf(marker.y))];
    if (cell.head == kNone)
        cell.head = row;
    else
        next_[static_cast<std::size_t>(cell.tail)] = row;
    cell.tail = row;
}

std::size_t PlacedMarkers::firstCollision(ScreenPoint point) const
{
    std::size_t first = rows_.size();
    if (!(std::fabs(point.x) < kNoMarkerBeyond && std::fabs(point.y) < kNoMarkerBeyond)) return first;
    const std::int64_t cellX = cellOf(point.x), cellY = cellOf(point.y);
    for (std::int64_t y = cellY - 1; y <= cellY + 1; ++y) {
        for (std::int64_t x = cellX - 1; x <= cellX + 1; ++x) {
            // A cell lists its rows in ascending order: its first hit is its lowest.
            for (std::int32_t row = headOf(x, y); row != kNone && static_cast<std::size_t>(row) < first;
                 row = next_[static_cast<std::size_t>(row)]) {
                if (collides_(rows_[static_cast<std::size_t>(row)], point)) {
                    first = static_cast<std::size_t>(row);
                    break;
                }
            }
        }
    }
    return first;
}

bool PlacedMarkers::cellCollides(std::int64_t cellX, std::int64_t cellY, ScreenPoint point) const
{
    for (std::int32_t row = headOf(cellX, cellY); row != kNone; row = next_[static_cast<std::size_t>(row)])
        if (collides_(rows_[static_cast<std::size_t>(row)], point)) return true;
    return false;
}

bool PlacedMarkers::anyCollisionInCells(ScreenPoint point) const
{
    if (!(std::fabs(point.x) < kNoMarkerBeyond && std::fabs(point.y) < kNoMarkerBeyond)) return false;
    const std::int64_t cellX = cellOf(point.x), cellY = cellOf(point.y);
    if (cellCollides(cellX, cellY, point)) return true;
    for (std::int64_t y = cellY - 1; y <= cellY + 1; ++y)
        for (std::int64_t x = cellX - 1; x <= cellX + 1; ++x)
            if ((x != cellX || y != cellY) && cellCollides(x, y, point)) return true;
    return false;
}

}  // namespace lokator
