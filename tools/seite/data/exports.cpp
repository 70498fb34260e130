#include "data/exports.h"

#include <charconv>
#include <string_view>

#include "common/csv_cell.h"
#include "common/spreadsheet_cells.h"
#include "textio/link_rule.h"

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

std::string publishedLink(const PlaceLine& line)
{
    return lokator::isPublishedLink(line.link) ? line.link : std::string();
}

std::string geoJson(const std::vector<PlaceLine>& lines, const std::vector<std::string>& categories)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PlaceLine& line = lines[i];
        if (line.standing == Standing::NoCode) continue;
        openPointFeature(out, first, line.lon, line.lat);
        out += "\"zeile\":";
        out += std::to_string(line.number);
        out += ",\"plz\":";
        appendJsonString(out, line.code);
        out += ",\"name\":";
        appendJsonString(out, line.label);
        out += ",\"link\":";
        if (const std::string link = publishedLink(line); link.empty())
            out += "null";
        else
            appendJsonString(out, link);
        out += ",\"gesch\xC3\xA4tzt\":";
        out += line.standing == Standing::Guessed ? "true" : "false";
        if (i < categories.size()) {
            out += ",\"kategorie\":";
            appendJsonString(out, categories[i]);
        }
        out += "}}";
    }
    out += "\n]}\n";
    return out;
}

std::string csvTable(const std::vector<PlaceLine>& lines, const std::vector<std::string>& categories)
{
    std::string out = "\xEF\xBB\xBFzeile,plz,name,link,lon,lat,gesch\xC3\xA4tzt";
    out += categories.empty() ? "\r\n" : ",kategorie\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PlaceLine& line = lines[i];
        out += std::to_string(line.number);
        out += ',';
        tools::appendCsvCell(out, line.code, ',');
        out += ',';
        tools::appendCsvCell(out, line.label, ',');
        out += ',';
        tools::appendCsvCell(out, publishedLink(line), ',');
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
        if (i < categories.size()) {
            out += ',';
            tools::appendCsvCell(out, categories[i], ',');
        }
        out += "\r\n";
    }
    return out;
}

std::string groupGeoJson(const RegionGrouping& grouping, const std::vector<std::string>& categories)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    for (std::size_t i = 0; i < grouping.groups.size(); ++i) {
        const RegionGroup& group = grouping.groups[i];
        openPointFeature(out, first, group.lon, group.lat);
        out += "\"ort\":";
        appendJsonString(out, group.name);
        out += ",\"anzahl\":";
        out += std::to_string(group.count);
        if (i < categories.size()) {
            out += ",\"kategorien\":";
            if (categories[i].empty())
                out += "null";
            else
                appendJsonString(out, categories[i]);
        }
        out += "}}";
    }
    out += "\n]}\n";
    return out;
}

std::string groupCsvTable(const RegionGrouping& grouping, const std::vector<std::string>& categories)
{
    std::string out = "\xEF\xBB\xBFOrt,Anzahl,L\xC3\xA4nge,Breite";
    out += categories.empty() ? "\r\n" : ",Kategorien\r\n";
    for (std::size_t i = 0; i < grouping.groups.size(); ++i) {
        const RegionGroup& group = grouping.groups[i];
        tools::appendCsvCell(out, group.name, ',');
        out += ',' + std::to_string(group.count) + ',' + group.lonText + ',' + group.latText;
        if (i < categories.size()) {
            out += ',';
            tools::appendCsvCell(out, categories[i], ',');
        }
        out += "\r\n";
    }
    if (grouping.unplaced > 0)
        out += std::string(kUnplaced) + ',' + std::to_string(grouping.unplaced) +
               (categories.empty() ? ",,\r\n" : ",,,\r\n");
    return out;
}

}  // namespace seite
