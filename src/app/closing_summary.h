#pragma once
// The closing hints of a run that looked its codes up: what the user would
// otherwise learn only from LOKATOR.LOG or from a look at the picture.
#include <cstdint>

namespace lokator {

class Console;

struct RunTally {
    std::uint64_t lineCount = 0;     // input lines, and in a map run markers
    std::uint64_t loggedCount = 0;   // lines in LOKATOR.LOG: without a code of their own
    std::uint64_t outsideCount = 0;  // markers stored outside the picture
};

// A line on standard error for each hint that applies, after the run's last line.
void printClosingSummary(Console& console, const RunTally& tally);

}  // namespace lokator
