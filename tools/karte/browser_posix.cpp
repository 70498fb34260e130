#include "browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

extern char** environ;

namespace karte {
namespace {

bool underWsl()
{
    if (std::getenv("WSL_DISTRO_NAME") != nullptr) return true;
    std::ifstream release("/proc/sys/kernel/osrelease");
    std::string text;
    std::getline(release, text);
    return text.find("icrosoft") != std::string::npos || text.find("WSL") != std::string::npos;
}

// Runs the program with its output away from ours: nothing of it on
// standard output. -1 when it cannot be started, else its exit status.
int runQuietly(const std::vector<std::string>& argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string openInBrowser(const std::string& page)
{
    if (underWsl()) {
        if (runQuietly({"wslview", page}) == 0) return {};
        // explorer.exe takes a Windows path, and ends with 1 even when it opened the page.
        if (runQuietly({"sh", "-c", "explorer.exe \"$(wslpath -w \"$1\")\"", "sh", page}) >= 0) return {};
        return page + " lässt sich nicht öffnen: weder wslview noch explorer.exe gehen.";
    }
    const int status = runQuietly({"xdg-open", page});
    if (status == 0) return {};
    if (status < 0) return page + " lässt sich nicht öffnen: xdg-open fehlt (Paket xdg-utils).";
    return page + " lässt sich nicht öffnen: xdg-open endete mit Status " + std::to_string(status) + ".";
}

}  // namespace karte
