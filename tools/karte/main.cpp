// lokator-karte: from a table to the folder to upload in one run; see usageText().

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "failures.h"
#include "karte.h"
#include "karte_host.h"
#include "platform/bundled_fonts.h"
#include "platform/host_system.h"
#include "platform/interruption.h"

namespace {

int writeOut(const std::string& text)
{
    const bool done = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (done) return karte::kExitOk;
    std::fprintf(stderr, "lokator-karte: Die Standardausgabe kann nicht geschrieben werden.\n");
    return karte::kExitFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    // A full disk or the size limit is an error of the run, which then
    // leaves the folder as it was; SIGINT, SIGTERM and SIGHUP do the same.
    // A page per group keeps a file open per page until all go in place at
    // once: as many open files as the host allows.
    karte::host::prepareProcess();
    lokator::host::useBundledFonts();
    lokator::undoOnInterruption();
    const std::vector<std::string> arguments = lokator::host::toolArguments(argc, argv);
    karte::Options options;
    try {
        options = karte::parseOptions(arguments);
    } catch (const karte::UsageError& e) {
        std::fprintf(stderr, "lokator-karte: %s\n„lokator-karte --help“ zeigt den Aufruf.\n", e.what());
        return karte::kExitRefused;
    }
    if (options.help) return writeOut(karte::usageText());
    if (options.version) return writeOut("lokator-karte " LOKATOR_VERSION "\n");
    return karte::runKarte(options, stderr);
}
