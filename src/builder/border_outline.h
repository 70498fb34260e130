#pragma once

namespace lokator {

struct Io;
struct MapFrame;

// LOKATOR.BRD -> LOKATOR.BR -> LOKATOR.PLG with the bounds in front.
void buildBorderOutline(Io& io, MapFrame& frame);

}  // namespace lokator
