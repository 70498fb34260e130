// The command line of msort and its usage text.

#include "sorter.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "descriptors.h"
#include "host.h"

namespace msort {

using detail::quoted;

namespace {

std::size_t parseFanIn(std::string_view text)
{
    std::size_t value = 0;
    bool ok = !text.empty();
    for (char c : text) {
        if (c < '0' || c > '9' || value > 1'000'000) {
            ok = false;
            break;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!ok || value < 2) throw UsageError("invalid merge fan-in " + quoted(text) + " (a whole number of at least 2)");
    return value;
}

std::string checkedDir(std::string_view text)
{
    if (text.empty()) throw UsageError("the temporary directory must not be empty");
    return std::string(text);
}

}  // namespace

std::size_t parseSize(std::string_view text)
{
    const auto invalid = [&] {
        return UsageError("invalid buffer size " + quoted(text) + " (bytes, or a number with suffix K, M or G)");
    };
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) throw invalid();
    unsigned shift = 0;
    if (digits + 1 == text.size()) {
        switch (text.back()) {
        case 'K':
        case 'k':
            shift = 10;
            break;
        case 'M':
        case 'm':
            shift = 20;
            break;
        case 'G':
        case 'g':
            shift = 30;
            break;
        default:
            throw invalid();
        }
    } else if (digits != text.size()) {
        throw invalid();
    }
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const auto d = static_cast<std::size_t>(text[i] - '0');
        if (value > (kMax - d) / 10) throw UsageError("buffer size " + quoted(text) + " is too large");
        value = value * 10 + d;
    }
    if (value > (kMax >> shift)) throw UsageError("buffer size " + quoted(text) + " is too large");
    value <<= shift;
    if (value == 0) throw invalid();
    return value;
}

LineEnds parseLineEnds(const char* value)
{
    if (value == nullptr || *value == '\0') return LineEnds::FirstFound;
    const std::string_view text = value;
    if (text == "CR") return LineEnds::Cr;
    if (text == "LF") return LineEnds::Lf;
    throw UsageError("invalid " + std::string(kLineEndVariable) + " " + quoted(text) + " (CR or LF)");
}

std::string usageText()
{
    return "Usage: msort [OPTION]...\n"
           "Sort the lines of standard input by their bytes and write them to standard\n"
           "output, each ended with CR LF.\n"
           "\n"
           "The first line end of the input decides what a line is. If it is a CR, every\n"
           "line ends at a CR, and a LF right after that CR belongs to the line end; any\n"
           "other LF is part of the line. If it is a LF, every line ends at a LF, and a CR\n"
           "right before that LF belongs to the line end; any other CR is part of the\n"
           "line. A last line without a line end is a line too.\n"
           "\n"
           "MSORT_LINE_END=CR (or LF) in the environment fixes what ends a line instead:\n"
           "lokator sets LF for its own files, whose lines all end with CR LF, so that a\n"
           "lone CR inside their first line stays part of it.\n"
           "\n"
           "  -S, --buffer-size=SIZE         most memory to sort in, taken as the input\n"
           "                                 needs it: bytes, or with suffix K, M or G\n"
           "                                 (default 256M); larger input is sorted in\n"
           "                                 runs on disk and merged\n"
           "  -T, --temporary-directory=DIR  where the runs go (default " +
           std::string(detail::kDefaultTempDirText) +
           ")\n"
           "      --merge-fan-in=N           runs merged at once (at least 2, default 64)\n"
           "  -h, --help                     show this help and exit\n"
           "      --version                  show the version and exit\n"
           "\n"
           "Exit status: 0 on success, 2 on a bad command line or any read or write error.\n";
}

Invocation parseOptions(int argc, const char* const argv[])
{
    Invocation result;
    Options& options = result.options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-')
            throw UsageError("unexpected argument " + quoted(arg) + " (input is read from standard input)");
        if (arg == "--") {
            if (i + 1 < argc)
                throw UsageError("unexpected argument " + quoted(argv[i + 1]) + " (input is read from standard input)");
            break;
        }
        if (arg.starts_with("--")) {
            std::string_view name = arg.substr(2);
            std::string_view value;
            bool hasValue = false;
            if (const auto eq = name.find('='); eq != std::string_view::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasValue = true;
            }
            const auto takeValue = [&]() -> std::string_view {
                if (!hasValue) {
                    if (i + 1 >= argc) throw UsageError("option " + quoted(arg) + " requires an argument");
                    value = argv[++i];
                }
                return value;
            };
            if (name == "help" && !hasValue)
                result.command = Command::Help;
            else if (name == "version" && !hasValue)
                result.command = Command::Version;
            else if (name == "buffer-size")
                options.budgetBytes = parseSize(takeValue());
            else if (name == "temporary-directory")
                options.tempDir = checkedDir(takeValue());
            else if (name == "merge-fan-in")
                options.maxFanIn = parseFanIn(takeValue());
            else
                throw UsageError("unrecognized option " + quoted(arg));
            continue;
        }
        // Bundled short options; -S and -T take the rest of the word or the next argument.
        for (std::size_t j = 1; j < arg.size(); ++j) {
            const char c = arg[j];
            if (c == 'h') {
                result.command = Command::Help;
                continue;
            }
            if (c != 'S' && c != 'T') throw UsageError("invalid option -- " + quoted(std::string_view(&c, 1)));
            std::string_view value = arg.substr(j + 1);
            if (value.empty()) {
                if (i + 1 >= argc)
                    throw UsageError("option requires an argument -- " + quoted(std::string_view(&c, 1)));
                value = argv[++i];
            }
            if (c == 'S')
                options.budgetBytes = parseSize(value);
            else
                options.tempDir = checkedDir(value);
            break;
        }
    }
    return result;
}

}  // namespace msort
