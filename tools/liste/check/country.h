#pragma once
// The country column: a row of another country is left out, a row of
// Germany, of a German federal state ("Land" often holds it), an empty
// cell or a value not known here is kept.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace liste {

class Countries {
public:
    Countries();
    // The German name of the other country the cell names, or none.
    std::optional<std::string> foreign(std::string_view cell) const;

private:
    std::unordered_map<std::string, std::string_view> foreign_;  // folded code or name: the German name
    std::unordered_set<std::string> german_;
};

}  // namespace liste
