/*
 * Derives part names and column numbers from strings alone, without opening the archive.
 */
#include "read/xlsx_parts.h"

#include "platform/ascii_case.h"

namespace liste {

std::string folderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

std::string relationsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets/_rels/sheet1.xml.rels".
    return folderOf(part) + "_rels/" + (slash == std::string::npos ? part : part.substr(slash + 1)) + ".rels";
}

std::size_t columnOfReference(std::string_view reference)
{
    std::size_t column = 0;
    std::size_t letters = 0;
    for (const char c : reference) {
        const char upper = lokator::asciiUpper(c);
        if (upper < 'A' || upper > 'Z') break;
        // A fourth letter makes the whole reference invalid, which keeps the result at 18278 or
        // below.
        if (++letters > 3) return 0;
        // Digits run from 1 to 26, without a zero: "AA" is 1 * 26 + 1 = 27.
        column = column * 26 + static_cast<std::size_t>(upper - 'A' + 1);
    }
    return column;
}

}  // namespace liste
