// LOKATOR.BRD into LOKATOR.PLG: the header holds the bounds and the count,
// and the body holds two lines per counted point.
#include <string>

#include "builder/border_outline.h"
#include "support.h"
#include "textio/numforms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::freshWorkingFolder();
    fuzz::writeFile("LOKATOR.BRD", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::Platform platform;
    lokator::BorderBounds bounds;
    if (!fuzz::endsCleanly([&] { bounds = lokator::buildBorderOutline(platform.io); })) {
        fuzz::check(!fuzz::fileThere("LOKATOR.PLG"), "a source that ends early leaves a border file");
        return 0;
    }
    const std::vector<std::string> border = fuzz::ownLines(fuzz::readFile("LOKATOR.PLG"));
    const std::vector<std::string> staged = fuzz::ownLines(fuzz::readFile("LOKATOR.BR"));
    fuzz::check(border.size() >= 5, "border file without its header");
    const float header[] = {bounds.lonMin, bounds.lonMax, bounds.latMin, bounds.latMax, bounds.borderPointCount};
    for (std::size_t i = 0; i < 5; ++i)
        fuzz::check(border[i] == lokator::plainNumber(header[i]), "header line " + std::to_string(i + 1));
    fuzz::check(static_cast<double>(staged.size()) == 2.0 * bounds.borderPointCount, "two lines per point");
    fuzz::check(std::vector<std::string>(border.begin() + 5, border.end()) == staged, "body is the staged points");
    return 0;
}
