// How the cases start a program on POSIX: fork and execve, the standard
// streams set up in the child.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "harness.h"

extern char** environ;

namespace e2e {

const bool kPosixHost = true;

Workdir::Workdir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lokator-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

Result Workdir::shell(const std::string& command) const
{
    return run({"/bin/sh", "-c", command}, {}, StandardOutput::Captured);
}

Result Workdir::run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                    StandardOutput to) const
{
    const std::filesystem::path outPath = path_.string() + ".stdout";
    const std::filesystem::path errPath = path_.string() + ".stderr";

    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (env.count(key) == 0) environment.push_back(entry);
    }
    for (const auto& [key, value] : env) environment.push_back(key + "=" + value);

    // The reading end is closed before the run starts, so that its first
    // write finds no reader whatever the timing.
    int pipeEnds[2] = {-1, -1};
    if (to == StandardOutput::PipeWithoutReader) {
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        ::close(pipeEnds[0]);
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::chdir(path_.c_str()) != 0) ::_exit(126);
        int out = pipeEnds[1];
        if (to == StandardOutput::Captured) out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (to == StandardOutput::Full) out = ::open("/dev/full", O_WRONLY);
        const int in = ::open("/dev/null", O_RDONLY);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0 || (out < 0 && to != StandardOutput::Closed)) ::_exit(126);
        ::dup2(in, 0);
        if (out >= 0) ::dup2(out, 1);
        ::dup2(err, 2);
        for (const int fd : {in, out, err, pipeEnds[1]})
            if (fd > 2) ::close(fd);
        if (to == StandardOutput::Closed) ::close(1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return collected(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), outPath, errPath);
}

}  // namespace e2e
