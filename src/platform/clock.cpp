#include "platform/clock.h"

#include <time.h>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/run_error.h"

namespace lokator {
namespace {

constexpr const char* kTimeVariable = "LOKATOR_TIME";

std::int32_t parsedTimeOfDay(std::string_view text)
{
    // Digits only: no sign, no blanks, nothing behind the number.
    std::int64_t value = 0;
    bool valid = !text.empty() && text.size() <= 9;
    for (char c : text) {
        if (c < '0' || c > '9') valid = false;
        if (valid) value = value * 10 + (c - '0');
    }
    if (!valid || value >= Clock::kHundredthsPerDay) throw RunError(ErrorCode::IllegalFunctionCall, kTimeVariable);
    return static_cast<std::int32_t>(value);
}

// SplitMix64's output step: a bijection that spreads every input bit over all 64.
std::uint64_t mixed(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15u;

}  // namespace

SystemClock::SystemClock()
{
    if (const char* text = std::getenv(kTimeVariable)) fixedText_ = text;
}

void SystemClock::check()
{
    if (checked_) return;
    if (fixedText_) fixed_ = parsedTimeOfDay(*fixedText_);
    checked_ = true;
}

std::int32_t SystemClock::hundredthsSinceMidnight()
{
    if (!checked_) check();
    if (fixed_) return *fixed_;
    struct timespec now {};
    // Hundredths need no finer clock, and the coarse one costs a fraction.
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) ::clock_gettime(CLOCK_REALTIME, &now);
    // The markers read the clock before every move: the local time of day is
    // worked out once a second, not millions of times.
    if (now.tv_sec != cachedSecond_) {
        struct tm local {};
        ::localtime_r(&now.tv_sec, &local);
        cachedSecond_ = now.tv_sec;
        cachedSecondOfDay_ = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    }
    const std::int64_t hundredths = cachedSecondOfDay_ * 100 + now.tv_nsec / 10000000;
    // A leap second would run past midnight.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(hundredths, 0, kHundredthsPerDay - 1));
}

RandomNumbers::RandomNumbers(Clock& clock) : clock_(clock), state_(mixed(kGoldenGamma)) {}

void RandomNumbers::reseedFromClock()
{
    // The time needs 24 bits; the count fills the 40 below them, so no two
    // (time, count) pairs share a seed.
    const auto time = static_cast<std::uint64_t>(clock_.hundredthsSinceMidnight()) & 0xFFFFFFu;
    ++reseeds_;
    state_ = mixed((time << 40) | (reseeds_ & 0xFFFFFFFFFFu));
}

float RandomNumbers::next()
{
    state_ += kGoldenGamma;
    const std::uint64_t bits = mixed(state_) >> 40;
    return static_cast<float>(bits) * 0x1p-24f;
}

}  // namespace lokator
