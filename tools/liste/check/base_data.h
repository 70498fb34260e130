#pragma once
// The base data the checks of a row use: the codes of LOKATOR.PLZ and the
// place names of LOKATOR.STT, each from the working folder, else from the
// copy installed with the programs, else not at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/place_names.h"
#include "lookup/postal_table.h"

namespace liste {

class BaseData {
public:
    // Reads the two files where they are found. `withPlaces`: also the place
    // names. A file that is there but cannot be read is a FileError.
    static BaseData load(bool withPlaces);
    // Built from codes and "CODE Name" place lines in UTF-8, as the tests do.
    static BaseData of(const std::vector<std::string>& codes, const std::vector<std::string>& placeLines);

    bool hasCodes() const { return hasCodes_; }
    bool hasPlaces() const { return hasPlaces_; }
    // Where they came from, for the report: the name, or the installed path.
    const std::string& codesSource() const { return codesSource_; }
    const std::string& placesSource() const { return placesSource_; }

    // `code` is five digits.
    bool knows(std::string_view code) const;
    // The code's place names (UTF-8); empty when the names do not list it.
    const std::vector<std::string>& placesOf(std::string_view code) const { return places_.of(code); }
    // Where lokator puts the code (five digits): its own coordinates, or
    // those it gives a code between its neighbours. None without a table.
    std::optional<lokator::Coordinates> placeOf(std::string_view code) const;

private:
    bool hasCodes_ = false;
    bool hasPlaces_ = false;
    std::string codesSource_, placesSource_;
    std::vector<bool> known_;  // by the code's number
    lokator::PlaceNames places_;
    std::optional<lokator::PostalTable> table_;
};

}  // namespace liste
