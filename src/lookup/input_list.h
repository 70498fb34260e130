#pragma once
// The input list's line form: the postal code in characters 1 to 5, free text
// from character 7 on (character 6 is a separator and not read).
#include <string_view>

namespace lokator {

// Shorter than five characters when the line is.
std::string_view inputCodeOf(std::string_view line);
// Empty when the line has six characters or fewer.
std::string_view inputTextOf(std::string_view line);
// The text value of the code as a single: " 1067" and "1067 " are 1067, a
// code without a number is 0.
float inputCodeValue(std::string_view inputCode);

}  // namespace lokator
