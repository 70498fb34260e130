#pragma once
#include <string>
#include <vector>

namespace lokator {

struct Io;
struct RunTally;

// One whole run: the command line (arguments as typed, UTF-8) to the exit
// status. A caller that words the closing hints itself gets their counts in
// `tally` when the run looked its codes up.
int runLokator(const std::vector<std::string>& arguments, Io& io, RunTally* tally = nullptr);

}  // namespace lokator
