#pragma once
// Names in a German sentence: "A", "A und B", "A, B und C".
#include <string>
#include <string_view>
#include <vector>

namespace tools {

std::string wordList(const std::vector<std::string_view>& words);

}  // namespace tools
