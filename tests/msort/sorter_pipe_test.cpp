// The sorter fed through a pipe whose reads end wherever the writer paused:
// a POSIX pipe and FIONREAD tell when the sorter has read a piece.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "msort_test_support.h"
#include "sorter.h"

namespace {

using msort_test::referenceOutput;
using msort_test::TempDir;

using msort_test::Sorted;

// Feeds `input` through a pipe in two pieces, the second only once the sorter
// has read all of the first: the cut is a boundary between two reads.
Sorted sortInTwoReads(const TempDir& dir, std::string_view input, std::size_t cut, msort::Options options)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const int out = msort_test::openBytes(dir / "out", O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0) throw std::runtime_error("cannot open test files");
    options.tempDir = dir.path().string();
    std::atomic<bool> stop = false;
    std::thread feeder([&] {
        const auto put = [&](std::string_view piece) {
            while (!piece.empty()) {
                const ssize_t n = ::write(pipeFds[1], piece.data(), piece.size());
                if (n <= 0) return;
                piece.remove_prefix(static_cast<std::size_t>(n));
            }
        };
        put(input.substr(0, cut));
        for (int unread = 1; unread > 0 && !stop;) {
            if (::ioctl(pipeFds[1], FIONREAD, &unread) != 0) break;
            if (unread > 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        put(input.substr(cut));
        ::close(pipeFds[1]);
    });
    Sorted result;
    try {
        result.stats = msort::sortStream(pipeFds[0], out, options);
    } catch (...) {
        stop = true;
        feeder.join();
        ::close(pipeFds[0]);
        ::close(out);
        throw;
    }
    feeder.join();
    ::close(pipeFds[0]);
    ::close(out);
    result.output = msort_test::readFile(dir / "out");
    return result;
}

// A line end may arrive split over two reads (CR, then its LF), and the first
// line end may come only with a later read.
TEST(msortReads, LinesAreTheSameWhereverAReadEnds)
{
    const std::string inputs[] = {
        "01067 Dresden\r\n80331 M\nuenchen\r\n\nx\r\n\r\nb\ra",
        "b\na\r\r\nc\rd\n\r\n\ne",
    };
    for (const std::string& input : inputs) {
        const std::string expected = referenceOutput(input);
        for (std::size_t cut = 1; cut < input.size(); ++cut) {
            for (const std::size_t budget : {msort::kDefaultBudgetBytes, std::size_t{1}}) {
                TempDir dir;
                msort::Options options;
                options.budgetBytes = budget;
                EXPECT_EQ(sortInTwoReads(dir, input, cut, options).output, expected)
                    << "cut " << cut << ", budget " << budget << " in " << ::testing::PrintToString(input);
            }
        }
    }
}

}  // namespace
