// LOKATOR.DAT through the builder's first three steps, the sorts run by the
// sorter's own code. Whatever the raw data hold, only five-digit codes reach
// the postal-code table, once each and in ascending order.
#include <string>

#include "builder/centres.h"
#include "builder/federal_states.h"
#include "builder/raw_import.h"
#include "support.h"

namespace {

bool fiveDigits(std::string_view code)
{
    if (code.size() != 5) return false;
    for (const char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

void checkCodes(const std::string& file, bool ascending)
{
    const std::vector<std::string> lines = fuzz::ownLines(fuzz::readFile(file));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string code = lines[i].substr(0, 5);
        fuzz::check(fiveDigits(code), file + " line " + std::to_string(i + 1) + " has no postal code: " + lines[i]);
        if (ascending && i > 0) {
            fuzz::check(lines[i - 1].substr(0, 5) < code,
                        file + " is not in ascending order at line " + std::to_string(i + 1));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::freshWorkingFolder();
    fuzz::writeFile("LOKATOR.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::writeFile("LOKATOR.BUL", "BY Bayern\r\nSN Sachsen\r\nBE Berlin\r\nXX\r\n");
    fuzz::Platform platform;
    lokator::Io& io = platform.io;

    if (!fuzz::endsCleanly([&] { lokator::importRawPostalData(io); })) return 0;
    const std::size_t places = fuzz::ownLines(fuzz::readFile("LOKATOR.PLZ")).size();
    fuzz::check(fuzz::ownLines(fuzz::readFile("LOKATOR.BND")).size() == places, "a state line per place line");
    fuzz::check(fuzz::ownLines(fuzz::readFile("LOKATOR.STD")).size() == places, "a place name per place line");
    checkCodes("LOKATOR.PLZ", false);
    checkCodes("LOKATOR.STT", false);
    fuzz::check(fuzz::ownLines(fuzz::readFile("LOKATOR.STT")).size() == places, "the sort keeps every place name");

    if (!fuzz::endsCleanly([&] { lokator::assignFederalStates(io); })) return 0;
    checkCodes("LOKATOR.BND", true);
    if (!fuzz::endsCleanly([&] { lokator::computePostalCodeCentres(io); })) return 0;
    checkCodes("LOKATOR.PLZ", true);
    return 0;
}
