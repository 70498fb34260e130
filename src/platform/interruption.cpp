#include "platform/interruption.h"

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace lokator {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// One entry: a removal when `to` is empty, else a rename. The handler reads
// the table only while the signals are not held, and every change of it is
// made with them held, so it never sees a half-made entry.
struct Entry {
    bool used = false;
    int pass = 0;        // 0: a removal, 1: a rename, 2: a removal after the renames
    unsigned order = 0;  // registration number, for newest first
    std::string from, to;
};

// The handler can reach nothing else: this is the one global state of the
// program. It grows with the files of a run, as many as there are.
std::vector<Entry>* entries = nullptr;
unsigned registrations = 0;

sigset_t heldSignals();

int claim(const std::string& from, const std::string& to, int pass)
{
    InterruptionsHeld held;
    if (entries == nullptr) entries = new std::vector<Entry>();
    std::size_t slot = 0;
    while (slot < entries->size() && (*entries)[slot].used) ++slot;
    if (slot == entries->size()) entries->emplace_back();
    Entry& entry = (*entries)[slot];
    entry.from = from;
    entry.to = to;
    entry.order = ++registrations;
    entry.pass = pass;
    entry.used = true;
    return static_cast<int>(slot);
}

void release(int slot)
{
    if (slot < 0) return;
    InterruptionsHeld held;
    Entry& entry = (*entries)[static_cast<std::size_t>(slot)];
    entry.used = false;
    entry.from.clear();
    entry.to.clear();
}

extern "C" void onInterruption(int signalNumber)
{
    // Removals first: a temporary file goes before a file of before comes back.
    // Last, the journal that tells the next run what there was to undo.
    for (int pass = 0; entries != nullptr && pass < 3; ++pass) {
        for (;;) {
            Entry* newest = nullptr;
            for (Entry& entry : *entries) {
                if (!entry.used || entry.pass != pass) continue;
                if (newest == nullptr || entry.order > newest->order) newest = &entry;
            }
            if (newest == nullptr) break;
            if (pass == 1)
                ::rename(newest->from.c_str(), newest->to.c_str());
            else
                ::unlink(newest->from.c_str());
            newest->used = false;
        }
    }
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

}  // namespace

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

RemovalOnInterruption::RemovalOnInterruption(const std::string& hostPath, bool afterRenames)
    : slot_(claim(hostPath, "", afterRenames ? 2 : 0))
{
}
RemovalOnInterruption::~RemovalOnInterruption() { release(slot_); }

RenameOnInterruption::RenameOnInterruption(const std::string& fromHostPath, const std::string& toHostPath)
    : slot_(claim(fromHostPath, toHostPath.empty() ? std::string(".") : toHostPath, 1))
{
}
RenameOnInterruption::~RenameOnInterruption() { release(slot_); }

InterruptionsHeld::InterruptionsHeld()
{
    const sigset_t set = heldSignals();
    ::sigprocmask(SIG_BLOCK, &set, &before_);
}

InterruptionsHeld::~InterruptionsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace lokator
