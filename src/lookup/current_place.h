#pragma once
#include <string>

namespace lokator {

// The input line being handled, handed from the lookup to the writers.
struct CurrentPlace {
    std::string inputCode;  // characters 1 to 5 of the input line
    std::string inputText;  // from character 7 on
    float codeLon = 0;
    float codeLat = 0;
};

}  // namespace lokator
