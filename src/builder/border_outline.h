#pragma once

namespace lokator {

struct Io;
// The bounds of the outline as the border file holds them. Values of 0 and
// less never become a minimum (the end-of-block points are (0, 0)).
struct BorderBounds {
    float lonMin = 0, lonMax = 0;
    float latMin = 0, latMax = 0;
    float borderPointCount = 0;
};

// LOKATOR.BRD -> LOKATOR.BR -> LOKATOR.PLG with the bounds in front.
BorderBounds buildBorderOutline(Io& io);

}  // namespace lokator
