#pragma once

namespace lokator {

struct Io;
struct RunOptions;

void computePostalCodeCentres(Io& io, const RunOptions& options);

}  // namespace lokator
