#include "map/markers.h"

#include <cmath>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics_screen.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

// Stored positions are 16-bit, and the spacing is too: a point farther out
// than this on either axis cannot be within the spacing of any of them.
constexpr double kNoMarkerBeyond = 70000;

}  // namespace

DistanceTest testDistance(PlacedMarker stored, ScreenPoint point, std::int16_t markerSpacing)
{
    DistanceTest test;
    const double dx = stored.x - static_cast<double>(point.x);
    const double dy = stored.y - static_cast<double>(point.y);
    test.dx2 = storedSingle(dx * dx, "dx2");
    test.dy2 = storedSingle(dy * dy, "dy2");
    test.dist = storedSingle(std::sqrt(static_cast<double>(test.dx2) + test.dy2), "dist");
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

namespace {

// The pixels of the coverage raster: the screen and this much on each side.
constexpr int kCoverMargin = 512;
constexpr int kCoverWidth = 640 + 2 * kCoverMargin, kCoverHeight = 480 + 2 * kCoverMargin;
constexpr std::uint8_t kSurelyCollides = 1, kMayCollide = 2;
// Wider spacings are left to the grid: a marker would cover too many pixels.
constexpr std::int16_t kMostCoveredSpacing = 64;
// A point lies at most this far from the pixel it rounds to.
constexpr double kHalfDiagonal = 0.70711;

// The coverage pixel of a point, or -1 outside the raster.
std::ptrdiff_t coverIndex(ScreenPoint point)
{
    // Shifted to be positive first, truncation is the floor.
    const double x = point.x + (0.5 + kCoverMargin), y = point.y + (0.5 + kCoverMargin);
    if (!(x >= 0 && y >= 0 && x < kCoverWidth && y < kCoverHeight)) return -1;
    return static_cast<std::ptrdiff_t>(y) * kCoverWidth + static_cast<std::ptrdiff_t>(x);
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

namespace {

std::int64_t cellKey(std::int64_t cellX, std::int64_t cellY)
{
    return (cellX + (std::int64_t{1} << 31)) << 32 | (cellY + (std::int64_t{1} << 31));
}

}  // namespace

std::int32_t PlacedMarkers::headOf(std::int64_t cellX, std::int64_t cellY) const
{
    const auto cell = cells_.find(cellKey(cellX, cellY));
    return cell == cells_.end() ? kNone : cell->second.head;
}

// The margins hold the half pixel between a point and its pixel.
void PlacedMarkers::cover(PlacedMarker marker)
{
    if (spacing_ > kMostCoveredSpacing) return;
    if (coverage_.empty()) coverage_.assign(static_cast<std::size_t>(kCoverWidth) * kCoverHeight, 0);
    const double surely = collides_.surelyCloseWithin() - kHalfDiagonal;
    const double maybe = collides_.surelyApartBeyond() + kHalfDiagonal;
    const int reach = static_cast<int>(std::ceil(maybe));
    for (int dy = -reach; dy <= reach; ++dy) {
        const int y = marker.y + dy + kCoverMargin;
        if (y < 0 || y >= kCoverHeight) continue;
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = marker.x + dx + kCoverMargin;
            if (x < 0 || x >= kCoverWidth) continue;
            const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            std::uint8_t& flags = coverage_[static_cast<std::size_t>(y) * kCoverWidth + static_cast<std::size_t>(x)];
            if (distance < surely) flags |= kSurelyCollides;
            if (distance <= maybe) flags |= kMayCollide;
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

bool PlacedMarkers::anyCollision(ScreenPoint point) const
{
    if (!(std::fabs(point.x) < kNoMarkerBeyond && std::fabs(point.y) < kNoMarkerBeyond)) return false;
    if (const std::ptrdiff_t pixel = coverIndex(point); pixel >= 0 && !coverage_.empty()) {
        const std::uint8_t flags = coverage_[static_cast<std::size_t>(pixel)];
        if (flags & kSurelyCollides) return true;
        if (!(flags & kMayCollide)) return false;
    }
    const std::int64_t cellX = cellOf(point.x), cellY = cellOf(point.y);
    if (cellCollides(cellX, cellY, point)) return true;
    for (std::int64_t y = cellY - 1; y <= cellY + 1; ++y)
        for (std::int64_t x = cellX - 1; x <= cellX + 1; ++x)
            if ((x != cellX || y != cellY) && cellCollides(x, y, point)) return true;
    return false;
}

Markers::Markers(const MapFrame& frame, MarkerOptions options, GraphicsScreen& screen, RandomNumbers& random,
                 Console& console)
    : frame_(frame),
      options_(options),
      screen_(screen),
      random_(random),
      console_(console),
      placed_(options.markerSpacing)
{
}

ScreenPoint Markers::placeMarker(float codeLon, float codeLat)
{
    const ScreenPoint final = findFreePlace(project(frame_, codeLon, codeLat));
    placed_.add({toInteger(final.x, "placedMarkers"), toInteger(final.y, "placedMarkers")});
    draw(final);
    return final;
}

// Every move restarts the test from the first marker, so a marker is placed
// only after a whole pass without a collision. The limit of radius squared
// moves ends only the moves against one marker, not the search.
ScreenPoint Markers::findFreePlace(ScreenPoint start)
{
    const int radius = options_.markerRadius;
    // Without a radius a move cannot shift the point, and a marker that lands
    // exactly on an earlier one would never get free: it stays where it is.
    if (radius == 0) return start;
    const int moveLimit = radius * radius;
    ScreenPoint point = start;
    float tryCount = 0;
    const auto move = [&] {
        tryCount = storedSingle(tryCount + 1.0, "tryCount");
        random_.reseedFromClock();
        const double u = random_.next();
        point.x = storedSingle(u * radius - radius / 2.0 + point.x, "mapX");
        const double v = random_.next();
        point.y = storedSingle(v * radius - radius / 2.0 + point.y, "mapY");
    };
    for (;;) {
        // Past the limit every collision makes one move and then a new scan,
        // and the move is the same whichever marker collided: only whether
        // one does counts. The trace alone names the marker.
        if (tryCount >= moveLimit && tryCount + 1 != 999999) {
            if (!placed_.anyCollision(point)) return point;
            move();
            continue;
        }
        const std::size_t row = placed_.firstCollision(point);
        if (row == placed_.placedCount()) return point;
        do {
            const ScreenPoint beforeMove = point;
            move();
            if (tryCount == 999999) printTrace(start, beforeMove, point, tryCount, row);
            if (tryCount > moveLimit) break;
        } while (placed_.collides(row, point));
    }
}

void Markers::printTrace(ScreenPoint start, ScreenPoint beforeMove, ScreenPoint moved, float tryCount, std::size_t row)
{
    const PlacedMarker stored = placed_.row(row);
    const DistanceTest test = testDistance(stored, beforeMove, options_.markerSpacing);
    const float scanIndex = static_cast<float>(row + 1);
    const auto moveLimit = static_cast<std::int16_t>(options_.markerRadius * options_.markerRadius);
    console_.printLine("Original. x=" + plainNumber(start.x) + ", y=" + plainNumber(start.y));
    console_.printLine("Stoerung. Stoer=" + plainNumber(tryCount) + ", Ort=" + plainNumber(scanIndex) +
                       ", Versuche=" + plainNumber(moveLimit) + ", Kriterium=" + plainNumber(options_.markerSpacing));
    console_.printLine("Ortx=" + plainNumber(stored.x) + ", Orty=" + plainNumber(stored.y) + ", dx=" +
                       plainNumber(test.dx2) + ", dy=" + plainNumber(test.dy2) + ", dxy=" + plainNumber(test.dist));
    console_.printLine("Neu. x=" + plainNumber(moved.x) + ", y=" + plainNumber(moved.y));
}

void Markers::draw(ScreenPoint centre)
{
    if (options_.markerRadius == 1 && options_.ringCount == 1) {
        screen_.setPixel(centre.x, centre.y);
        return;
    }
    for (int k = 1; k <= options_.ringCount; ++k) {
        const int ringRadius = options_.markerRadius - k + 1;
        if (ringRadius <= 0) break;
        screen_.circle(centre.x, centre.y, ringRadius);
    }
}

}  // namespace lokator
