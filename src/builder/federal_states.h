#pragma once

namespace lokator {

struct Io;
struct RunOptions;

void assignFederalStates(Io& io, const RunOptions& options);

}  // namespace lokator
