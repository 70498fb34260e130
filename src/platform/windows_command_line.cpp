#include "platform/windows_command_line.h"

namespace lokator {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> commandLineArguments(std::string_view line)
{
    std::size_t at = 0;
    // The program's name knows no escapes: a quote only opens or closes.
    for (bool quoted = false; at < line.size() && (quoted || !isBlank(line[at])); ++at)
        if (line[at] == '"') quoted = !quoted;

    std::vector<std::string> arguments;
    for (;;) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at == line.size()) return arguments;
        std::string argument;
        bool quoted = false;
        while (at < line.size() && (quoted || !isBlank(line[at]))) {
            if (line[at] != '\\' && line[at] != '"') {
                argument += line[at++];
                continue;
            }
            std::size_t backslashes = 0;
            while (at < line.size() && line[at] == '\\') ++backslashes, ++at;
            if (at == line.size() || line[at] != '"') {
                argument.append(backslashes, '\\');
                continue;
            }
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1)
                argument += '"';
            else if (quoted && at + 1 < line.size() && line[at + 1] == '"')
                argument += '"', ++at;
            else
                quoted = !quoted;
            ++at;
        }
        arguments.push_back(std::move(argument));
    }
}

}  // namespace lokator
