// LOKATOR.BMP, LOKATOR.MAP and LOKATOR2.MAP through lokator-seite, read and
// written as the command does: the pages and pictures are written whole, or
// the input ends in the tool's InputError and the folder is left as it was.
//
// The input: one control byte, then the large map, NUL, the half-size map,
// NUL, the bitmap (the rest, NULs and all). Control bits 0-1: the layout
// (1 turned, 2 wide, else the border file's); bit 2: the bitmap filled up
// with zero bytes to the size a map run writes, so that short inputs reach
// the picture steps; bit 3: one byte beyond that size; bit 4: a border file
// of a wide map instead of Germany's. No page holds a link that could run
// script. The files are recorded in LOKATOR.ERG as a map run records them,
// so that the input reaches the pages.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "lookup/run_record.h"
#include "map/bitmap.h"
#include "places/image_map.h"
#include "platform/checksum.h"
#include "site.h"
#include "support.h"
#include "textio/link_rule.h"

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kInputs = {"LOKATOR.BMP", "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.KOO",
                                       "LOKATOR.LOG", "LOKATOR.PLG", "LOKATOR.ERG"};

// index.html's inputs to go with the maps: one place in Berlin for every
// circle area of the large map (their own readers have a target of their
// own), so that the run can get through.
std::string coordinatesFor(std::string_view fullMap)
{
    std::string koo;
    for (auto at = fullMap.find("<area shape=\"circle\""); at != std::string_view::npos;
         at = fullMap.find("<area shape=\"circle\"", at + 1))
        koo += "10117  13.39  52.52\r\n";
    return koo;
}

// LOKATOR.ERG for the files of the map run as they stand.
void recordMapRun()
{
    lokator::RunRecord record{lokator::RunKind::kMap, "LISTE.TXT KARTE {4,2}", true, {}};
    for (const char* name : {"LOKATOR.KOO", "LOKATOR.LOG", "LOKATOR.MAP", "LOKATOR2.MAP", "LOKATOR.BMP"}) {
        lokator::RecordedFile file{name, true, 0, {}, lokator::Before::kNew, {}};
        fuzz::check(lokator::checksumOfFile(name, file.size, file.checksum), std::string("cannot read ") + name);
        record.files.push_back(file);
    }
    fuzz::writeFile("LOKATOR.ERG", lokator::recordText(record));
}

std::set<std::string> folderNames()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// Well-formed UTF-8 (shortest form, no surrogates) without control
// characters other than TAB and LF.
bool isPageText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = cp << 6 | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if ((cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) return false;
        i += length;
    }
    return true;
}

// Every element line of the image map is `<tag name="value" ...>`: a raw
// double quote in a value would end it early and break this form. Only the
// attributes the page makes itself are there, and no link that could run
// script.
void checkElements(const std::string& page, const std::string& file)
{
    static const std::set<std::string> kMade = {"shape", "coords", "alt", "title", "href"};
    std::size_t pos = 0;
    while ((pos = page.find("\n<area", pos)) != std::string::npos) {
        pos += 6;
        while (page[pos] == ' ') {
            ++pos;
            const std::size_t name = pos;
            while (pos < page.size() && (std::isalpha(static_cast<unsigned char>(page[pos])) || page[pos] == '-'))
                ++pos;
            fuzz::check(pos > name && page.compare(pos, 2, "=\"") == 0, file + ": an area attribute without its value");
            const std::string attribute = page.substr(name, pos - name);
            fuzz::check(kMade.count(attribute) == 1, file + ": an attribute the page does not make: " + attribute);
            const auto close = page.find('"', pos + 2);
            fuzz::check(close != std::string::npos && page.find('\n', pos) > close, file + ": an open area value");
            const std::string value = page.substr(pos + 2, close - pos - 2);
            fuzz::check(attribute != "href" || (lokator::isAllowedLink(value) &&
                                                lokator::isAllowedLink(seite::decodeCharacterReferences(value))),
                        file + ": a link that could run script: " + value);
            pos = close + 1;
        }
        fuzz::check(page.compare(pos, 2, ">\n") == 0, file + ": an area element that does not end its line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const auto input = fuzz::parts(data + 1, size - 1, 3);
    std::string bitmap(input[2]);
    if ((control & 4) != 0 && bitmap.size() < lokator::kBitmapFileSize) bitmap.resize(lokator::kBitmapFileSize, '\0');
    if ((control & 8) != 0) bitmap.push_back('\0');
    const std::optional<seite::Layout> layout = (control & 3) == 1   ? std::optional(seite::Layout::Turned)
                                                : (control & 3) == 2 ? std::optional(seite::Layout::Wide)
                                                                     : std::nullopt;

    fuzz::freshWorkingFolder();
    fuzz::writeFile("LOKATOR.MAP", input[0]);
    fuzz::writeFile("LOKATOR2.MAP", input[1]);
    fuzz::writeFile("LOKATOR.BMP", bitmap);
    const bool wideBorder = (control & 16) != 0;
    fuzz::writeFile("LOKATOR.PLG", wideBorder ? " 0 \r\n 20 \r\n 50 \r\n 52 \r\n 0 \r\n"
                                              : " 5.8 \r\n 15.1 \r\n 47.2 \r\n 55.1 \r\n 0 \r\n");
    fuzz::writeFile("LOKATOR.KOO", coordinatesFor(input[0]));
    fuzz::writeFile("LOKATOR.LOG", "");
    recordMapRun();
    std::optional<seite::Layout> taken;
    std::set<std::string> written;
    try {
        const seite::Site site = seite::writeSite(layout);
        taken = site.layout;
        for (const seite::OutputFile& file : site.files) {
            fuzz::check(std::find(seite::kOutputs.begin(), seite::kOutputs.end(), file.name) != seite::kOutputs.end(),
                        "a file that is none of the site's: " + std::string(file.name));
            written.insert(std::string(file.name));
        }
    } catch (const seite::InputError&) {
    }
    const std::set<std::string> names = folderNames();
    if (!taken) {
        fuzz::check(names == kInputs, "a refused input leaves files behind");
        return 0;
    }
    std::set<std::string> expected = kInputs;
    expected.insert(written.begin(), written.end());
    std::string unexpected;
    for (const std::string& name : names)
        if (expected.count(name) == 0) unexpected += " " + name;
    for (const std::string& name : expected)
        if (names.count(name) == 0) unexpected += " -" + name;
    fuzz::check(unexpected.empty(), "not exactly the site's files written, or a temporary file left:" + unexpected);
    fuzz::check(*taken == layout.value_or(wideBorder ? seite::Layout::Wide : seite::Layout::Turned),
                "a layout other than the one asked for or the border file's");
    for (const char* file : {"karte.png", "karte-klein.png"})
        fuzz::check(fuzz::readFile(file).starts_with("\x89PNG\r\n\x1A\n"), std::string(file) + " is no PNG");
    for (const std::string file : {"karte.html", "karte-klein.html"}) {
        const std::string page = fuzz::readFile(file);
        fuzz::check(isPageText(page), file + " is not UTF-8 page text");
        checkElements(page, file);
    }
    return 0;
}
