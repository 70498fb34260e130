#include "check/base_data.h"

#include "lookup/postal_table.h"
#include "platform/installed_data.h"
#include "platform/run_error.h"
#include "read/table.h"
#include "textio/file_names.h"

namespace liste {
namespace {

constexpr std::uint32_t kCodes = 100000;

// The number of five digits, or none.
std::optional<std::uint32_t> codeNumber(std::string_view code)
{
    if (code.size() != 5) return std::nullopt;
    std::uint32_t number = 0;
    for (const char c : code) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

// Where a base file was found, as the report names it.
std::string sourceOf(const lokator::BaseFile& file, std::string_view name)
{
    return file.installed ? file.name.inputPath() : std::string(name);
}

}  // namespace

BaseData BaseData::load(bool withPlaces)
{
    BaseData data;
    try {
        const lokator::BaseFile codes = lokator::findBaseFile(lokator::files::kPostalTable);
        data.codesSource_ = sourceOf(codes, lokator::files::kPostalTable);
        if (codes.found) {
            const lokator::PostalTable& table = data.table_.emplace(lokator::PostalTable::load(codes.name));
            data.known_.assign(kCodes, false);
            for (std::uint32_t code = 0; code < kCodes; ++code)
                data.known_[code] = table.isFound(table.outcomeOf(static_cast<float>(code)));
            data.hasCodes_ = true;
        }
    } catch (const lokator::RunError& error) {
        throw FileError(data.codesSource_ + " kann nicht gelesen werden: " + error.what());
    }
    if (!withPlaces) return data;
    try {
        const lokator::BaseFile places = lokator::findBaseFile(lokator::files::kSortedPlaceNames);
        data.placesSource_ = sourceOf(places, lokator::files::kSortedPlaceNames);
        if (places.found) {
            data.places_ = lokator::readPlaceNames(places.name);
            data.hasPlaces_ = true;
        }
    } catch (const lokator::RunError& error) {
        throw FileError(data.placesSource_ + " kann nicht gelesen werden: " + error.what());
    }
    return data;
}

BaseData BaseData::of(const std::vector<std::string>& codes, const std::vector<std::string>& placeLines)
{
    BaseData data;
    data.hasCodes_ = true;
    data.known_.assign(kCodes, false);
    for (const std::string& code : codes)
        if (const auto number = codeNumber(code)) data.known_[*number] = true;
    data.hasPlaces_ = !placeLines.empty();
    for (const std::string& line : placeLines)
        if (line.size() > 6 && line[5] == ' ') data.places_.add(line.substr(0, 5), line.substr(6));
    return data;
}

std::optional<lokator::Coordinates> BaseData::placeOf(std::string_view code) const
{
    const auto number = codeNumber(code);
    if (!number || !table_) return std::nullopt;
    try {
        return table_->coordinatesOf(table_->outcomeOf(static_cast<float>(*number)));
    } catch (const lokator::RunError& error) {
        throw FileError(codesSource_ + " kann nicht gelesen werden: " + error.what());
    }
}

bool BaseData::knows(std::string_view code) const
{
    const auto number = codeNumber(code);
    return number && hasCodes_ && known_[*number];
}

}  // namespace liste
