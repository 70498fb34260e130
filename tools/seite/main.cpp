// lokator-seite: the web page of a map run; see usageText().

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "options.h"
#include "places/file_io.h"
#include "platform/bundled_fonts.h"
#include "platform/host_system.h"
#include "platform/interruption.h"
#include "platform/run_error.h"
#include "site.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // the command line, or files a complete map run does not leave
constexpr int kExitFileError = 2;

// A write error of standard output (a full disk, /dev/full) is reported
// like any other: the caller would otherwise take the text for given.
int writeOut(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return kExitOk;
    const int error = errno;
    std::fprintf(stderr, "lokator-seite: die Standardausgabe kann nicht geschrieben werden: %s\n",
                 tools::errorText(error).c_str());
    return kExitFileError;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file that reaches the size limit is a full disk: the write fails and
    // the run ends with its message and puts back what it replaced, where
    // the signal would kill it without a word.
    lokator::host::ignoreFileSizeLimitSignal();
    lokator::host::useBundledFonts();
    lokator::undoOnInterruption();
    try {
        const seite::Options options = seite::parseOptions(lokator::host::toolArguments(argc, argv));
        if (options.help) return writeOut(seite::usageText());
        if (options.version) return writeOut("lokator-seite " LOKATOR_VERSION "\n");

        const seite::Site site = seite::writeSite(options.layout, options.style, options.publishing);
        return writeOut(seite::summaryLine(site) + seite::serverFilesNote(site));
    } catch (const seite::UsageError& e) {
        std::fprintf(stderr, "lokator-seite: %s\nMehr mit 'lokator-seite --help'.\n", e.what());
        return kExitBadInput;
    } catch (const seite::InputError& e) {
        std::fprintf(stderr, "lokator-seite: %s\n", e.what());
        return kExitBadInput;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lokator-seite: %s\n", lokator::kOutOfMemory);
        return kExitFileError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lokator-seite: %s\n", e.what());
        return kExitFileError;
    }
}
