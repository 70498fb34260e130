#include "lookup/map_hand_on.h"

#include "lookup/coordinate_lists.h"
#include "lookup/current_place.h"
#include "lookup/image_maps.h"
#include "lookup/lookup.h"
#include "platform/io.h"

namespace lokator {

void openMapOutputs(Io& io, const LookupOptions& options) { openImageMaps(io.channels, options.quoteChar); }

void handOnToMap(Io& io, const LookupOptions& options, MarkerPlacer& markers, const CurrentPlace& place)
{
    const MarkerPosition marker = markers.placeMarker(place.codeLon, place.codeLat);
    io.channels.printLine(kPmpChannel, pmpLine(marker.markerLon, marker.markerLat));
    writeAreaLines(io.channels, marker.mapX, marker.mapY, options.markerRadius, options.frame, place.inputText,
                   options.quoteChar, options.tabChar);
}

void closeMapOutputs(Io& io, const LookupOptions& options) { closeImageMaps(io.channels, options.quoteChar); }

}  // namespace lokator
