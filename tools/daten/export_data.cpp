/*
 * Converts the text of a GeoNames export into the bytes of LOKATOR.DAT and LOKATOR.BUL.
 * makeBaseData goes over the lines twice: the first pass cuts and checks them and gathers the
 * names under each code, the states and the countries; the second splits place names and merges
 * lines that differ only in their code. Input that would break the format throws ExportError with
 * its line number, while lesser oddities become notes. Text stays UTF-8 until the end, and the
 * fields are views into the export text, which must outlive the call.
 */
#include "export_data.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/host_paths.h"
#include "platform/line_ends.h"
#include "platform/utf8.h"

namespace daten {
namespace {

constexpr std::size_t kFields = 12;
// The order is that of the export's columns, since cutLine stores fields by position; kFields must
// match the number of names here.
enum Field : std::size_t {
    kCountry,
    kCode,
    kName,
    kStateName,
    kStateCode,
    kDistrictName,
    kDistrictCode,
    kCommunityName,
    kCommunityCode,
    kLatitude,
    kLongitude,
    kAccuracy,
};

using ExportLine = std::array<std::string_view, kFields>;

std::string lineText(std::size_t number) { return "Zeile " + std::to_string(number); }

// At least four digits, in capitals: 0x151 becomes "151" and then "U+0151".
std::string hexCodePoint(char32_t c)
{
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned long>(c), 16).ptr;
    std::string hex(buffer, end);
    for (char& h : hex)
        if (h >= 'a' && h <= 'f') h = static_cast<char>(h - 'a' + 'A');
    return "U+" + std::string(hex.size() < 4 ? 4 - hex.size() : 0, '0') + hex;
}

// Empty fields count, so two TABs in a row enclose one. Fields beyond the twelfth are counted but
// not stored, which lets the message give the true number without writing past the array.
ExportLine cutLine(std::string_view line, std::size_t number)
{
    ExportLine fields;
    std::size_t count = 0;
    for (;;) {
        const auto tab = line.find('\t');
        if (count < kFields) fields[count] = line.substr(0, tab);
        ++count;
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    if (count != kFields)
        throw ExportError(lineText(number) + " hat " + std::to_string(count) + " Felder statt " +
                          std::to_string(kFields) + " (durch TAB getrennt): kein Postleitzahlen-Export von GeoNames?");
    return fields;
}

// from_chars ignores the locale and takes neither a leading blank nor a "+". The whole text must
// be used up: "52,5" stops at the comma and is refused. "inf" and "nan" do parse, hence the check
// for a finite value.
bool isCoordinate(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Code page 437 for the base data; each character it lacks is said once per line.
void checkCharacters(std::string_view line, std::size_t number, std::string_view code, std::vector<std::string>& notes)
{
    // A set, so that a character repeated in the line gives one note.
    std::set<char32_t> lacking;
    for (std::string_view rest = line; !rest.empty();) {
        const lokator::Utf8Char c = lokator::decodeUtf8(rest);
        if (!c.valid) throw ExportError(lineText(number) + " ist kein UTF-8 (so schreibt GeoNames den Export)");
        // The conversion puts "?" for what it lacks, so a real question mark has to be left out of
        // the test.
        if (c.codePoint != '?' && lokator::utf8ToCp437(rest.substr(0, c.length)) == "?") lacking.insert(c.codePoint);
        rest.remove_prefix(c.length);
    }
    for (const char32_t c : lacking) {
        std::string character;
        lokator::appendUtf8(character, c);
        notes.push_back(lineText(number) + " (PLZ " + std::string(code) + "): \"" + character + "\" (" +
                        hexCodePoint(c) + ") fehlt in Codepage 437 und steht dort als \"?\"");
    }
}

// Guards the separators of the output: a ";" in a field would shift those after it, and a comma in
// a code would look like two codes, as codes are joined by ", ". An empty state code passes here
// and is noted by makeBaseData.
void checkLine(const ExportLine& fields, std::size_t number)
{
    for (const auto& field : fields)
        if (field.find(';') != std::string_view::npos)
            throw ExportError(lineText(number) + " enth\u00E4lt ein \";\", das Trennzeichen von LOKATOR.DAT");
    if (fields[kCode].empty() || fields[kCode].find(',') != std::string_view::npos)
        throw ExportError(lineText(number) + ": die Postleitzahl \"" + std::string(fields[kCode]) +
                          "\" ist leer oder enth\u00E4lt ein Komma");
    // create finds a state by the two characters of its key.
    if (!fields[kStateCode].empty() && fields[kStateCode].size() != 2)
        throw ExportError(lineText(number) + ": das K\u00FCrzel des Bundeslands \"" + std::string(fields[kStateCode]) +
                          "\" hat nicht zwei Zeichen");
    if (!isCoordinate(fields[kLatitude]) || !isCoordinate(fields[kLongitude]))
        throw ExportError(lineText(number) + ": Breite \"" + std::string(fields[kLatitude]) + "\" und L\u00E4nge \"" +
                          std::string(fields[kLongitude]) + "\" m\u00FCssen Zahlen mit Dezimalpunkt sein");
}

std::string orDash(std::string_view text) { return text.empty() ? "-" : std::string(text); }

struct PlaceName {
    std::string place, part = "-", subPart = "-";
};

// GeoNames writes a part of a place as "N X" under a code that lists N, and
// a subdivision of that part as "N X, Y". The longest such N wins.
PlaceName splitName(std::string_view name, const std::set<std::string, std::less<>>& namesOfCode)
{
    // With "Berlin" listed under the code, "Berlin Mitte, Nord" becomes place "Berlin", part
    // "Mitte" and subdivision "Nord". A listed name must be at least two characters shorter, for
    // the blank and something after it, so a name never matches itself. Without a match the whole
    // name is the place and both parts stay "-".
    std::string_view best;
    for (const auto& other : namesOfCode)
        if (other.size() > best.size() && name.size() > other.size() + 1 && name.substr(0, other.size()) == other &&
            name[other.size()] == ' ')
            best = other;
    if (best.empty()) return {std::string(name)};
    const std::string_view rest = name.substr(best.size() + 1);
    const auto comma = rest.find(", ");
    if (comma == std::string_view::npos) return {std::string(best), std::string(rest)};
    return {std::string(best), std::string(rest.substr(0, comma)), std::string(rest.substr(comma + 2))};
}

// A byte order mark would otherwise become part of the first line's country field.
std::vector<std::string_view> exportLines(std::string_view text)
{
    if (text.substr(0, lokator::kByteOrderMark.size()) == lokator::kByteOrderMark)
        text.remove_prefix(lokator::kByteOrderMark.size());
    return lokator::splitLines(text);
}

// The set gives the countries sorted and once each, as in "AT/DE". Without a date the "Stand" part
// is left out.
std::string header(const std::set<std::string, std::less<>>& countries, std::string_view date)
{
    std::string names;
    for (const auto& country : countries) names += (names.empty() ? "" : "/") + country;
    std::string source = "# Quelle: GeoNames Postleitzahlen " + names + " (geonames.org), ";
    if (!date.empty()) source += "Stand " + std::string(date) + ", ";
    return "# Orte mit Koordinaten und Postleitzahlen\r\n" + source +
           "Lizenz CC BY 4.0\r\n"
           "# Felder: Nr; Land; Bundesland; Kreis; Gemeindeschluessel; Genauigkeit; Ort; Ortsteil; Unterteil; "
           "Breite; Laenge; Typ; PLZ\r\n";
}

// `fields` is also the text by which equal lines are found.
struct Entry {
    std::string fields;  // fields 2 to 12 as written, joined
    std::string codes;
};

}  // namespace

// Two passes are needed because a part may stand before its place in the export: splitName has to
// see all names of a code.
BaseData makeBaseData(std::string_view exportText, std::string_view date)
{
    BaseData data;
    const std::vector<std::string_view> lines = exportLines(exportText);
    std::vector<ExportLine> cut;
    cut.reserve(lines.size());
    std::unordered_map<std::string_view, std::set<std::string, std::less<>>> namesOfCode;
    std::set<std::string, std::less<>> countries;
    std::map<std::string, std::string, std::less<>> states;  // key -> name, in the order of the keys
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Counted before empty lines are skipped, so that messages give the line's number in the
        // file.
        const std::size_t number = i + 1;
        if (lines[i].empty()) continue;
        const ExportLine fields = cutLine(lines[i], number);
        checkLine(fields, number);
        checkCharacters(lines[i], number, fields[kCode], data.notes);
        cut.push_back(fields);
        namesOfCode[fields[kCode]].emplace(fields[kName]);
        countries.emplace(fields[kCountry]);
        if (fields[kStateCode].empty()) {
            data.notes.push_back(lineText(number) + " (PLZ " + std::string(fields[kCode]) + ", " +
                                 std::string(fields[kName]) + ") nennt kein Bundesland");
            // The line is already in `cut` and still gets its entry; it only adds nothing to the
            // state table.
            continue;
        }
        // The first name seen for a key stays; a different one later only makes a note.
        const auto [state, added] = states.emplace(fields[kStateCode], fields[kStateName]);
        if (!added && state->second != fields[kStateName])
            data.notes.push_back(lineText(number) + ": das Bundesland " + state->first + " hei\u00DFt hier \"" +
                                 std::string(fields[kStateName]) + "\", in LOKATOR.BUL bleibt \"" + state->second +
                                 "\"");
    }
    if (cut.empty()) throw ExportError("Der Export enth\u00E4lt keine Zeile.");

    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> entryOf;
    for (const ExportLine& fields : cut) {
        const PlaceName name = splitName(fields[kName], namesOfCode[fields[kCode]]);
        const std::string joined = std::string(fields[kCountry]) + "; " + std::string(fields[kStateCode]) + "; " +
                                   orDash(fields[kCommunityName]) + "; " + orDash(fields[kCommunityCode]) + "; " +
                                   orDash(fields[kAccuracy]) + "; " + name.place + "; " + name.part + "; " +
                                   name.subPart + "; " + std::string(fields[kLatitude]) + "; " +
                                   std::string(fields[kLongitude]) + "; " + (name.part == "-" ? "Ort" : "Ortsteil");
        // The index is the position a new entry would take. If the text is known, emplace leaves
        // the map alone and `at` leads to the earlier entry, whose codes grow from "10115" to
        // "10115, 10117".
        const auto [at, added] = entryOf.emplace(joined, entries.size());
        if (added) {
            entries.push_back({joined, std::string(fields[kCode])});
        } else {
            entries[at->second].codes += ", ";
            entries[at->second].codes += fields[kCode];
        }
    }

    std::string raw = header(countries, date);
    for (std::size_t i = 0; i < entries.size(); ++i)
        raw += std::to_string(i + 1) + "; " + entries[i].fields + "; " + entries[i].codes + "\r\n";
    // Converted only now, after merging: names that differ just in characters the code page lacks
    // stay separate entries, though both may then show "?".
    data.rawData = lokator::utf8ToCp437(raw);
    std::string table;
    // Rows come sorted by key, each with key, blank and name. A state without a name is noted but
    // keeps its row.
    for (const auto& [key, name] : states) {
        if (name.empty()) data.notes.push_back("Das Bundesland " + key + " hat im Export keinen Namen.");
        table += key + " " + name + "\r\n";
    }
    data.stateTable = lokator::utf8ToCp437(table);
    return data;
}

}  // namespace daten
