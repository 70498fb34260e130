// lokator-karte: from a table to the folder to upload in one run; see usageText().

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "failures.h"
#include "karte.h"
#include "platform/interruption.h"

namespace {

int writeOut(const std::string& text)
{
    const bool done = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (done) return karte::kExitOk;
    std::fprintf(stderr, "lokator-karte: Die Standardausgabe kann nicht geschrieben werden.\n");
    return karte::kExitFailed;
}

// A page per group keeps a file open per page until all go in place at once.
void allowManyOpenFiles()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv)
{
    // A full disk or the size limit is an error of the run, which then
    // leaves the folder as it was; SIGINT, SIGTERM and SIGHUP do the same.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    lokator::undoOnInterruption();
    allowManyOpenFiles();
    karte::Options options;
    try {
        options = karte::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const karte::UsageError& e) {
        std::fprintf(stderr, "lokator-karte: %s\n„lokator-karte --help“ zeigt den Aufruf.\n", e.what());
        return karte::kExitRefused;
    }
    if (options.help) return writeOut(karte::usageText());
    if (options.version) return writeOut("lokator-karte " LOKATOR_VERSION "\n");
    return karte::runKarte(options, stderr);
}
