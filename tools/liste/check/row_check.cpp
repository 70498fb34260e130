#include "check/row_check.h"

#include <array>

#include "check/fields.h"
#include "check/place_match.h"

namespace liste {
namespace {

std::string_view cellOf(const Row& row, std::size_t column)
{
    return column < row.cells.size() ? std::string_view(row.cells[column]) : std::string_view();
}

std::string smallLetters(std::string_view text)
{
    std::string small(text);
    for (char& c : small)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return small;
}

}  // namespace

const char* leftOutWords(LeftOut why)
{
    switch (why) {
    case LeftOut::None:
        return "";
    case LeftOut::ShiftedColumns:
        return "Spalten verschoben";
    case LeftOut::NoConsent:
        return "ohne Zustimmung";
    case LeftOut::Foreign:
        return "nicht in Deutschland";
    case LeftOut::NoCode:
        return "keine PLZ";
    case LeftOut::NotACode:
        return "keine Postleitzahl";
    case LeftOut::NotGerman:
        return "keine deutsche PLZ";
    }
    return "";
}

bool saysYes(std::string_view cell)
{
    static constexpr std::array<std::string_view, 11> kYes = {"ja",  "j", "x",    "\xE2\x9C\x93", "\xE2\x9C\x94", "1",
                                                              "yes", "y", "true", "wahr",         "1.0"};
    const std::string answer = smallLetters(cleanText(cell));
    for (const std::string_view yes : kYes)
        if (answer == yes) return true;
    return false;
}

RowResult RowChecker::check(const Row& row) const
{
    RowResult result;
    auto leaveOut = [&](LeftOut why, std::string text) {
        result.status = RowStatus::LeftOut;
        result.why = why;
        result.leftOutText = std::move(text);
        return result;
    };
    if (shifted(row)) {
        return leaveOut(LeftOut::ShiftedColumns, std::to_string(row.cells.size()) + " Felder, die Kopfzeile hat " +
                                                     std::to_string(width_) + ", Zeile ausgelassen.");
    }
    // A row without consent is not looked at further: nothing of it reaches the report.
    if (columns_.consent && !saysYes(cellOf(row, *columns_.consent))) return leaveOut(LeftOut::NoConsent, "");
    if (columns_.country) {
        const std::string_view given = cellOf(row, *columns_.country);
        if (const auto country = countries_.foreign(given)) {
            const std::string named = foldedName(given) == foldedName(*country) ? "" : " (" + *country + ")";
            return leaveOut(LeftOut::Foreign,
                            "„" + shown(given) + "“" + named + " liegt nicht in Deutschland, " + "Zeile ausgelassen.");
        }
    }
    if (!codeChecked(result, cellOf(row, columns_.code))) return result;

    result.line = result.code + " ";
    bool first = true;
    for (const std::size_t column : columns_.text) {
        const std::string text = cleanText(cellOf(row, column));
        if (text.empty()) continue;
        result.line += (first ? "" : ", ") + text;
        first = false;
    }
    addLink(result, row);
    checkPlace(result, row);
    result.status = result.repairs.empty() ? RowStatus::Kept : RowStatus::Repaired;
    return result;
}

// More fields than headers in a CSV row: an unquoted separator in a field
// has shifted the columns, and no cell can be trusted.
bool RowChecker::shifted(const Row& row) const
{
    if (kind_ != TableKind::Csv || row.cells.size() <= width_) return false;
    for (std::size_t i = width_; i < row.cells.size(); ++i)
        if (!cleanText(row.cells[i]).empty()) return true;
    return false;
}

bool RowChecker::codeChecked(RowResult& result, std::string_view codeCell) const
{
    const Code code = repairCode(codeCell);
    result.status = RowStatus::LeftOut;
    if (!code.code) {
        result.why = cleanText(codeCell).empty() ? LeftOut::NoCode : LeftOut::NotACode;
        result.leftOutText = result.why == LeftOut::NoCode
                                 ? "keine PLZ, Zeile ausgelassen."
                                 : "PLZ „" + shown(codeCell) + "“ ist keine Postleitzahl, Zeile ausgelassen.";
        return false;
    }
    result.codeKnown = base_.knows(*code.code);
    // Four digits are a code that lost its zero only when that code exists.
    if (code.zeroAdded && base_.hasCodes() && !result.codeKnown) {
        result.why = LeftOut::NotGerman;
        result.leftOutText = "PLZ „" + shown(codeCell) + "“ ist keine deutsche PLZ (" + *code.code +
                             " gibt es nicht), Zeile ausgelassen.";
        return false;
    }
    result.status = RowStatus::Kept;
    result.code = *code.code;
    if (base_.hasCodes() && !result.codeKnown) {
        result.flags.push_back("PLZ " + result.code + " steht nicht in " + base_.codesSource() +
                               ", lokator setzt sie zwischen ihre Nachbarn.");
    }
    if (code.repaired) {
        const std::string text = "PLZ „" + shown(codeCell) + "“ als " + result.code + " übernommen.";
        if (code.prefixDropped) result.repairs.push_back({"PLZ mit Länderkennung", text});
        if (code.decimalsDropped) result.repairs.push_back({"PLZ als Zahl mit Nachkommastellen", text});
        if (code.zeroAdded) result.repairs.push_back({"PLZ ohne führende Null", text});
    }
    return true;
}

void RowChecker::addLink(RowResult& result, const Row& row) const
{
    if (!columns_.link) return;
    const std::string_view linkCell = row.linkOrText(*columns_.link);
    const Link link = checkLink(linkCell);
    if (link.verdict == Link::Verdict::Kept) {
        result.line += "\t" + link.link;
    } else if (link.verdict == Link::Verdict::Refused) {
        result.flags.push_back("Link „" + shown(linkCell) + "“ ausgelassen (" + link.reason +
                               "), Zeile ohne Link übernommen.");
    }
}

void RowChecker::checkPlace(RowResult& result, const Row& row) const
{
    if (!columns_.place || !result.codeKnown || !base_.hasPlaces()) return;
    const std::string place = cleanText(cellOf(row, *columns_.place));
    if (place.empty()) return;
    const std::vector<std::string>& places = base_.placesOf(result.code);
    if (places.empty()) return;
    auto forms = placeForms_.find(result.code);
    if (forms == placeForms_.end()) forms = placeForms_.emplace(result.code, allPlaceForms(places)).first;
    if (placeMatchesForms(place, forms->second)) return;
    result.flags.push_back("PLZ " + result.code + " liegt in " + placesNamed(places) + ", nicht in „" + shown(place) +
                           "“.");
}

}  // namespace liste
