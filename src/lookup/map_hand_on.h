#pragma once
// Where the map joins the lookup. In map runs the image maps are opened right
// after the coordinate lists, and every place goes on to its marker, its
// LOKATOR.PMP line and its image-map areas once its LOKATOR.KOO and
// LOKATOR.PRI lines are written.

namespace lokator {

struct Io;
struct RunOptions;
struct MapFrame;
struct LookupCounters;
struct CurrentPlace;

void openMapOutputs(Io& io, const RunOptions& options);
void handOnToMap(Io& io, const RunOptions& options, MapFrame& frame, LookupCounters& counters,
                 const CurrentPlace& place);

}  // namespace lokator
