// How the cases start a program on Windows: CreateProcessW with the
// arguments quoted as the C runtime takes them apart, the environment
// block of this process with the case's variables, and the standard
// streams as files or a pipe.
#include <windows.h>

#include <random>
#include <stdexcept>

#include "harness.h"
#include "platform/host_windows.h"

namespace e2e {
namespace {

using lokator::host::widePath;

// One argument as the C runtime reads it back: in quotes when it holds a
// blank or a quote or is empty, a quote and the backslashes before one doubled.
std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

HANDLE inheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

const bool kPosixHost = false;

Workdir::Workdir()
{
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("lokator-e2e-" + std::to_string(device()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no folder for the case");
}

Result Workdir::shell(const std::string&) const { throw std::runtime_error(kPosixOnly); }

Result Workdir::run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                    StandardOutput to) const
{
    if (to == StandardOutput::Full) throw std::runtime_error("no /dev/full on Windows");
    const std::filesystem::path outPath = path_.wstring() + L".stdout";
    const std::filesystem::path errPath = path_.wstring() + L".stderr";

    std::wstring environment;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring line = entry;
        const std::wstring key = line.substr(0, line.find(L'=', 1));
        bool replaced = false;
        for (const auto& [name, value] : env) replaced = replaced || _wcsicmp(widePath(name).c_str(), key.c_str()) == 0;
        if (!replaced) environment += line + L'\0';
    }
    FreeEnvironmentStringsW(block);
    for (const auto& [name, value] : env) environment += widePath(name + "=" + value) + L'\0';
    environment += L'\0';

    std::wstring commandLine;
    for (const std::string& argument : argv)
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(widePath(argument));

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE in =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    HANDLE err = inheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE out = nullptr;
    if (to == StandardOutput::Captured) out = inheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    if (to == StandardOutput::PipeWithoutReader) {
        // The reading end is closed before the run starts, so that its first
        // write finds no reader whatever the timing.
        HANDLE reader = nullptr;
        if (!CreatePipe(&reader, &out, &inherited, 0)) throw std::runtime_error("CreatePipe failed");
        CloseHandle(reader);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL made = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                     environment.data(), path_.wstring().c_str(), &startup, &process);
    for (HANDLE handle : {in, out, err})
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!made) throw std::runtime_error("CreateProcessW failed for " + argv.front());
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return collected(static_cast<int>(status), outPath, errPath);
}

}  // namespace e2e
