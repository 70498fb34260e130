#pragma once
// LOKATOR.KORR, the user's own corrections of the base data, read by the
// raw import of every "create": a code placed by hand (added when the raw
// data lack it, moved when they hold it) or withdrawn. One line each:
//
//   PLZ Länge Breite Ort   the code lies there and serves that place
//   -PLZ                   the code is gone
//   # ...                  a comment; empty lines are left out too
//
// Fields are separated by blanks, numbers use a decimal point; the place
// name is the rest of the line. Code page 437 as every file of ours, or
// UTF-8 as an editor writes it today.
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lokator {

struct Io;

// Beyond this a code's centre counts as moved (here and in lokator-daten).
inline constexpr double kMovedKilometres = 2.0;

// Great-circle distance on a sphere of the earth's mean radius.
double kilometresBetween(double lon1, double lat1, double lon2, double lat2);

// A distance as a person reads it: "3,2 km".
std::string kilometresText(double kilometres);

struct Correction {
    bool withdrawn = false;
    float longitude = 0;
    float latitude = 0;
    std::string placeName;  // code page 437
};

// A line that says nothing the corrections can take, in German (code page
// 437) with its line number.
class CorrectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// By postal code, in ascending order. Throws CorrectionError.
using Corrections = std::map<std::string, Correction, std::less<>>;
Corrections parseCorrections(std::string_view text);

// The working folder's LOKATOR.KORR, else the one installed beside the base
// data (a console line names it), else none. A bad line ends the run
// before anything is written, with its message.
Corrections loadCorrections(Io& io);

}  // namespace lokator
