#pragma once

namespace lokator {

struct Io;
struct RunOptions;

void importRawPostalData(Io& io, const RunOptions& options);

}  // namespace lokator
