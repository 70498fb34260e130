#pragma once
// The run-wide options, set once from the command line and read afterwards.
#include <cstdint>
#include <string>

#include "platform/host_paths.h"

namespace lokator {

struct RunOptions {
    std::string inputFileName;  // code page 437, upper case
    // The name the list is probed and read under: its bytes as typed when a
    // file of exactly that name exists, else inputFileName (matched without
    // regard to case).
    FileName listName;
    std::string radiusText;
    std::string ringCountText;
    std::int16_t markerRadius = 0;   // 0 without a marker argument, else 1..30
    std::int16_t ringCount = 0;      // 0 without a marker argument, else >= 1
    std::int16_t markerSpacing = 0;  // minimum distance between markers in pixels
    bool createBaseData = false;
    bool drawMap = false;
};

}  // namespace lokator
