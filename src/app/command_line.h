#pragma once
// Taking the command tail apart: text in, options and console messages out.
// Touches neither a file nor the console, so it can be tested as a table.
#include <string>
#include <string_view>
#include <vector>

#include "app/run_options.h"

namespace lokator {

struct ConsoleLine {
    std::string text;  // code page 437
    bool lineEnd = true;
};

enum class TailOutcome {
    Proceed,       // a name is left: probe it and run
    Usage,         // no name left: the usage text ends the run
    BraceMissing,  // "}" at the end but no "{"
};

struct ParsedTail {
    RunOptions options;
    std::vector<ConsoleLine> messages;  // in the order printed, before the name
    TailOutcome outcome = TailOutcome::Proceed;
};

// The arguments as typed (UTF-8), joined with single blanks, in code page 437,
// with a-z upper-cased.
std::string joinCommandTail(const std::vector<std::string>& arguments);
// The same without the upper-casing. Upper-casing moves no character, so the
// input list's name stands at the front of this text as the user typed it.
std::string typedCommandTail(const std::vector<std::string>& arguments);

// The bytes of the arguments as typed (UTF-8, not converted to code page
// 437) that stand for the first `length` characters of typedCommandTail:
// the input list's name as the file system knows it. Empty when no prefix
// of whole characters converts to exactly those characters.
std::string typedBytes(const std::vector<std::string>& arguments, std::size_t length);

// Throws RunError "Überlauf" for a radius or ring count that does not fit an integer.
ParsedTail takeApartCommandTail(std::string_view tail);

// A POSIX shell turns "{4,2}" into the two words "4 2", which then end the
// input list's name. For such a name, the line that tells to quote the
// braces; empty otherwise.
std::string shellBraceHint(std::string_view inputFileName);

// The five lines of the usage text, code page 437.
const std::vector<std::string>& usageText();

}  // namespace lokator
