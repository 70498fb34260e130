#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/host_system.h"
#include "platform/host_windows.h"
#include "platform/shell.h"

// A command of the form "TOOL <IN >OUT" whose tool lies beside the program
// (msort.exe) is started directly with CreateProcessW, its standard input
// and output the two files: no command interpreter stands between, and no
// other program of that name on the PATH can take its place. Any other
// command goes to COMSPEC (cmd.exe) with "/d /c", the program's folder
// first in its PATH.
namespace lokator {
namespace {

struct Words {
    std::string program;
    std::string arguments;  // what follows the program, redirections taken out
    std::string input, output;
    bool plain = true;  // nothing that only an interpreter understands
};

Words wordsOf(const std::string& command)
{
    Words words;
    std::size_t at = 0;
    const auto next = [&] {
        while (at < command.size() && command[at] == ' ') ++at;
        const std::size_t start = at;
        while (at < command.size() && command[at] != ' ') ++at;
        return command.substr(start, at - start);
    };
    words.program = next();
    for (std::string word = next(); !word.empty(); word = next()) {
        if (word.find_first_of("|&^\"%()") != std::string::npos) words.plain = false;
        std::string* target = word[0] == '<' ? &words.input : word[0] == '>' ? &words.output : nullptr;
        if (target == nullptr) {
            words.arguments += " " + word;
            continue;
        }
        *target = word.size() > 1 ? word.substr(1) : next();
        if (target->empty() || (*target)[0] == '>') words.plain = false;
    }
    return words;
}

HANDLE inheritable(HANDLE handle)
{
    if (handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

int started(std::wstring application, std::wstring commandLine, HANDLE in, HANDLE out, const wchar_t* environment)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = inheritable(GetStdHandle(STD_ERROR_HANDLE));
    PROCESS_INFORMATION process{};
    const BOOL made =
        CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       const_cast<wchar_t*>(environment), nullptr, &startup, &process);
    if (!made) return 127;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 127;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

SystemShell::SystemShell()
{
    const std::string self = host::programPath();
    const auto slash = self.find_last_of("/\\");
    if (slash != std::string::npos) toolPath_ = self.substr(0, slash);
}

int SystemShell::run(std::string_view commandText)
{
    const std::string command = cp437ToUtf8(commandText);
    const Words words = wordsOf(command);
    const std::string tool = toolPath_ + "\\" + words.program + (words.program.ends_with(".exe") ? "" : ".exe");
    if (words.plain && !toolPath_.empty() && words.program.find_first_of("/\\:") == std::string::npos &&
        host::pathStatus(tool, true).regular) {
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (!words.input.empty()) in = host::openHandle(words.input, GENERIC_READ, OPEN_EXISTING);
        if (!words.output.empty()) out = host::openHandle(words.output, GENERIC_WRITE, CREATE_ALWAYS);
        int status = 1;  // a redirection that cannot be made, as a shell reports it
        if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE)
            status = started(host::widePath(tool), host::widePath("\"" + tool + "\"" + words.arguments),
                             inheritable(in), inheritable(out), nullptr);
        if (!words.input.empty() && in != INVALID_HANDLE_VALUE) CloseHandle(in);
        if (!words.output.empty() && out != INVALID_HANDLE_VALUE) CloseHandle(out);
        return status;
    }

    const wchar_t* comspec = _wgetenv(L"COMSPEC");
    const std::wstring interpreter =
        comspec != nullptr && *comspec != L'\0' ? comspec : L"C:\\Windows\\System32\\cmd.exe";
    // The environment of this program, the tools' folder first in PATH.
    std::wstring environment;
    bool pathSeen = false;
    const std::wstring tools = host::widePath(toolPath_);
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        std::wstring line = entry;
        if (_wcsnicmp(line.c_str(), L"PATH=", 5) == 0 && !tools.empty()) {
            line = L"PATH=" + tools + L";" + line.substr(5);
            pathSeen = true;
        }
        environment += line;
        environment += L'\0';
    }
    if (block != nullptr) FreeEnvironmentStringsW(block);
    if (!pathSeen && !tools.empty()) environment += L"PATH=" + tools + L'\0';
    environment += L'\0';
    return started(interpreter, L"\"" + interpreter + L"\" /d /c " + host::widePath(command),
                   inheritable(GetStdHandle(STD_INPUT_HANDLE)), inheritable(GetStdHandle(STD_OUTPUT_HANDLE)),
                   environment.c_str());
}

}  // namespace lokator
