#pragma once
// Two names of one file.
#include <string>

namespace tools {

// True when both names lead to one file that is there (through links, or
// as two names of it): an output of that name would take the place of the
// input it is made from.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace tools
