// lokator-seite: the web page of a map run; see usageText().

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "file_io.h"
#include "options.h"
#include "platform/files.h"
#include "site.h"
#include "textio/file_names.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // the command line, or files a complete map run does not leave
constexpr int kExitFileError = 2;

bool writeOut(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

// The run's files are found as lokator finds its own: without regard to case.
std::string runFile(std::string_view name)
{
    const std::string path = lokator::hostPath(name);
    seite::ReadResult file = seite::readWholeFile(path);
    if (!file.found)
        throw seite::InputError(std::string(name) + " not found: run 'lokator LIST KARTE {r,a}' in this folder first");
    return std::move(file.bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const seite::Options options = seite::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) return writeOut(seite::usageText()) ? kExitOk : kExitFileError;

        const std::string bitmap = runFile(lokator::files::kBitmap);
        const std::string fullMap = runFile(lokator::files::kImageMap);
        const std::string halfMap = runFile(lokator::files::kHalfImageMap);
        const seite::Site site = seite::buildSite(bitmap, fullMap, halfMap, options.layout);

        // The pictures before the pages, and the small page last: no page
        // points at a file that is not there yet.
        seite::OutputFiles out;
        out.stage(std::string(seite::kLargePicture), site.largePicture);
        out.stage(std::string(seite::kSmallPicture), site.smallPicture);
        out.stage(std::string(seite::kLargePage), site.largePage);
        out.stage(std::string(seite::kSmallPage), site.smallPage);
        out.commit();
        return writeOut(std::string(site.layout == seite::Layout::Turned ? "turned" : "wide") +
                        " layout: karte.png, karte-klein.png, karte.html and index.html written\n")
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
