#include "platform/shell.h"

#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"

extern char** environ;

namespace lokator {

SystemShell::SystemShell()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return;
    const std::string self(buffer, static_cast<std::size_t>(n));
    const auto slash = self.rfind('/');
    if (slash == std::string::npos) return;
    const std::string programDir = self.substr(0, slash == 0 ? 1 : slash);
    toolPath_ = programDir;
    // The path is taken as bytes, whatever the prefix holds.
    char helpers[PATH_MAX];
    struct stat st;
    if (::realpath((programDir + "/../lib/lokator").c_str(), helpers) != nullptr && ::stat(helpers, &st) == 0 &&
        S_ISDIR(st.st_mode))
        toolPath_ = std::string(helpers) + ":" + programDir;
}

int SystemShell::run(std::string_view commandText)
{
    const char* comspec = std::getenv("COMSPEC");
    const std::string program = comspec != nullptr && *comspec != '\0' ? comspec : "/bin/sh";
    const std::string command = cp437ToUtf8(commandText);

    std::vector<std::string> env;
    bool pathSeen = false;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("PATH=", 0) == 0) {
            pathSeen = true;
            if (!toolPath_.empty()) entry = "PATH=" + toolPath_ + ":" + entry.substr(5);
        }
        env.push_back(std::move(entry));
    }
    if (!pathSeen) env.push_back("PATH=" + (toolPath_.empty() ? "" : toolPath_ + ":") + "/usr/bin:/bin");

    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = "-c", arg2 = command;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};

    // The child gets SIGPIPE back as programs expect it, whatever this one does with it.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    const int spawned = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, envp.data());
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return 127;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

}  // namespace lokator
