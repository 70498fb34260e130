// The arguments of a Windows program, taken apart from its one command line
// as the C runtime does it: what a user types in cmd or PowerShell is what
// lokator gets, umlauts and the marker's braces included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows_command_line.h"

namespace lokator {
namespace {

TEST(WindowsCommandLine, TakesArgumentsApartAsTheCRuntimeDoes)
{
    using Words = std::vector<std::string>;
    const struct {
        const char* line;
        Words arguments;
    } cases[] = {
        {"lokator.exe", {}},
        {"lokator.exe   ", {}},
        {"lokator.exe LISTE.TXT KARTE {4,2}", {"LISTE.TXT", "KARTE", "{4,2}"}},
        {"\"C:\\Program Files\\LOKATOR\\lokator.exe\" Mitglieder-\xC3\xA4.TXT", {"Mitglieder-\xC3\xA4.TXT"}},
        {"lokator.exe \"Liste mit Blank.txt\"\tKARTE", {"Liste mit Blank.txt", "KARTE"}},
        {"lokator.exe a\"b c\"d", {"ab cd"}},
        {"lokator.exe \"\"", {""}},
        {"lokator.exe \\\"quoted\\\"", {"\"quoted\""}},
        {"lokator.exe \"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"lokator.exe C:\\Daten\\ \"D:\\Neu Ordner\\\\\"", {"C:\\Daten\\", "D:\\Neu Ordner\\"}},
        {"lokator.exe a\\\\\\\"b", {"a\\\"b"}},
        {"\"C:\\a b\\lokator.exe\"x y", {"y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(commandLineArguments(c.line), c.arguments) << c.line;
}

}  // namespace
}  // namespace lokator
