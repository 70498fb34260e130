#include "record_sort.h"

#include <utility>
#include <vector>

namespace msort::detail {

namespace {

// Below this many records a comparison sort beats radix passes.
constexpr std::size_t kRadixThreshold = 512;

// Stable LSD radix sort on the key; bytes that are the same in every record
// cost no pass.
void radixSortByKey(Rec* recs, std::size_t n, Rec* scratch)
{
    std::size_t counts[8][256] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = recs[i].key;
        for (unsigned b = 0; b < 8; ++b) ++counts[b][(k >> (8 * b)) & 0xff];
    }
    Rec* src = recs;
    Rec* dst = scratch;
    for (unsigned b = 0; b < 8; ++b) {
        std::size_t* count = counts[b];
        const unsigned shift = 8 * b;
        if (count[(src[0].key >> shift) & 0xff] == n) continue;
        std::size_t sum = 0;
        for (unsigned v = 0; v < 256; ++v) sum += std::exchange(count[v], sum);
        for (std::size_t i = 0; i < n; ++i) {
            const Rec r = src[i];
            dst[count[(r.key >> shift) & 0xff]++] = r;
        }
        std::swap(src, dst);
    }
    if (src != recs) std::copy(src, src + n, recs);
}

}  // namespace

void sortRecords(const char* base, Rec* recs, std::size_t n, Rec* scratch)
{
    struct Task {
        Rec* recs;
        std::size_t n;
        std::size_t depth;
    };
    std::vector<Task> todo;
    if (n > 1) todo.push_back({recs, n, 0});
    while (!todo.empty()) {
        const Task task = todo.back();
        todo.pop_back();
        Rec* const r = task.recs;
        const std::size_t depth = task.depth;
        for (std::size_t i = 0; i < task.n; ++i) {
            if (i + kPrefetchAhead < task.n) __builtin_prefetch(base + r[i + kPrefetchAhead].off + depth);
            r[i].key = keyAt(base + r[i].off, r[i].len, depth);
        }
        if (task.n >= kRadixThreshold) {
            radixSortByKey(r, task.n, scratch);
        } else {
            std::sort(r, r + task.n,
                      [](const Rec& a, const Rec& b) { return a.key < b.key || (a.key == b.key && a.off < b.off); });
        }
        const std::size_t next = depth + 8;
        for (std::size_t i = 0; i < task.n;) {
            std::size_t j = i + 1;
            while (j < task.n && r[j].key == r[i].key) ++j;
            if (j - i > 1) {
                // A line ending within these eight bytes is a prefix of every
                // longer line in the group: those come first, shorter first.
                std::size_t first = i;
                if (std::any_of(r + i, r + j, [&](const Rec& x) { return x.len <= next; })) {
                    const auto rank = [next](const Rec& x) { return std::min<std::size_t>(x.len, next + 1); };
                    std::sort(r + i, r + j, [&](const Rec& a, const Rec& b) {
                        return rank(a) < rank(b) || (rank(a) == rank(b) && a.off < b.off);
                    });
                    while (first < j && r[first].len <= next) ++first;
                }
                if (j - first > 1) todo.push_back({r + first, j - first, next});
            }
            i = j;
        }
    }
}

}  // namespace msort::detail
