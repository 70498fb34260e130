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

// A cell one pixel wider than the spacing: the single-precision distance
// may come out a hair below the true one, and a marker that collides must
// still lie in a neighbouring cell.
PlacedMarkers::PlacedMarkers(std::int16_t markerSpacing)
    : spacing_(markerSpacing), cellSize_(std::fmax(markerSpacing, 0) + 1.0)
{
}

std::int64_t PlacedMarkers::cellOf(double coordinate) const
{
    return static_cast<std::int64_t>(std::floor(coordinate / cellSize_));
}

PlacedMarkers::CellKey PlacedMarkers::keyOf(std::int64_t cellX, std::int64_t cellY) const
{
    return (cellX + (std::int64_t{1} << 31)) << 32 | (cellY + (std::int64_t{1} << 31));
}

void PlacedMarkers::add(PlacedMarker marker)
{
    cells_[keyOf(cellOf(marker.x), cellOf(marker.y))].push_back(static_cast<std::uint32_t>(rows_.size()));
    rows_.push_back(marker);
}

std::size_t PlacedMarkers::firstCollision(ScreenPoint point) const
{
    std::size_t first = rows_.size();
    if (!(std::fabs(point.x) < kNoMarkerBeyond && std::fabs(point.y) < kNoMarkerBeyond)) return first;
    const std::int64_t cellX = cellOf(point.x), cellY = cellOf(point.y);
    for (std::int64_t x = cellX - 1; x <= cellX + 1; ++x) {
        for (std::int64_t y = cellY - 1; y <= cellY + 1; ++y) {
            const auto cell = cells_.find(keyOf(x, y));
            if (cell == cells_.end()) continue;
            // A cell lists its rows in ascending order: its first hit is its lowest.
            for (const std::uint32_t index : cell->second) {
                if (index >= first) break;
                if (testDistance(rows_[index], point, spacing_).collides) {
                    first = index;
                    break;
                }
            }
        }
    }
    return first;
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
    for (;;) {
        const std::size_t row = placed_.firstCollision(point);
        if (row == placed_.placedCount()) return point;
        const PlacedMarker stored = placed_.row(row);
        DistanceTest test = testDistance(stored, point, options_.markerSpacing);
        do {
            tryCount = storedSingle(tryCount + 1.0, "tryCount");
            random_.reseedFromClock();
            const double u = random_.next();
            point.x = storedSingle(u * radius - radius / 2.0 + point.x, "mapX");
            const double v = random_.next();
            point.y = storedSingle(v * radius - radius / 2.0 + point.y, "mapY");
            if (tryCount == 999999) printTrace(start, point, tryCount, row, test);
            if (tryCount > moveLimit) break;
            test = testDistance(stored, point, options_.markerSpacing);
        } while (test.collides);
    }
}

void Markers::printTrace(ScreenPoint start, ScreenPoint moved, float tryCount, std::size_t row,
                         const DistanceTest& test)
{
    const PlacedMarker stored = placed_.row(row);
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
