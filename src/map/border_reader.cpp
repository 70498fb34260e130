#include "map/border_reader.h"

#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/run_error.h"
#include "textio/file_names.h"
#include "textio/reading.h"

namespace lokator {
namespace {

const std::string kBorderName(files::kBorder);

class NumberCursor {
public:
    explicit NumberCursor(std::string_view bytes) : bytes_(bytes) {}

    // The next number as lokator's number read takes it.
    float next()
    {
        const std::optional<std::string_view> token = numberTokenAt(bytes_, at_);
        if (!token) throw FormatError(kBorderName + " endet vor der letzten Zahl");
        const double value = textValue(*token);
        if (!(value <= 3.4028234663852886e38 && value >= -3.4028234663852886e38))
            throw FormatError(kBorderName + ": eine Zahl liegt außerhalb des Bereichs");
        return static_cast<float>(value);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

BorderFrame readBorderFrame(std::string_view bytes)
{
    NumberCursor numbers(bytes);
    const float lonMin = numbers.next();
    const float lonMax = numbers.next();
    const float latMin = numbers.next();
    const float latMax = numbers.next();
    BorderFrame border;
    try {
        takeBorderBounds(border.frame, lonMin, lonMax, latMin, latMax, kBorderName);
        if (border.frame.lonSpan == 0 || border.frame.latSpan == 0)
            throw FormatError(kBorderName + " (Grenzen Deutschland) hat keine Fläche");
        widenFrame(border.frame, kBorderName);
        border.frame.borderPointCount = numbers.next();
        widenSpans(border.frame, kBorderName);
    } catch (const FormatError&) {
        throw;
    } catch (const std::exception&) {
        throw FormatError(kBorderName + ": eine Zahl liegt außerhalb des Bereichs");
    }

    // The map run joins two points only when both lie right of and below the
    // screen's corner: the (0, 0) ending each block never does, so the
    // outline falls apart into its rings there.
    std::vector<Degrees> ring;
    const double count = border.frame.borderPointCount;
    for (double index = 1; index <= count; index += 1) {
        const float lon = numbers.next();
        const float lat = numbers.next();
        const ScreenPoint point = project(border.frame, lon, lat);
        if (onOutline(point)) {
            ring.push_back({lon, lat});
        } else if (!ring.empty()) {
            border.rings.push_back(std::move(ring));
            ring.clear();
        }
    }
    if (!ring.empty()) border.rings.push_back(std::move(ring));
    return border;
}

}  // namespace lokator
