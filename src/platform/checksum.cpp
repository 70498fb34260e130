#include "platform/checksum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host_system.h"

namespace lokator {

namespace {
constexpr std::uint64_t kPrime = 0x100000001B3u;

// A multiply and a rotate a word: fast enough to run beside every write.
std::uint64_t mixed(std::uint64_t state, std::uint64_t word)
{
    state = (state ^ word) * kPrime;
    return (state << 29) | (state >> 35);
}

std::uint64_t wordAt(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
}  // namespace

void Checksum::addBlocks(const unsigned char* bytes, std::size_t blocks)
{
    std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (; blocks != 0; --blocks, bytes += kBlock) {
        a = mixed(a, wordAt(bytes));
        b = mixed(b, wordAt(bytes + 8));
        c = mixed(c, wordAt(bytes + 16));
        d = mixed(d, wordAt(bytes + 24));
    }
    lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
}

void Checksum::add(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t count = text.size();
    if (count == 0) return;
    size_ += count;
    if (pendingCount_ != 0) {
        const std::size_t taken = std::min(count, kBlock - pendingCount_);
        std::memcpy(pending_ + pendingCount_, bytes, taken);
        pendingCount_ += taken;
        bytes += taken;
        count -= taken;
        if (pendingCount_ < kBlock) return;
        addBlocks(pending_, 1);
        pendingCount_ = 0;
    }
    addBlocks(bytes, count / kBlock);
    pendingCount_ = count % kBlock;
    if (pendingCount_ != 0) std::memcpy(pending_, bytes + count - pendingCount_, pendingCount_);
}

std::uint64_t Checksum::value() const
{
    std::uint64_t sum = lanes_[0];
    for (int i = 1; i < 4; ++i) sum = mixed(sum, lanes_[i]);
    unsigned char rest[kBlock] = {};
    std::memcpy(rest, pending_, pendingCount_);
    for (std::size_t at = 0; at < kBlock; at += 8) sum = mixed(sum, wordAt(rest + at));
    sum = (sum ^ (std::uint64_t{pendingCount_} << 56)) * kPrime;
    sum ^= size_;
    sum ^= sum >> 33;
    sum *= 0xFF51AFD7ED558CCDu;
    sum ^= sum >> 33;
    return sum;
}

std::string Checksum::text() const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    std::uint64_t v = value();
    for (int i = 15; i >= 0; --i, v >>= 4) text[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return text;
}

bool checksumOfFile(const std::string& hostPath, std::uint64_t& size, std::string& checksum)
{
    const int fd = host::openPath(hostPath, O_RDONLY, true);
    if (fd < 0) return false;
    // Only a regular file: a FIFO or a device named by a record holds no result.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    Checksum sum;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        sum.add(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    ::close(fd);
    size = sum.size();
    checksum = sum.text();
    return true;
}

}  // namespace lokator
