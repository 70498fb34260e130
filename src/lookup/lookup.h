#pragma once

namespace lokator {

struct Io;
struct RunOptions;
struct MapFrame;

struct LookupCounters {
    float placedCount = 0;
    float writtenCount = 0;
};

// The main loop over the input list. Leaves channel 1 and the output channels
// open: the end of the run closes them.
void lookupPostalCodes(Io& io, const RunOptions& options, MapFrame& frame, LookupCounters& counters);

}  // namespace lokator
