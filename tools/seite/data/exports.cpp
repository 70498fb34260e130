#include "data/exports.h"

#include <charconv>
#include <string_view>

#include "common/spreadsheet_cells.h"

namespace seite {
namespace {

void appendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The shortest text that reads back as the same double: always a JSON number.
void appendJsonNumber(std::string& out, double value)
{
    char buffer[32];
    out.append(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
}

void appendCsvField(std::string& out, std::string_view cell)
{
    const std::string guarded = lokator::readAsFormula(cell) ? "'" + std::string(cell) : std::string();
    const std::string_view text = guarded.empty() ? cell : std::string_view(guarded);
    const bool quote =
        text.find_first_of(",\"\r\n") != std::string_view::npos || text.starts_with(' ') || text.ends_with(' ');
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The start of a point feature up to its first property, after a comma
// when it is not the collection's first.
void openPointFeature(std::string& out, bool& first, double lon, double lat)
{
    out += first ? "\n" : ",\n";
    first = false;
    out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
    appendJsonNumber(out, lon);
    out += ',';
    appendJsonNumber(out, lat);
    out += "]},\"properties\":{";
}

}  // namespace

std::string geoJson(const std::vector<PlaceLine>& lines)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    for (const PlaceLine& line : lines) {
        if (line.standing == Standing::NoCode) continue;
        openPointFeature(out, first, line.lon, line.lat);
        out += "\"zeile\":";
        out += std::to_string(line.number);
        out += ",\"plz\":";
        appendJsonString(out, line.code);
        out += ",\"name\":";
        appendJsonString(out, line.label);
        out += ",\"link\":";
        if (line.link.empty())
            out += "null";
        else
            appendJsonString(out, line.link);
        out += ",\"gesch\xC3\xA4tzt\":";
        out += line.standing == Standing::Guessed ? "true" : "false";
        out += "}}";
    }
    out += "\n]}\n";
    return out;
}

std::string csvTable(const std::vector<PlaceLine>& lines)
{
    std::string out = "\xEF\xBB\xBFzeile,plz,name,link,lon,lat,gesch\xC3\xA4tzt\r\n";
    for (const PlaceLine& line : lines) {
        out += std::to_string(line.number);
        out += ',';
        appendCsvField(out, line.code);
        out += ',';
        appendCsvField(out, line.label);
        out += ',';
        appendCsvField(out, line.link);
        out += ',';
        if (line.standing != Standing::NoCode) {
            out += line.lonText;
            out += ',';
            out += line.latText;
            out += ',';
            out += line.standing == Standing::Guessed ? "ja" : "nein";
        } else {
            out += ",,";
        }
        out += "\r\n";
    }
    return out;
}

std::string groupGeoJson(const RegionGrouping& grouping)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    for (const RegionGroup& group : grouping.groups) {
        openPointFeature(out, first, group.lon, group.lat);
        out += "\"ort\":";
        appendJsonString(out, group.name);
        out += ",\"anzahl\":";
        out += std::to_string(group.count);
        out += "}}";
    }
    out += "\n]}\n";
    return out;
}

std::string groupCsvTable(const RegionGrouping& grouping)
{
    std::string out = "\xEF\xBB\xBFOrt,Anzahl,L\xC3\xA4nge,Breite\r\n";
    for (const RegionGroup& group : grouping.groups) {
        appendCsvField(out, group.name);
        out += ',' + std::to_string(group.count) + ',' + group.lonText + ',' + group.latText + "\r\n";
    }
    if (grouping.unplaced > 0) out += std::string(kUnplaced) + ',' + std::to_string(grouping.unplaced) + ",,\r\n";
    return out;
}

}  // namespace seite
