#pragma once
// The command line of lokator-karte: its own options, and those it hands
// to the reading of the table and to the page as the two tools take them.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "liste/options.h"
#include "seite/options.h"

namespace karte {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MarkerSize {
    int radius = 0;
    int rings = 0;
};

struct Options {
    bool help = false;
    bool version = false;
    std::string table;    // as typed
    std::string folder;   // -o ORDNER, as typed
    liste::Options list;  // the table's columns and checks; --gruppe and --bericht too
    seite::Options page;  // --titel, --farbe, --hintergrund, --mindestens, --ausschnitt, --druck
    bool croppedGiven = false;
    std::optional<MarkerSize> marker;     // none: chosen by the number of places
    std::optional<std::string> baseData;  // --basisdaten
    std::optional<std::string> slides;    // --folien
    std::optional<std::string> report;    // --bericht
    bool replace = false;                 // --ersetzen
    bool quiet = false;                   // --leise
    bool strict = false;                  // --streng
    bool open = false;                    // --oeffnen
};

Options parseOptions(const std::vector<std::string>& arguments);
// '{r,a}' or '{r}'; throws UsageError.
MarkerSize parseMarker(const std::string& text);
std::string usageText();

}  // namespace karte
