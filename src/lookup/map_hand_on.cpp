#include "lookup/map_hand_on.h"

#include "lookup/coordinate_lists.h"
#include "lookup/current_place.h"
#include "lookup/lookup_options.h"

namespace lokator {

void handOnToMap(const LookupOptions& options, MarkerPlacer& markers, const CurrentPlace& place, FileWriter& pmp,
                 ImageMaps& maps)
{
    const MarkerPosition marker = markers.placeMarker(place.codeLon, place.codeLat);
    pmp.printLine(pmpLine(marker.markerLon, marker.markerLat));
    writeAreaLines(maps, marker.mapX, marker.mapY, options.markerRadius, options.frame, place.inputText);
}

}  // namespace lokator
