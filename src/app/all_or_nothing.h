#pragma once
// "create" is all or nothing for the two files that later runs read, the
// postal-code table and the border file: a build that ends early must not
// leave a half-built table that the next lookup takes for a good one, nor
// a new table beside the border file of before.
#include <functional>
#include <string>
#include <vector>

#include "platform/transaction.h"

namespace lokator {

class Console;

// Runs `build` with the table and the border file of before moved aside,
// as platform/transaction.h's InPlaceBuild keeps them. When `build` ends
// early, whatever way, the half-built files (which the steps' writers have
// left closed) are removed and those of before put back, both together,
// before the ending goes on; when it returns, those of before go. The
// by-products of the steps stay as the steps leave them.
void buildAllOrNothing(const std::function<void()>& build);

// The console line for what the recovery did with a "create" cut off.
std::string buildRecoveryLine(Recovered recovered);

}  // namespace lokator
