#include "platform/interruption.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/interruption_undo.h"

namespace lokator {
namespace {

constexpr std::size_t kSlots = 64;
constexpr std::size_t kPathBytes = 4096;

// One entry: a removal when `to` is empty, else a rename. `used` is set last
// on registration and cleared first on release, so the handler never sees a
// half-written entry.
struct Entry {
    std::atomic<bool> used{false};
    char from[kPathBytes];
    char to[kPathBytes];
};

// The handler can reach nothing else: this is the one global state of the program.
std::array<Entry, kSlots> entries;
std::atomic<unsigned> registrations{0};
std::array<unsigned, kSlots> order{};  // registration number, for newest first

int claim(const std::string& from, const std::string& to)
{
    if (from.size() >= kPathBytes || to.size() >= kPathBytes) throw std::length_error("path too long: " + from);
    InterruptionsHeld held;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        Entry& entry = entries[slot];
        if (entry.used.load()) continue;
        std::memcpy(entry.from, from.c_str(), from.size() + 1);
        std::memcpy(entry.to, to.c_str(), to.size() + 1);
        order[slot] = ++registrations;
        entry.used.store(true);
        return static_cast<int>(slot);
    }
    throw std::length_error("too many files at once");
}

void release(int slot)
{
    if (slot >= 0) entries[static_cast<std::size_t>(slot)].used.store(false);
}

}  // namespace

void detail::undoRegistered()
{
    // Removals first: a temporary file goes before a file of before comes back.
    for (int pass = 0; pass < 2; ++pass) {
        for (;;) {
            int newest = -1;
            for (std::size_t slot = 0; slot < kSlots; ++slot) {
                const Entry& entry = entries[slot];
                if (!entry.used.load() || (entry.to[0] == '\0') != (pass == 0)) continue;
                if (newest < 0 || order[slot] > order[static_cast<std::size_t>(newest)])
                    newest = static_cast<int>(slot);
            }
            if (newest < 0) break;
            Entry& entry = entries[static_cast<std::size_t>(newest)];
            if (pass == 0)
                removeInHandler(entry.from);
            else
                renameInHandler(entry.from, entry.to);
            entry.used.store(false);
        }
    }
}

RemovalOnInterruption::RemovalOnInterruption(const std::string& hostPath) : slot_(claim(hostPath, "")) {}
RemovalOnInterruption::~RemovalOnInterruption() { release(slot_); }

RenameOnInterruption::RenameOnInterruption(const std::string& fromHostPath, const std::string& toHostPath)
    : slot_(claim(fromHostPath, toHostPath.empty() ? std::string(".") : toHostPath))
{
}
RenameOnInterruption::~RenameOnInterruption() { release(slot_); }

}  // namespace lokator
