#include "builder/state_line.h"

#include "textio/reading.h"

namespace lokator {

std::string stateLine(std::string_view postalCode, std::string_view stateField)
{
    std::string line(postalCode);
    line += ' ';
    line += stateField;
    return line;
}

std::string_view stateLineCode(std::string_view line) { return firstChars(line, 5); }

std::string_view stateLineKey(std::string_view line) { return firstChars(fromColumn(line, 8), 2); }

}  // namespace lokator
