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

// The move of a marker at which its trace is printed.
constexpr float kTraceAtMove = 999999;
// What a user knows the place of an overflow by.
constexpr const char* kMarkerPlace = "Markierung";
// A walk past the limit reads the clock once every so many moves.
constexpr int kMovesPerReading = 16;

}  // namespace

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
    const PlacedMarker stored{toInteger(final.x, kMarkerPlace), toInteger(final.y, kMarkerPlace)};
    placed_.add(stored);
    if (stored.x < 0 || stored.x >= GraphicsScreen::kWidth || stored.y < 0 || stored.y >= GraphicsScreen::kHeight)
        ++outsideCount_;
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
    // Held against the count of tries, a single, as a single.
    const auto moveLimit = static_cast<float>(radius * radius);
    ScreenPoint point = start;
    float tryCount = 0;
    const auto move = [&] {
        // Counted in a single, the moves stop rising at 2^24: never an overflow.
        tryCount = static_cast<float>(tryCount + 1.0);
        ++movesMade_;
        random_.reseedFromClock();
        const double u = random_.next();
        point.x = storedSingle(u * radius - radius / 2.0 + point.x, kMarkerPlace);
        const double v = random_.next();
        point.y = storedSingle(v * radius - radius / 2.0 + point.y, kMarkerPlace);
    };
    for (;;) {
        if (tryCount >= moveLimit && tryCount + 1 != kTraceAtMove) {
            if (walkPastLimit(point, tryCount)) return point;
            continue;
        }
        const std::size_t row = placed_.firstCollision(point);
        if (row == placed_.placedCount()) return point;
        do {
            const ScreenPoint beforeMove = point;
            move();
            if (tryCount == kTraceAtMove) printTrace(start, beforeMove, point, tryCount, row);
            if (tryCount > moveLimit) break;
        } while (placed_.collides(row, point));
    }
}

// Past the limit every collision makes one move and then a new scan, and
// the move is the same whichever marker collided: only whether one does
// counts (the trace alone names the marker). Ends when the point is free,
// or before the move that is traced.
//
// This is where a crowded run spends its time, so the loop keeps its state
// in locals: the point, the moves as a whole number, the generator as a
// copy handed back at the end. The point stays in singles: held in doubles,
// g++ 12 vectorised the two moves and dropped their rounding to singles.
bool Markers::walkPastLimit(ScreenPoint& point, float& tryCount)
{
    const double half = options_.markerRadius / 2.0;
    // A number of the generator times the radius, as a whole number times this.
    const double step = options_.markerRadius * 0x1p-24;
    // Counted in a single, the moves stop rising at 2^24.
    constexpr std::uint32_t kMostCounted = 1u << 24;
    constexpr auto kTraced = static_cast<std::uint32_t>(kTraceAtMove);
    auto moves = static_cast<std::uint32_t>(tryCount);
    std::uint64_t made = 0;
    RandomNumbers random = random_;
    const PlacedMarkers::Coverage coverage = placed_.coverage();
    float x = point.x, y = point.y;
    bool free = false;
    for (int sinceReading = 0;; ++sinceReading) {
        const PlacedMarkers::Coverage::Verdict verdict = coverage.verdict(x, y);
        if (verdict == PlacedMarkers::Coverage::kFree ||
            (verdict == PlacedMarkers::Coverage::kUnsure && !placed_.anyCollisionInCells({x, y}))) {
            free = true;
            break;
        }
        if (moves + 1 == kTraced) break;
        if (moves < kMostCounted) ++moves;
        ++made;
        // The coarse clock moves on every few milliseconds, hundreds of
        // thousands of moves: read at every move, it would give the same
        // hundredth over and over, at the cost of the rest of the move.
        if (sinceReading == kMovesPerReading) sinceReading = 0;
        if (sinceReading == 0)
            random.reseedFromClock();
        else
            random.reseedFromLastReading();
        // A point that collides lies within the 16-bit spacing of a 16-bit
        // position: a move cannot take it out of the range of a single.
        x = static_cast<float>(random.nextBits() * step - half + x);
        y = static_cast<float>(random.nextBits() * step - half + y);
    }
    random_ = random;
    point = {x, y};
    tryCount = static_cast<float>(moves);
    movesMade_ += made;
    return free;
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
