#pragma once
// The order of lines, and the sort of the records of lines held in one
// buffer. Internal to msort.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace msort::detail {

// Lines touched in sorted order are spread over the whole buffer: asking for
// them this many records early keeps several cache misses in flight.
constexpr std::size_t kPrefetchAhead = 16;

// First eight bytes from `depth` on, big-endian, zero-padded past the end, so
// that comparing keys compares those bytes as unsigned.
inline std::uint64_t keyAt(const char* line, std::size_t len, std::size_t depth)
{
    if (len >= depth + 8) {
        std::uint64_t v;
        std::memcpy(&v, line + depth, 8);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        return v;
    }
    std::uint64_t v = 0;
    for (std::size_t i = depth; i < depth + 8; ++i) v = (v << 8) | (i < len ? static_cast<unsigned char>(line[i]) : 0u);
    return v;
}

inline int compareLines(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

struct Rec {
    std::uint64_t key;
    std::uint32_t off;
    std::uint32_t len;
};
static_assert(sizeof(Rec) == 16);

// Sorts records of lines in `base` eight bytes at a time: by the key at the
// current depth, then each group of equal keys by the next eight bytes. Ties
// between equal lines go by offset, that is by input order, as long as the
// records come in input order.
void sortRecords(const char* base, Rec* recs, std::size_t n, Rec* scratch);

}  // namespace msort::detail
