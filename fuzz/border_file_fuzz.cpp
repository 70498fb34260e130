// LOKATOR.PLG through the map step: the frame is read, the screen switched
// and the border drawn, or the run ends the program's way.
#include <cmath>
#include <string>

#include "map/map_frame.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::freshWorkingFolder();
    fuzz::writeFile("LOKATOR.PLG", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::Platform platform;
    lokator::MapFrame frame;
    const std::size_t descriptors = fuzz::openDescriptors();
    const bool drawn = fuzz::endsCleanly([&] { lokator::drawMapFrame(platform.io, frame); });
    fuzz::check(fuzz::openDescriptors() == descriptors, "the border file stays open");
    if (!drawn) return 0;
    fuzz::check(platform.screen.active(), "the border is drawn on the graphics screen");
    fuzz::check(std::isfinite(frame.lonSpan) && std::isfinite(frame.latSpan), "spans beyond the single range");
    fuzz::check(frame.lonSpan != 0 && frame.latSpan != 0, "a frame without an area");
    return 0;
}
