#pragma once
// Which header names a column of postal codes: lokator-liste looks for that
// column by it, and lokator, given a table's export for a list, says so.
#include <array>
#include <string_view>

namespace lokator {

// The headers such a column has in real exports, as people write them.
inline constexpr std::array<std::string_view, 6> kPostalCodeHeaders = {"PLZ",      "Postleitzahl", "ZIP",
                                                                       "Zip Code", "Postal Code",  "Postcode"};

// True when `header` is one of them, its case, blanks (no-break ones too),
// quotes and control characters aside.
bool namesPostalCodes(std::string_view header);

}  // namespace lokator
