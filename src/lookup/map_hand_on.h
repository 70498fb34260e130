#pragma once
// Where the map joins the lookup. In map runs the image maps are opened right
// after the coordinate lists, and every place goes on to its marker, its
// LOKATOR.PMP line and its image-map areas once its LOKATOR.KOO and
// LOKATOR.PRI lines are written. The markers are the map's: the lookup sees
// them only through MarkerPlacer, so it does not depend on the map.

#include "lookup/image_maps.h"

namespace lokator {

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

// The marker, its line in `pmp` (LOKATOR.PMP) and both area lines of a place.
void handOnToMap(const LookupOptions& options, MarkerPlacer& markers, const CurrentPlace& place, FileWriter& pmp,
                 ImageMaps& maps);

}  // namespace lokator
