#pragma once
// The command line of lokator-seite.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "index_page.h"
#include "places/picture.h"
#include "site.h"

namespace seite {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool help = false;
    bool version = false;
    std::optional<Layout> layout;  // none: the map run's, from LOKATOR.PLG
    PageStyle style;               // --titel, --farbe, --hintergrund
    Publishing publishing;         // --mindestens, --ausschnitt
};

Options parseOptions(const std::vector<std::string>& arguments);
std::string usageText();

}  // namespace seite
