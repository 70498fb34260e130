#include "check/columns.h"

#include <array>

#include "check/fields.h"
#include "read/table.h"

namespace liste {
namespace {

constexpr std::array kCodeHeaders = {"PLZ", "Postleitzahl", "ZIP", "Zip Code", "Postal Code", "Postcode"};
constexpr std::array kPlaceHeaders = {"Ort", "Stadt", "Wohnort", "City", "Place"};
constexpr std::array kLinkHeaders = {"URL", "Link", "Webseite", "Website", "Homepage", "Internet", "Web"};
constexpr std::array kCountryHeaders = {"Land", "Staat", "Country", "Länderkennzeichen", "LKZ"};
// The place that is compared with the code's places; "Place" may be any place.
constexpr std::array kCheckedPlaceHeaders = {"Ort", "Stadt", "Wohnort", "Gemeinde", "City"};

template <typename Names>
std::optional<std::size_t> findHeader(const std::vector<std::string>& headers, const Names& names)
{
    for (std::size_t i = 0; i < headers.size(); ++i)
        for (const std::string_view name : names)
            if (normalHeader(headers[i]) == normalHeader(name)) return i;
    return std::nullopt;
}

template <typename Names>
std::string alternatives(const Names& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " oder " : ", ") + std::string(names[i]);
    return text;
}

std::string headerList(const std::vector<std::string>& headers)
{
    std::string text = "Spalten der Tabelle:";
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i == 50) return text + " …";
        const std::string name = shown(headers[i]);
        text += (i == 0 ? " " : ", ") + std::to_string(i + 1) + " " + (name.empty() ? "(leer)" : name);
    }
    return text;
}

bool isColumnNumber(const std::string& column)
{
    return !column.empty() && column.find_first_not_of("0123456789") == std::string::npos;
}

// SPALTE: digits are a column number from 1, anything else a header.
std::size_t namedColumn(const std::vector<std::string>& headers, const std::string& given, const char* option)
{
    const std::string column = cleanText(given);
    if (isColumnNumber(column)) {
        if (column.size() <= 5 && std::stoul(column) >= 1 && std::stoul(column) <= headers.size())
            return std::stoul(column) - 1;
    } else {
        const std::string wanted = normalHeader(column);
        for (std::size_t i = 0; i < headers.size(); ++i)
            if (normalHeader(headers[i]) == wanted) return i;
    }
    throw TableError("Keine Spalte „" + shown(given) + "“ (" + option + "). " + headerList(headers));
}

}  // namespace

std::string normalHeader(std::string_view header)
{
    std::string text;
    const std::string cleaned = cleanText(header);
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        const char c = cleaned[i];
        if (c == ' ') continue;
        if (c >= 'A' && c <= 'Z') {
            text += static_cast<char>(c - 'A' + 'a');
        } else if (c == '\xC3' && i + 1 < cleaned.size() &&
                   (cleaned[i + 1] == '\x84' || cleaned[i + 1] == '\x96' || cleaned[i + 1] == '\x9C')) {
            // Ä, Ö and Ü; their small letters lie 0x20 above them.
            text += c;
            text += static_cast<char>(cleaned[++i] + 0x20);
        } else if (c == '\xC2' && i + 1 < cleaned.size() && cleaned[i + 1] == '\xA0') {
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

Columns chooseColumns(const std::vector<std::string>& headers, const Options& options)
{
    Columns columns;
    if (options.codeColumn) {
        columns.code = namedColumn(headers, *options.codeColumn, "--plz");
    } else if (const auto found = findHeader(headers, kCodeHeaders)) {
        columns.code = *found;
    } else {
        throw TableError("Keine Spalte für die PLZ: gesucht wird " + alternatives(kCodeHeaders) +
                         ", eine andere wählt --plz SPALTE. " + headerList(headers));
    }
    if (!options.textColumns.empty()) {
        for (const std::string& column : options.textColumns)
            columns.text.push_back(namedColumn(headers, column, "--text"));
    } else if (const auto found = findHeader(headers, kPlaceHeaders)) {
        columns.text.push_back(*found);
    }
    if (options.linkColumn) {
        columns.link = namedColumn(headers, *options.linkColumn, "--link");
    } else {
        columns.link = findHeader(headers, kLinkHeaders);
    }
    if (options.consentColumn) columns.consent = namedColumn(headers, *options.consentColumn, "--zustimmung");
    if (options.groupColumn) columns.group = namedColumn(headers, *options.groupColumn, "--gruppe");
    columns.country = findHeader(headers, kCountryHeaders);
    columns.place = findHeader(headers, kCheckedPlaceHeaders);
    return columns;
}

bool namesCodeColumn(const std::vector<std::string>& cells, const Options& options)
{
    if (options.codeColumn) {
        const std::string column = cleanText(*options.codeColumn);
        if (isColumnNumber(column)) return findHeader(cells, kCodeHeaders).has_value();
        const std::string wanted = normalHeader(column);
        for (const std::string& cell : cells)
            if (normalHeader(cell) == wanted) return true;
        return false;
    }
    return findHeader(cells, kCodeHeaders).has_value();
}

}  // namespace liste
