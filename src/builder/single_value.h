#pragma once
// Storing a text value into a single-precision run-wide value.
#include <string_view>

namespace lokator {

// Rounds to single precision; a value beyond the single range ends the run
// with "Überlauf" (the number forms have no text for infinity).
float storedSingle(double value, std::string_view place);

}  // namespace lokator
