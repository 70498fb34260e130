// Any bytes as a GeoNames export, and as LOKATOR.KORR. The export ends in a
// refusal or in base data that the raw import takes apart again: every data
// line of 13 fields, its codes those of the export, in code page 437 with
// CR LF; a key and a blank in every line of the state table. The corrections
// end in a refusal or in five-digit codes with coordinates on the globe.
#include <set>
#include <string>
#include <vector>

#include "builder/corrections.h"
#include "export_data.h"
#include "platform/line_ends.h"
#include "support.h"

namespace {

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

void checkBaseData(const std::string& text)
{
    daten::BaseData data;
    try {
        data = daten::makeBaseData(text, "");
    } catch (const daten::ExportError&) {
        return;
    }
    std::size_t exportCodes = 0;
    const bool marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    for (const auto line : lokator::splitLines(std::string_view(text).substr(marked ? 3 : 0)))
        if (!line.empty()) ++exportCodes;
    const std::vector<std::string> lines = fuzz::ownLines(data.rawData);
    fuzz::check(lines.size() > 3 && lines[0].front() == '#' && lines[2].front() == '#', "three comment lines");
    std::size_t codes = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::vector<std::string> fields = split(lines[i], ";");
        fuzz::check(fields.size() == 13, "13 fields in: " + lines[i]);
        fuzz::check(fields[0] == std::to_string(i - 2), "numbered from 1: " + lines[i]);
        codes += split(fields[12], ",").size();
    }
    fuzz::check(codes == exportCodes, "every code of the export once");
    for (const auto& line : fuzz::ownLines(data.stateTable)) fuzz::check(line.size() >= 3, "a key and a blank");
}

void checkCorrections(const std::string& text)
{
    lokator::Corrections corrections;
    try {
        corrections = lokator::parseCorrections(text);
    } catch (const lokator::CorrectionError&) {
        return;
    }
    for (const auto& [code, correction] : corrections) {
        fuzz::check(code.size() == 5 && code.find_first_not_of("0123456789") == std::string::npos, "code " + code);
        if (correction.withdrawn) continue;
        fuzz::check(correction.longitude >= -180 && correction.longitude <= 180 && correction.latitude >= -90 &&
                        correction.latitude <= 90 && !correction.placeName.empty(),
                    "a place on the globe for " + code);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkBaseData(text);
    checkCorrections(text);
    return 0;
}
