// lokator-seite: the web page of a map run; see usageText().

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "options.h"
#include "site.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // the command line, or files a complete map run does not leave
constexpr int kExitFileError = 2;

bool writeOut(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const seite::Options options = seite::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) return writeOut(seite::usageText()) ? kExitOk : kExitFileError;

        const seite::Layout layout = seite::writeSite(options.layout, options.style);
        return writeOut(std::string(layout == seite::Layout::Turned ? "turned" : "wide") +
                        " layout: karte.png, karte-klein.png, karte.html, karte-klein.html, index.html, "
                        "orte.geojson and orte.csv written\n" +
                        seite::serverFilesNote())
                   ? kExitOk
                   : kExitFileError;
    } catch (const seite::UsageError& e) {
        std::fprintf(stderr, "lokator-seite: %s\nTry 'lokator-seite --help' for more information.\n", e.what());
        return kExitBadInput;
    } catch (const seite::InputError& e) {
        std::fprintf(stderr, "lokator-seite: %s\n", e.what());
        return kExitBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lokator-seite: %s\n", e.what());
        return kExitFileError;
    }
}
