#pragma once
// The legend that filters the page without a script, by check boxes and
// the style sheet's :has() (its rules: categoryRules()).
#include <string>

#include "page/index_content.h"
#include "places/categories.h"

namespace seite {

// The filter with its counts, before the map; empty without categories.
std::string categoryFilter(const IndexContent& content);

}  // namespace seite
