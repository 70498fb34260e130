/*
 * Finds the index of the sheet the user asked for and words the messages that list a workbook's
 * sheets. Both messages number the sheets from 1, as --blatt does, while TableInfo::sheet counts
 * from 0.
 */
#include "read/sheets.h"

#include "platform/ascii_case.h"
#include "read/errors.h"

namespace liste {
namespace {

std::string sheetList(const std::vector<std::string>& sheets)
{
    std::string text;
    for (std::size_t i = 0; i < sheets.size() && i < 20; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(i + 1) + " „" + sheets[i] + "“";
    return text + (sheets.size() > 20 ? ", …" : "");
}

}  // namespace

std::size_t chosenSheet(const std::vector<std::string>& sheets, const std::string& wanted, const std::string& table)
{
    if (wanted.empty()) return 0;
    if (wanted.find_first_not_of("0123456789") == std::string::npos) {
        // The length is tested first, so that std::stoul never sees a number too large for it. "2"
        // gives index 1; "0" falls through to the error.
        if (wanted.size() <= 5 && std::stoul(wanted) >= 1 && std::stoul(wanted) <= sheets.size())
            return std::stoul(wanted) - 1;
    } else {
        for (std::size_t i = 0; i < sheets.size(); ++i)
            if (sheets[i] == wanted) return i;
        // A second pass, so that an exact match further on wins: with "liste" and "Liste", asking
        // for "Liste" gives index 1.
        for (std::size_t i = 0; i < sheets.size(); ++i)
            if (lokator::sameIgnoringCase(sheets[i], wanted)) return i;
    }
    throw TableError(table + " hat kein Blatt „" + wanted + "“ (--blatt). Blätter der Mappe: " + sheetList(sheets));
}

std::string otherSheetsNote(const TableInfo& info)
{
    if (info.sheets.size() < 2) return {};
    return "Die Mappe hat " + std::to_string(info.sheets.size()) + " Blätter: " + sheetList(info.sheets) +
           "; gelesen wurde „" + info.sheets[info.sheet] + "“, ein anderes wählt --blatt NAME oder --blatt N.";
}

}  // namespace liste
