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
// Beyond the fixed slots (a commit of many files, such as a page per group),
// entries are made in chunks as they are needed, never in the handler.
constexpr std::size_t kSpillChunk = 256;
constexpr std::size_t kSpillChunks = 256;
constexpr std::size_t kFolders = 4;
constexpr std::size_t kLateRemovals = 4;

// One entry: a removal when `to` is empty, else a rename. `used` is set last
// on registration and cleared first on release, so the handler never sees a
// half-written entry.
struct Entry {
    std::atomic<bool> used{false};
    char from[kPathBytes];
    char to[kPathBytes];
};

// The same beyond the fixed slots, its paths made when it is claimed.
struct Spill {
    std::atomic<bool> used{false};
    char* from = nullptr;
    char* to = nullptr;
};

struct Folder {
    std::atomic<bool> used{false};
    char path[kPathBytes];
};

// The handler can reach nothing else: this is the one global state of the program.
std::array<Entry, kSlots> entries;
std::array<std::atomic<Spill*>, kSpillChunks> spills{};
std::array<Folder, kFolders> folders;
std::array<Folder, kLateRemovals> lateRemovals;  // a file each, removed after the renames
std::atomic<unsigned> registrations{0};
std::array<unsigned, kSlots> order{};              // registration number, for newest first
std::array<unsigned*, kSpillChunks> spillOrder{};  // the same for the chunks

char* copied(const std::string& text)
{
    char* bytes = new char[text.size() + 1];
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    return bytes;
}

int claimSpill(const std::string& from, const std::string& to)
{
    for (std::size_t chunk = 0; chunk < kSpillChunks; ++chunk) {
        if (spills[chunk].load() == nullptr) {
            spillOrder[chunk] = new unsigned[kSpillChunk]();
            spills[chunk].store(new Spill[kSpillChunk]);
        }
        Spill* slots = spills[chunk].load();
        for (std::size_t i = 0; i < kSpillChunk; ++i) {
            Spill& entry = slots[i];
            if (entry.used.load()) continue;
            delete[] entry.from;
            delete[] entry.to;
            entry.from = copied(from);
            entry.to = copied(to);
            spillOrder[chunk][i] = ++registrations;
            entry.used.store(true);
            return static_cast<int>(kSlots + chunk * kSpillChunk + i);
        }
    }
    throw std::length_error("Zu viele Dateien auf einmal");
}

int claim(const std::string& from, const std::string& to)
{
    if (from.size() >= kPathBytes || to.size() >= kPathBytes) throw std::length_error("Pfad zu lang: " + from);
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
    return claimSpill(from, to);
}

void release(int slot)
{
    if (slot < 0) return;
    const auto index = static_cast<std::size_t>(slot);
    if (index < kSlots) {
        entries[index].used.store(false);
        return;
    }
    const std::size_t spill = index - kSlots;
    spills[spill / kSpillChunk].load()[spill % kSpillChunk].used.store(false);
}

}  // namespace

void detail::undoRegistered()
{
    // Removals first: a temporary file goes before a file of before comes
    // back. A folder made for the run's files goes once they have gone.
    for (const bool folderPass : {false, true, true}) {  // a folder within a folder: two passes
        const auto remove = [folderPass](std::atomic<bool>& used, const char* path) {
            if (folderPass ? removeFolderInHandler(path) : removeInHandler(path)) used.store(false);
        };
        for (Entry& entry : entries)
            if (entry.used.load() && entry.to[0] == '\0') remove(entry.used, entry.from);
        for (const auto& chunk : spills) {
            Spill* slots = chunk.load();
            if (slots == nullptr) break;
            for (std::size_t i = 0; i < kSpillChunk; ++i)
                if (slots[i].used.load() && slots[i].to[0] == '\0') remove(slots[i].used, slots[i].from);
        }
    }
    // Then the renames, newest first.
    for (;;) {
        const char* from = nullptr;
        const char* to = nullptr;
        std::atomic<bool>* used = nullptr;
        unsigned newest = 0;
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            Entry& entry = entries[slot];
            if (!entry.used.load() || order[slot] < newest) continue;
            newest = order[slot];
            from = entry.from;
            to = entry.to;
            used = &entry.used;
        }
        for (std::size_t chunk = 0; chunk < kSpillChunks && spills[chunk].load() != nullptr; ++chunk) {
            Spill* slots = spills[chunk].load();
            for (std::size_t i = 0; i < kSpillChunk; ++i) {
                if (!slots[i].used.load() || spillOrder[chunk][i] < newest) continue;
                newest = spillOrder[chunk][i];
                from = slots[i].from;
                to = slots[i].to;
                used = &slots[i].used;
            }
        }
        if (used == nullptr) break;
        renameInHandler(from, to);
        used->store(false);
    }
    // A journal, once the files it tells of are back.
    for (Folder& file : lateRemovals)
        if (file.used.load()) ::unlink(file.path);
    // Last, a folder of the run's own, once nothing is renamed into it any more.
    for (Folder& folder : folders)
        if (folder.used.load()) emptyAndRemoveFolderInHandler(folder.path);
}

namespace {

// A slot of one of the small fixed tables of single paths.
template <std::size_t count>
std::size_t claimPath(std::array<Folder, count>& table, const std::string& hostPath, const char* tooMany)
{
    if (hostPath.size() >= kPathBytes) throw std::length_error("Pfad zu lang: " + hostPath);
    InterruptionsHeld held;
    for (std::size_t slot = 0; slot < count; ++slot) {
        Folder& entry = table[slot];
        if (entry.used.load()) continue;
        std::memcpy(entry.path, hostPath.c_str(), hostPath.size() + 1);
        entry.used.store(true);
        return slot;
    }
    throw std::length_error(tooMany);
}

int claimLate(const std::string& hostPath)
{
    return -2 - static_cast<int>(claimPath(lateRemovals, hostPath, "Zu viele Protokolle auf einmal"));
}

}  // namespace

RemovalOnInterruption::RemovalOnInterruption(const std::string& hostPath, bool afterRenames)
    : slot_(afterRenames ? claimLate(hostPath) : claim(hostPath, ""))
{
}

RemovalOnInterruption::~RemovalOnInterruption()
{
    if (slot_ <= -2)
        lateRemovals[static_cast<std::size_t>(-2 - slot_)].used.store(false);
    else
        release(slot_);
}

RenameOnInterruption::RenameOnInterruption(const std::string& fromHostPath, const std::string& toHostPath)
    : slot_(claim(fromHostPath, toHostPath.empty() ? std::string(".") : toHostPath))
{
}
RenameOnInterruption::~RenameOnInterruption() { release(slot_); }

FolderRemovalOnInterruption::FolderRemovalOnInterruption(const std::string& hostPath)
    : slot_(static_cast<int>(claimPath(folders, hostPath, "Zu viele Arbeitsordner auf einmal")))
{
}

FolderRemovalOnInterruption::~FolderRemovalOnInterruption()
{
    folders[static_cast<std::size_t>(slot_)].used.store(false);
}

}  // namespace lokator
