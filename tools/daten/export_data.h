#pragma once
// The postal-code export of GeoNames (UTF-8, one line per code and place,
// twelve TAB-separated fields) turned into the raw files that "create"
// reads: LOKATOR.DAT and LOKATOR.BUL, code page 437 with CR LF.
//
// The export's fields and where they go in a LOKATOR.DAT line:
//
//   1 country             -> 2 Land
//   2 postal code         -> 13 PLZ (the codes of one place, joined by ", ")
//   3 place name          -> 7 Ort, 8 Ortsteil, 9 Unterteil (see below)
//   4 state name          -> LOKATOR.BUL, beside its key
//   5 state code          -> 3 Bundesland, and the key in LOKATOR.BUL
//   6, 7 district         -> (not used: empty in the German export)
//   8 community name      -> 4 Kreis ("-" when empty)
//   9 community code      -> 5 Gemeindeschluessel ("-" when empty)
//   10 latitude           -> 10 Breite, as written
//   11 longitude          -> 11 Laenge, as written
//   12 accuracy           -> 6 Genauigkeit ("-" when empty)
//
// Field 1 of a line (Nr) counts the lines from 1, field 12 (Typ) is "Ort"
// for a place and "Ortsteil" for a part. A name "N X" is part X of place N
// when the same code lists "N" itself (GeoNames writes parts so), and
// "N X, Y" is the further subdivision Y of that part. Export lines that
// agree in everything but the code are one line of LOKATOR.DAT, in the
// order in which they first appear.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace daten {

// An export that cannot be turned into base data: its line and what is
// wrong, in German (UTF-8).
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file of the export cannot be read at all.
class ExportReadError : public ExportError {
public:
    using ExportError::ExportError;
};

struct BaseData {
    std::string rawData;     // LOKATOR.DAT
    std::string stateTable;  // LOKATOR.BUL
    // What was made of the export other than as it stands (a character
    // that code page 437 lacks, a line without state), German, UTF-8.
    std::vector<std::string> notes;
};

// `date` (YYYY-MM-DD, or empty when unknown) goes into the header beside
// the export's name. Throws ExportError.
BaseData makeBaseData(std::string_view exportText, std::string_view date);

}  // namespace daten
