#pragma once
#include <string_view>

namespace lokator {

struct Io;

// Hands "msort <IN >OUT" to the command interpreter and waits for it.
void externalSort(Io& io, std::string_view in, std::string_view out);

}  // namespace lokator
