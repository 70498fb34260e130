#pragma once
// The list of a long index.html as it prints: a line per place with its
// count and codes, in place of every line, so that a list of thousands
// prints on a few pages. The screen never shows it.
#include <string>

#include "page/index_content.h"

namespace seite {

std::string printList(const IndexContent& content);

}  // namespace seite
