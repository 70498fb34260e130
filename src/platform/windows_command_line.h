#pragma once
// The command line of a Windows program is one text, which each program
// takes apart itself; this is the C runtime's way of doing it, for the
// wide command line that the Windows half reads in place of argv.
#include <string>
#include <string_view>
#include <vector>

namespace lokator {

// The arguments after the program's name: blanks and tabs between them,
// "..." around blanks, \" for a quote and "" for a quote inside quotes,
// backslashes literal except before a quote (2n of them give n and the
// quote delimits, 2n + 1 give n and a literal quote).
std::vector<std::string> commandLineArguments(std::string_view commandLine);

}  // namespace lokator
