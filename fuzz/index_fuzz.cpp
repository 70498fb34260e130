// LOKATOR.KOO, LOKATOR.LOG and LOKATOR.MAP through the readers of index.html
// and on into the page and its data files: the input ends in the tool's
// InputError, or every file is UTF-8 and holds one entry per line, and no
// label or link holds a control character.
//
// The input: LOKATOR.KOO, NUL, LOKATOR.LOG, NUL, LOKATOR.MAP. The border is
// fixed: its reader has a target of its own.
#include <string>

#include "data/exports.h"
#include "index_page.h"
#include "places/places.h"
#include "support.h"

namespace {

// Clean UTF-8 line by line: the decoding leaves such text as it is.
bool isUtf8(std::string_view text)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (seite::textAsUtf8(line) != line) return false;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return true;
}

// C0, DEL and C1, which a label or link must not bring into any file.
bool holdsControl(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    return false;
}

std::size_t count(std::string_view text, std::string_view part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const seite::BorderFrame border = seite::readBorderFrame(
        " 5.85 \r\n 15.02 \r\n 47.27 \r\n 55.06 \r\n 3 \r\n 7 \r\n 48 \r\n 8 \r\n 49 \r\n 0 \r\n 0 \r\n");
    const auto input = fuzz::parts(data, size, 3);
    std::vector<seite::PlaceLine> lines;
    try {
        lines = seite::readPlaces(input[0], input[1], seite::parseImageMap(input[2], "LOKATOR.MAP"));
        seite::checkPlacesInFrame(lines, border.frame);
    } catch (const seite::InputError&) {
        return 0;
    }
    std::size_t withCode = 0;
    for (const seite::PlaceLine& line : lines) {
        withCode += line.standing != seite::Standing::NoCode;
        for (const std::string* text : {&line.code, &line.label, &line.link})
            fuzz::check(seite::textAsUtf8(*text) == *text, "a text that is not clean UTF-8");
        fuzz::check(!holdsControl(line.label) && !holdsControl(line.link), "a control character in a label or link");
    }
    const seite::IndexFiles files = seite::buildIndexFiles(lines, border, {});
    fuzz::check(isUtf8(files.page), "index.html is not UTF-8");
    fuzz::check(files.page.find("<script") == std::string::npos, "a label became a script");
    fuzz::check(count(seite::geoJson(lines), "{\"type\":\"Feature\",") == withCode,
                "not one point per line with a code");
    fuzz::check(seite::csvTable(lines).starts_with("\xEF\xBB\xBFzeile,"), "orte.csv without its header");
    return 0;
}
