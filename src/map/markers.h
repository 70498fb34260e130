#pragma once
// The markers: each place is projected, pushed by random steps until it
// keeps its distance from every earlier marker, stored and drawn. An earlier
// marker is never moved again.
#include <cstddef>
#include <cstdint>

#include "map/map_frame.h"
#include "map/placed_markers.h"

namespace lokator {

class Console;
class GraphicsScreen;
class RandomNumbers;

struct MarkerOptions {
    std::int16_t markerRadius = 0;   // outer ring, and the scale of a move
    std::int16_t ringCount = 0;      // rings drawn; 0 draws nothing
    std::int16_t markerSpacing = 0;  // a marker this close or closer collides
};

class Markers {
public:
    Markers(const MapFrame& frame, MarkerOptions options, GraphicsScreen& screen, RandomNumbers& random,
            Console& console);
    // Places and draws the marker of a place; returns its final position.
    ScreenPoint placeMarker(float codeLon, float codeLat);
    const PlacedMarkers& placed() const { return placed_; }
    std::uint64_t movesMade() const { return movesMade_; }  // in the whole run
    // The markers whose stored position lies outside the screen.
    std::size_t outsideCount() const { return outsideCount_; }

private:
    ScreenPoint findFreePlace(ScreenPoint start);
    bool walkPastLimit(ScreenPoint& point, float& tryCount);
    void printTrace(ScreenPoint start, ScreenPoint beforeMove, ScreenPoint moved, float tryCount, std::size_t row);
    void draw(ScreenPoint centre);

    const MapFrame& frame_;
    MarkerOptions options_;
    GraphicsScreen& screen_;
    RandomNumbers& random_;
    Console& console_;
    PlacedMarkers placed_;
    std::uint64_t movesMade_ = 0;
    std::size_t outsideCount_ = 0;
};

}  // namespace lokator
