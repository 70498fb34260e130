#pragma once
#include <string>
#include <vector>

namespace lokator {

struct Io;

// One whole run: the command line (arguments as typed, UTF-8) to the exit status.
int runLokator(const std::vector<std::string>& arguments, Io& io);

}  // namespace lokator
