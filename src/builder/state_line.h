#pragma once
// The state line: written by the raw import into LOKATOR.BND (first stage),
// sorted into LOKATOR.TMP and read by the federal-state assignment.
// The state field keeps its leading blank, so the key lands in columns 8-9.
#include <string>
#include <string_view>

namespace lokator {

std::string stateLine(std::string_view postalCode, std::string_view stateField);

std::string_view stateLineCode(std::string_view line);
// Shorter than two characters (or empty) when the line is.
std::string_view stateLineKey(std::string_view line);

}  // namespace lokator
