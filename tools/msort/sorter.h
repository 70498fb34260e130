#pragma once
// Line sorter: reads lines from one descriptor and writes them, ordered by
// their bytes and each ended with CR LF, to another. Input larger than the
// memory budget is sorted in runs kept in a temporary file and merged.

#include <cstddef>
#include <string>
#include <string_view>

#include "errors.h"

namespace msort {

inline constexpr std::size_t kDefaultBudgetBytes = std::size_t{256} << 20;
inline constexpr std::size_t kDefaultMaxFanIn = 64;

// What ends a line: the first line end of the input, or one fixed in advance.
enum class LineEnds { FirstFound, Cr, Lf };

struct Options {
    std::size_t budgetBytes = kDefaultBudgetBytes;
    std::string tempDir;                      // empty: $TMPDIR, else /tmp
    std::size_t maxFanIn = kDefaultMaxFanIn;  // runs merged at once, at least 2
    LineEnds lineEnds = LineEnds::FirstFound;
};

// The environment variable that fixes the line ends, and its values.
inline constexpr const char* kLineEndVariable = "MSORT_LINE_END";

enum class Command { Sort, Help, Version };

struct Invocation {
    Command command = Command::Sort;
    Options options;
};

// Throws UsageError. Does not look at the environment.
Invocation parseOptions(int argc, const char* const argv[]);

// "CR" or "LF"; an unset or empty variable leaves the first line end to
// decide. Throws UsageError.
LineEnds parseLineEnds(const char* value);

// Plain bytes or a K, M or G suffix (powers of 1024). Throws UsageError.
std::size_t parseSize(std::string_view text);

std::string usageText();

struct Stats {
    std::size_t lines = 0;
    std::size_t runs = 0;                // runs written to temporary storage
    std::size_t intermediateMerges = 0;  // merges written back to temporary storage
};

// Memory is taken as the input needs it, up to the budget, and a run is
// written early when the system grants less. Throws IoError; std::bad_alloc
// when not even a single line or the merge fits into what is granted.
Stats sortStream(int inFd, int outFd, const Options& options);

}  // namespace msort
