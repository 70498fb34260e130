#pragma once
// The run-wide options, set once from the command line and read afterwards.
#include <cstdint>
#include <string>

namespace lokator {

struct RunOptions {
    std::string quoteChar;
    std::string tabChar;
    std::string inputFileName;  // code page 437, upper case
    std::string radiusText;
    std::string ringCountText;
    std::int16_t markerRadius = 0;   // 0 without a marker specification, else 1..30
    std::int16_t ringCount = 0;      // 0 without a marker specification, else >= 1
    std::int16_t markerSpacing = 0;  // minimum distance between markers in pixels
    float createBaseData = 0;
    float drawMap = 0;
    std::string fieldSeparator;
    float pi = 0;
};

}  // namespace lokator
