#include <signal.h>
#include <unistd.h>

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

void detail::removeInHandler(const char* path) { ::unlink(path); }
void detail::renameInHandler(const char* from, const char* to) { ::rename(from, to); }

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
