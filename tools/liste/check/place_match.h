#pragma once
// Places as people write them, compared with the place names of the base
// data: "Frankfurt" is Frankfurt am Main, "Stuttgart-Mitte" is Stuttgart.
#include <string>
#include <string_view>
#include <vector>

namespace liste {

// A name folded for comparing: small letters, umlauts as ae/oe/ue, ß as ss,
// other accents dropped, every run of other signs one blank.
std::string foldedName(std::string_view utf8);

// The forms under which a place may be written: the whole name, the name
// without a part in brackets or an ending such as "am Main", and each part
// around a hyphen or an "OT" (Ortsteil). All folded.
std::vector<std::string> placeForms(std::string_view utf8);

// Whether the place of a row names one of the code's places.
bool placeMatches(std::string_view given, const std::vector<std::string>& codePlaces);
// The same with the forms of all the code's places made once (placeForms of
// each, together), as a run over many rows of one code does.
std::vector<std::string> allPlaceForms(const std::vector<std::string>& codePlaces);
bool placeMatchesForms(std::string_view given, const std::vector<std::string>& codeForms);

// The code's places as a message names them: the distinct names before a
// hyphen or a bracket, at most three, then how many more.
std::string placesNamed(const std::vector<std::string>& codePlaces);

}  // namespace liste
