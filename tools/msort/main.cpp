// msort: sorts standard input into standard output; see usageText().

#include <cstdio>
#include <cstdlib>
#include <new>

#include <unistd.h>

#include "host.h"
#include "sorter.h"

namespace {

// Sorted output is complete, or help was asked for.
constexpr int kExitOk = 0;
// The command line was not understood; nothing was read or written. Not 1
// as in lokator and lokator-seite: as with the standard sort, 2 is any
// trouble, and lokator, the caller, takes every non-zero status for a
// failed sort.
constexpr int kExitUsage = 2;
// Reading, writing or temporary storage failed, or memory ran out: whatever
// reached standard output is incomplete.
constexpr int kExitFailure = 2;

}  // namespace

int main(int argc, char** argv)
{
    msort::detail::binaryStandardStreams();
    try {
        msort::Invocation invocation = msort::parseOptions(argc, argv);
        invocation.options.lineEnds = msort::parseLineEnds(std::getenv(msort::kLineEndVariable));
        if (invocation.command != msort::Command::Sort) {
            const std::string text =
                invocation.command == msort::Command::Help ? msort::usageText() : "msort " LOKATOR_VERSION "\n";
            return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
                       ? kExitOk
                       : kExitFailure;
        }
        msort::sortStream(STDIN_FILENO, STDOUT_FILENO, invocation.options);
        return kExitOk;
    } catch (const msort::UsageError& e) {
        std::fprintf(stderr, "msort: %s\nTry 'msort --help' for more information.\n", e.what());
        return kExitUsage;
    } catch (const msort::Error& e) {
        std::fprintf(stderr, "msort: %s\n", e.what());
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "msort: out of memory (a smaller -S may help)\n");
        return kExitFailure;
    }
}
