#pragma once
// Where the map joins the lookup. In map runs the image maps are opened right
// after the coordinate lists, and every place goes on to its marker, its
// LOKATOR.PMP line and its image-map areas once its LOKATOR.KOO and
// LOKATOR.PRI lines are written. The markers are the map's: the lookup sees
// them only through MarkerPlacer, so it does not depend on the map.

namespace lokator {

struct Io;
struct LookupOptions;
struct CurrentPlace;

// A marker's final place on the screen (unrounded) and in degrees.
struct MarkerPosition {
    float mapX = 0, mapY = 0;
    float markerLon = 0, markerLat = 0;
};

class MarkerPlacer {
public:
    virtual ~MarkerPlacer() = default;
    // Places and draws the marker of a code.
    virtual MarkerPosition placeMarker(float codeLon, float codeLat) = 0;
};

// Opens LOKATOR.MAP and LOKATOR2.MAP with their first lines.
void openMapOutputs(Io& io, const LookupOptions& options);
// The marker, the LOKATOR.PMP line and both area lines of a place.
void handOnToMap(Io& io, const LookupOptions& options, MarkerPlacer& markers, const CurrentPlace& place);
// The closing lines of both image maps, which are closed then.
void closeMapOutputs(Io& io, const LookupOptions& options);

}  // namespace lokator
