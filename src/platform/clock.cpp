#include "platform/clock.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/host_system.h"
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
        const std::tm local = host::localTime(now.tv_sec);
        cachedSecond_ = now.tv_sec;
        cachedSecondOfDay_ = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    }
    const std::int64_t hundredths = cachedSecondOfDay_ * 100 + now.tv_nsec / 10000000;
    // A leap second would run past midnight.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(hundredths, 0, kHundredthsPerDay - 1));
}

}  // namespace lokator
