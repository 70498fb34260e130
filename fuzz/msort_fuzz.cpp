// msort on any input at a budget of a few KiB, so that most inputs are
// sorted in runs and merged: the output holds the input's lines, each once
// as often as in the input, in byte order, each ended with CR LF.
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

#include "msort_test_support.h"
#include "sorter.h"
#include "support.h"

namespace {

int memoryFile(const char* name, std::string_view bytes)
{
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) fuzz::fail("memfd_create failed");
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fuzz::fail("cannot write the input");
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    fuzz::freshWorkingFolder();
    msort::Options options;
    options.budgetBytes = 64 + static_cast<std::size_t>(data[0] & 0x3F) * 64;  // 64 bytes to 4 KiB
    options.maxFanIn = 2 + (data[0] >> 6);
    options.tempDir = ".";
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    const int in = memoryFile("in", input);
    const int out = memoryFile("out", {});
    try {
        msort::sortStream(in, out, options);
    } catch (const msort::Error& e) {
        fuzz::fail(std::string("msort failed: ") + e.what());
    }
    std::string got;
    ::lseek(out, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    ::close(in);
    ::close(out);

    std::vector<std::string> lines = msort_test::splitLines(input);
    std::sort(lines.begin(), lines.end());
    std::string expected;
    for (const auto& line : lines) expected += line + "\r\n";
    fuzz::check(got == expected, "the output is not the input's lines in byte order");
    return 0;
}
