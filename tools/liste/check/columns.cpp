#include "check/columns.h"

#include <array>

#include "check/fields.h"
#include "platform/ascii_case.h"
#include "read/cell_text.h"
#include "read/errors.h"
#include "textio/postal_code_header.h"

namespace liste {
namespace {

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

std::optional<std::size_t> findCodeHeader(const std::vector<std::string>& headers)
{
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (lokator::namesPostalCodes(headers[i])) return i;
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
        if (c == '\xC3' && i + 1 < cleaned.size() &&
            (cleaned[i + 1] == '\x84' || cleaned[i + 1] == '\x96' || cleaned[i + 1] == '\x9C')) {
            // Ä, Ö and Ü; their small letters lie 0x20 above them.
            text += c;
            text += static_cast<char>(cleaned[++i] + 0x20);
        } else if (c == '\xC2' && i + 1 < cleaned.size() && cleaned[i + 1] == '\xA0') {
            ++i;
        } else {
            text += lokator::asciiLower(c);
        }
    }
    return text;
}

Columns chooseColumns(const std::vector<std::string>& headers, const NamedColumns& named)
{
    Columns columns;
    if (named.code) {
        columns.code = namedColumn(headers, *named.code, "--plz");
    } else if (const auto found = findCodeHeader(headers)) {
        columns.code = *found;
    } else {
        throw TableError("Keine Spalte für die PLZ: gesucht wird " + alternatives(lokator::kPostalCodeHeaders) +
                         ", eine andere wählt --plz SPALTE. " + headerList(headers));
    }
    if (!named.text.empty()) {
        for (const std::string& column : named.text) columns.text.push_back(namedColumn(headers, column, "--text"));
    } else if (const auto found = findHeader(headers, kPlaceHeaders)) {
        columns.text.push_back(*found);
    }
    if (named.link) {
        columns.link = namedColumn(headers, *named.link, "--link");
    } else {
        columns.link = findHeader(headers, kLinkHeaders);
    }
    if (named.consent) columns.consent = namedColumn(headers, *named.consent, "--zustimmung");
    if (named.group) columns.group = namedColumn(headers, *named.group, "--gruppe");
    if (named.category) columns.category = namedColumn(headers, *named.category, "--kategorie");
    columns.country = findHeader(headers, kCountryHeaders);
    columns.place = findHeader(headers, kCheckedPlaceHeaders);
    if (columns.place) columns.placeHeader = shown(headers[*columns.place]);
    return columns;
}

bool namesCodeColumn(const std::vector<std::string>& cells, const NamedColumns& named)
{
    if (named.code) {
        const std::string column = cleanText(*named.code);
        if (isColumnNumber(column)) return findCodeHeader(cells).has_value();
        const std::string wanted = normalHeader(column);
        for (const std::string& cell : cells)
            if (normalHeader(cell) == wanted) return true;
        return false;
    }
    return findCodeHeader(cells).has_value();
}

}  // namespace liste
