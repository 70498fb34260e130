#include "builder/raw_import.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "builder/corrections.h"
#include "builder/place_line.h"
#include "builder/state_line.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/io.h"
#include "textio/external_sort.h"
#include "textio/file_names.h"
#include "textio/numforms.h"
#include "textio/reading.h"

namespace lokator {
namespace {

// Fields 1 to 12 each end at a separator; field 13 is the rest of the line.
constexpr std::size_t kCutFields = 12;

// The fields of one data line that the import uses, as cut. Their leading
// blanks stay: the state key's columns 8-9 in the state line and the
// central-place mark "  -  -" in the place line depend on them.
struct RawEntry {
    std::string_view stateField;
    std::string_view placeName;
    std::string_view placePart;
    std::string_view placeSubPart;
    float latitude = 0;
    float longitude = 0;
    std::string_view postalCodeList;
};

std::string_view withoutOneLeadingBlank(std::string_view text)
{
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

std::string_view trimmedBlanks(std::string_view text) { return withoutTrailingBlanks(withoutLeadingBlanks(text)); }

// False when the line is not a German entry (too few separators, or
// another country).
bool cutEntry(std::string_view line, std::string_view separator, RawEntry& entry)
{
    std::array<std::string_view, kCutFields + 1> fields;
    std::string_view rest = line;
    for (std::size_t i = 0; i < kCutFields; ++i) {
        const auto at = rest.find(separator);
        if (at == std::string_view::npos) return false;
        fields[i] = rest.substr(0, at);
        rest.remove_prefix(at + separator.size());
        if (i == 1 && withoutOneLeadingBlank(fields[1]) != "DE") return false;
    }
    fields[kCutFields] = rest;

    entry.stateField = fields[2];
    entry.placeName = fields[6];
    entry.placePart = fields[7];
    entry.placeSubPart = fields[8];
    entry.latitude = storedSingle(textValue(fields[9]), files::kRawData);
    entry.longitude = storedSingle(textValue(fields[10]), files::kRawData);
    entry.postalCodeList = fields[12];
    return true;
}

std::string lastFiveOfZeroPadded(std::string_view text)
{
    return std::string(lastChars("00000" + std::string(text), 5));
}

std::string placeNameLine(std::string_view postalCode, const RawEntry& entry)
{
    std::string line(postalCode);
    line += ' ';
    line += trimmedBlanks(entry.placeName);
    const std::string_view part = trimmedBlanks(entry.placePart);
    if (part != "-") {
        line += '-';
        line += part;
    }
    const std::string_view subPart = trimmedBlanks(entry.placeSubPart);
    if (subPart != "-") {
        line += " (";
        line += subPart;
        line += ')';
    }
    return line;
}

// The three lists an accepted code goes into.
struct ImportLists {
    FileWriter places{files::kPostalTable};
    FileWriter states{files::kStates};
    FileWriter placeNames{files::kPlaceNames};
};

// The corrections of the run, and the place lines of the raw data that
// they stand in for: what the data would have said of each code.
struct CorrectionsInRun {
    Corrections corrections;
    std::map<std::string, std::vector<std::string>, std::less<>> replacedLines;
};

void countImported(Io& io, float& importedCount)
{
    importedCount = storedSingle(importedCount + 1.0, files::kRawData);
    if (std::fmod(importedCount, 1000.0f) == 0) io.console.print(".");
}

void importEntry(Io& io, ImportLists& lists, CorrectionsInRun& run, const RawEntry& entry, float& importedCount)
{
    std::string_view list = entry.postalCodeList;
    for (;;) {
        const auto comma = list.find(',');
        const CodeItem item = takeCodeItem(list.substr(0, comma));
        if (item.kind == CodeItem::Rejected) {
            io.console.print("Postleitzahl " + item.postalCode + " ist keine PLZ!");
            io.console.newLine();
        } else if (item.kind == CodeItem::Accepted) {
            const std::string& postalCode = item.postalCode;
            std::string line = placeLine(postalCode, entry.longitude, entry.latitude, entry.placeName, entry.placePart,
                                         entry.placeSubPart);
            const auto corrected = run.corrections.find(postalCode);
            if (corrected == run.corrections.end()) {
                countImported(io, importedCount);
                lists.places.printLine(line);
                lists.states.printLine(stateLine(postalCode, entry.stateField));
                lists.placeNames.printLine(placeNameLine(postalCode, entry));
            } else {
                // A code placed by hand keeps the state the data give it.
                if (!corrected->second.withdrawn) lists.states.printLine(stateLine(postalCode, entry.stateField));
                run.replacedLines[postalCode].push_back(std::move(line));
            }
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

struct DataCentre {
    double lon = 0, lat = 0;
};

// The centre the raw data give a code, by the rule of the centres step.
DataCentre centreOfLines(const std::vector<std::string>& lines)
{
    double lon = 0, lat = 0, count = 0, centralLon = 0, centralLat = 0, centralCount = 0;
    for (const auto& line : lines) {
        const bool central = isCentralPlaceLine(line);
        (central ? centralLon : lon) += placeLineLongitude(line);
        (central ? centralLat : lat) += placeLineLatitude(line);
        (central ? centralCount : count) += 1;
    }
    if (count == 0) return {centralLon / centralCount, centralLat / centralCount};
    return {lon / count, lat / count};
}

// What each correction did, once per run.
std::string correctionReport(const std::string& postalCode, const Correction& correction,
                             const std::vector<std::string>* replaced)
{
    std::string text = "PLZ " + postalCode + " aus " + std::string(files::kCorrections) + ": ";
    if (correction.withdrawn)
        return text + (replaced ? "gestrichen" : utf8ToCp437("unnötig, die Daten haben sie nicht"));
    if (!replaced) return text + "neu";
    const DataCentre data = centreOfLines(*replaced);
    const double moved = kilometresBetween(data.lon, data.lat, correction.longitude, correction.latitude);
    if (moved <= kMovedKilometres)
        return text + utf8ToCp437("unnötig, die Daten haben sie ") + kilometresText(moved) + " daneben";
    return text + "verschoben um " + kilometresText(moved);
}

// The codes placed by hand join the place list after the raw data, each as
// one central place, so that the centres step takes their position as it
// stands.
void importCorrections(Io& io, ImportLists& lists, const CorrectionsInRun& run, float& importedCount)
{
    for (const auto& [postalCode, correction] : run.corrections) {
        if (correction.withdrawn) continue;
        countImported(io, importedCount);
        const std::string name = " " + correction.placeName;
        lists.places.printLine(placeLine(postalCode, correction.longitude, correction.latitude, name, " -", " -"));
        lists.placeNames.printLine(postalCode + name);
    }
}

void reportCorrections(Io& io, const CorrectionsInRun& run)
{
    for (const auto& [postalCode, correction] : run.corrections) {
        const auto replaced = run.replacedLines.find(postalCode);
        io.console.printLine(correctionReport(postalCode, correction,
                                              replaced == run.replacedLines.end() ? nullptr : &replaced->second));
    }
}

}  // namespace

CodeItem takeCodeItem(std::string_view item)
{
    item = withoutOneLeadingBlank(item);
    if (item == "?") return {};
    CodeItem result{CodeItem::Accepted, lastFiveOfZeroPadded(item)};
    // Once completed or cut, only five digits are a code: a sign, a letter,
    // a blank, an exponent or a decimal point is not.
    for (const char c : result.postalCode)
        if (c < '0' || c > '9') result.kind = CodeItem::Rejected;
    return result;
}

void importRawPostalData(Io& io)
{
    FileReader raw(files::kRawData);
    std::string line;
    do {
        line = raw.lineRead();
    } while (!line.empty() && line.front() == '#');

    CorrectionsInRun corrections{loadCorrections(io), {}};
    float importedCount = 0;
    ImportLists lists;
    ProgressScope progress = io.console.showProgress(files::kRawData);
    for (std::uint64_t lineCount = 1;; ++lineCount) {
        RawEntry entry;
        if (cutEntry(line, fieldSeparator, entry)) importEntry(io, lists, corrections, entry, importedCount);
        progress.update(lineCount);
        if (raw.atEnd()) break;
        line = raw.lineRead();
    }
    progress.stop();
    importCorrections(io, lists, corrections, importedCount);

    io.console.print(plainNumber(importedCount));
    io.console.nextZone();
    io.console.print(utf8ToCp437(" Einträge."));
    io.console.newLine();
    reportCorrections(io, corrections);

    lists.states.close();
    lists.placeNames.close();
    lists.places.close();
    raw.close();

    externalSort(io, files::kStates, files::kSorted);
    externalSort(io, files::kPlaceNames, files::kSortedPlaceNames);
}

}  // namespace lokator
