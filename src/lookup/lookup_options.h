#pragma once
// What the lookup is told of its run.
#include <cstdint>

#include "map/map_frame.h"
#include "platform/files.h"
#include "textio/file_names.h"

namespace lokator {

struct LookupOptions {
    FileName inputFileName;
    FileName tableFile{files::kPostalTable};  // of the working folder, or the installed one
    bool drawMap = false;
    std::int16_t markerRadius = 0;
    MapFrame frame;  // as the map step fixed it; all 0 without a map
};

}  // namespace lokator
