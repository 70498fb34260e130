// Preloaded into a run (LD_PRELOAD) to stand in for what can happen between
// two steps on the file system: with LOKATOR_KILL_AT=N the process is killed
// outright (SIGKILL) at its Nth rename, link, unlink or fsync, before the
// call; with LOKATOR_NO_LINKS set every link fails as on a file system
// without hard links (vfat, exFAT). LOKATOR_STEP_COUNT names a file that
// gets the count of such calls of a run that ends on its own. Programs the
// run starts (msort) run without it.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

long killAt = 0;
long steps = 0;
bool noLinks = false;
const char* countFile = nullptr;

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void step()
{
    if (++steps == killAt) ::kill(::getpid(), SIGKILL);
}

[[gnu::constructor]] void start()
{
    if (const char* at = ::getenv("LOKATOR_KILL_AT")) killAt = ::atol(at);
    noLinks = ::getenv("LOKATOR_NO_LINKS") != nullptr;
    countFile = ::getenv("LOKATOR_STEP_COUNT");
    ::unsetenv("LD_PRELOAD");
}

[[gnu::destructor]] void end()
{
    if (countFile == nullptr) return;
    const int fd = ::open(countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char text[32];
    const int n = ::snprintf(text, sizeof text, "%ld\n", steps);
    if (::write(fd, text, static_cast<size_t>(n)) != n) {}
    ::close(fd);
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to)
{
    step();
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    step();
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int link(const char* from, const char* to)
{
    step();
    if (noLinks) {
        errno = EPERM;
        return -1;
    }
    return next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    step();
    if (noLinks) {
        errno = EPERM;
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    step();
    return next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    step();
    return next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int fsync(int fd)
{
    step();
    return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    step();
    return next<int (*)(int)>("fdatasync")(fd);
}
}
