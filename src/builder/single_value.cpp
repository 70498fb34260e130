#include "builder/single_value.h"

#include <cmath>
#include <limits>
#include <string>

#include "textio/run_error.h"

namespace lokator {

float storedSingle(double value, std::string_view place)
{
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) throw RunError(ErrorCode::Overflow, std::string(place));
    return static_cast<float>(value);
}

}  // namespace lokator
