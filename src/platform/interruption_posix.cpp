#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/interruption.h"
#include "platform/interruption_undo.h"

namespace lokator {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onInterruption(int signalNumber)
{
    detail::undoRegistered();
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

sigset_t heldSignals()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (int s : kSignals) ::sigaddset(&set, s);
    return set;
}

// The mask is the thread's: the outermost hold keeps what was held before
// it, and puts it back.
thread_local int holds = 0;
thread_local sigset_t heldBefore;

}  // namespace

bool detail::removeInHandler(const char* path) { return ::unlink(path) == 0 || errno != EISDIR; }
bool detail::removeFolderInHandler(const char* path) { return ::rmdir(path) == 0 || errno != ENOTEMPTY; }
void detail::renameInHandler(const char* from, const char* to) { ::rename(from, to); }

void detail::emptyAndRemoveFolderInHandler(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (bool removed = true; removed;) {
            removed = false;
            ::lseek(fd, 0, SEEK_SET);
            for (;;) {
                const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
                if (got <= 0) break;
                for (ssize_t at = 0; at < got;) {
                    const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                    at += entry->d_reclen;
                    const char* name = entry->d_name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                    if (::unlinkat(fd, name, 0) == 0) removed = true;
                }
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

void undoOnInterruption()
{
    struct sigaction action {};
    action.sa_handler = onInterruption;
    action.sa_mask = heldSignals();
    for (int s : kSignals) {
        struct sigaction before {};
        ::sigaction(s, nullptr, &before);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (before.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

InterruptionsHeld::InterruptionsHeld()
{
    if (holds++ > 0) return;
    const sigset_t set = heldSignals();
    ::sigprocmask(SIG_BLOCK, &set, &heldBefore);
}

InterruptionsHeld::~InterruptionsHeld()
{
    if (--holds == 0) ::sigprocmask(SIG_SETMASK, &heldBefore, nullptr);
}

}  // namespace lokator
