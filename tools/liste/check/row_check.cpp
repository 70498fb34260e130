#include "check/row_check.h"

#include <algorithm>
#include <array>

#include "check/fields.h"
#include "check/place_match.h"
#include "platform/ascii_case.h"
#include "read/cell_text.h"

namespace liste {
namespace {

std::string_view cellOf(const Row& row, std::size_t column)
{
    return column < row.cells.size() ? std::string_view(row.cells[column]) : std::string_view();
}

// The code as the cell shows it, when a repair changed it: "„4600“".
std::string codeAsShown(std::string_view codeCell, const std::string& code)
{
    return cleanText(codeCell) == code ? code : "„" + shown(codeCell) + "“";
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
    const std::string answer = lokator::asciiLowered(cleanText(cell));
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
    bool placeLeft = false;  // the place is still to be compared with the code's
    if (!codeChecked(result, row, placeLeft)) return result;

    result.line = result.code + " ";
    bool first = true;
    for (const std::size_t column : columns_.text) {
        const std::string text = cleanText(cellOf(row, column));
        if (text.empty()) continue;
        result.line += (first ? "" : ", ") + text;
        first = false;
    }
    addLink(result, row);
    if (placeLeft) checkPlace(result, row);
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

bool RowChecker::codeChecked(RowResult& result, const Row& row, bool& placeLeft) const
{
    const std::string_view codeCell = cellOf(row, columns_.code);
    const Code code = repairCode(codeCell);
    result.status = RowStatus::LeftOut;
    if (!code.code) {
        result.why = cleanText(codeCell).empty() ? LeftOut::NoCode : LeftOut::NotACode;
        result.leftOutText =
            result.why == LeftOut::NoCode
                ? "keine PLZ, Zeile ausgelassen."
                : "PLZ „" + shown(codeCell) + "“ ist keine Postleitzahl, Zeile ausgelassen." + swappedHint(row);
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
    // ... and, where the row has a place, when the code lies there: 4600 Wels
    // is Austrian, not 04600 Altenburg.
    const std::string place = columns_.place ? cleanText(cellOf(row, *columns_.place)) : std::string();
    const bool placeChecked =
        code.zeroAdded && !place.empty() && base_.hasPlaces() && !base_.placesOf(*code.code).empty();
    if (placeChecked && !matchesCodePlaces(place, *code.code)) {
        result.why = LeftOut::NotGerman;
        result.leftOutText = "PLZ „" + shown(codeCell) + "“ mit Ort „" + shown(place) + "“ ist keine deutsche PLZ (" +
                             *code.code + " ist " + placesNamed(base_.placesOf(*code.code)) + "), Zeile ausgelassen.";
        return false;
    }
    result.status = RowStatus::Kept;
    result.code = *code.code;
    const std::string codeShown = codeAsShown(codeCell, result.code);
    if (base_.hasCodes() && !result.codeKnown) {
        result.flags.push_back("PLZ " + codeShown + " steht nicht in " + base_.codesSource() +
                               (place.empty() ? "" : placeCodesHint(place)) +
                               ", lokator setzt sie zwischen ihre Nachbarn.");
    }
    if (code.repaired) {
        const std::string text = "PLZ „" + shown(codeCell) + "“ als " + result.code + " übernommen.";
        if (code.prefixDropped) result.repairs.push_back({"PLZ mit Länderkennung", text});
        if (code.decimalsDropped) result.repairs.push_back({"PLZ als Zahl mit Nachkommastellen", text});
        // Without a place to compare, four digits may be a foreign code: the
        // report counts those apart.
        if (code.zeroAdded)
            result.repairs.push_back({placeChecked || !base_.hasCodes()
                                          ? "PLZ ohne führende Null"
                                          : "PLZ ohne führende Null, ohne Ort nicht geprüft",
                                      text});
    }
    placeLeft = !placeChecked;
    return true;
}

bool RowChecker::matchesCodePlaces(std::string_view place, const std::string& code) const
{
    auto forms = placeForms_.find(code);
    if (forms == placeForms_.end()) forms = placeForms_.emplace(code, allPlaceForms(base_.placesOf(code))).first;
    return placeMatchesForms(place, forms->second);
}

// A code in the place's column where the code's column holds no code.
std::string RowChecker::swappedHint(const Row& row) const
{
    std::optional<std::size_t> column = columns_.place;
    if (!column && !columns_.text.empty()) column = columns_.text.front();
    if (!column || *column == columns_.code) return {};
    const std::string_view cell = cellOf(row, *column);
    if (!repairCode(cell).code) return {};
    const std::string header = columns_.place ? columns_.placeHeader : std::string();
    return " Die Spalte " + (header.empty() ? std::to_string(*column + 1) : header) + " hält „" + shown(cell) +
           "“: vertauscht?";
}

// " (Nürnberg hat 90402 bis 90491)": the codes of the place a row names,
// for a code that the table lacks.
std::string RowChecker::placeCodesHint(std::string_view place) const
{
    std::vector<std::string> candidates;
    for (const std::string& form : givenForms(place))
        for (const std::string& code : base_.codesOfForm(form)) candidates.push_back(code);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<std::pair<std::string, std::vector<std::string>>> towns;  // a short name, its codes
    for (const std::string& code : candidates) {
        for (const std::string& its : base_.placesOf(code)) {
            if (!placeMatches(place, {its})) continue;
            const std::string name = placeShortName(its);
            auto town = std::find_if(towns.begin(), towns.end(), [&](const auto& t) { return t.first == name; });
            if (town == towns.end()) town = towns.insert(town, {name, {}});
            town->second.push_back(code);
            break;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < towns.size() && i < 3; ++i) {
        const auto& [name, codes] = towns[i];
        text +=
            (i == 0 ? " (" : ", ") + name + " hat " + codes.front() + (codes.size() == 1 ? "" : " bis " + codes.back());
    }
    return text.empty() ? text : text + ")";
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
    } else if (link.verdict == Link::Verdict::NotAnAddress) {
        result.flags.push_back("Link „" + shown(linkCell) + "“ ist keine Adresse, Zeile ohne Link übernommen.");
    }
}

// A place that the base data knows nowhere is a part of a municipality or
// a village it does not list, and no sign of a wrong code.
void RowChecker::checkPlace(RowResult& result, const Row& row) const
{
    if (!columns_.place || !result.codeKnown || !base_.hasPlaces()) return;
    const std::string place = cleanText(cellOf(row, *columns_.place));
    if (place.empty()) return;
    const std::vector<std::string>& places = base_.placesOf(result.code);
    if (places.empty() || matchesCodePlaces(place, result.code) || !base_.knowsPlace(place)) return;
    result.flags.push_back("PLZ " + codeAsShown(cellOf(row, columns_.code), result.code) + " liegt in " +
                           placesNamed(places) + ", nicht in „" + shown(place) + "“.");
}

}  // namespace liste
