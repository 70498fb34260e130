#pragma once
// The time of day and the pseudo-random numbers seeded from it.
#include <cstdint>
#include <optional>
#include <string>

namespace lokator {

class Clock {
public:
    static constexpr std::int32_t kHundredthsPerDay = 8640000;

    virtual ~Clock() = default;
    // 0 .. kHundredthsPerDay - 1
    virtual std::int32_t hundredthsSinceMidnight() = 0;
    // Ends the run when the clock cannot be read, before a run that reads
    // it has begun its work.
    virtual void check() {}
};

// The local time of day. LOKATOR_TIME=<hundredths since midnight> in the
// environment fixes it, so that a run can be repeated byte for byte; a value
// that is not a whole number 0..8639999 ends the run that reads the clock
// (only a map run does: a lookup ignores the variable).
class SystemClock : public Clock {
public:
    SystemClock();  // takes LOKATOR_TIME once, and reads it at the first check or reading
    std::int32_t hundredthsSinceMidnight() override;
    void check() override;

private:
    std::optional<std::string> fixedText_;
    bool checked_ = false;
    std::optional<std::int32_t> fixed_;
    std::int64_t cachedSecond_ = -1;
    std::int64_t cachedSecondOfDay_ = 0;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(std::int32_t hundredths = 0) : hundredths_(hundredths) {}
    void set(std::int32_t hundredths) { hundredths_ = hundredths; }
    std::int32_t hundredthsSinceMidnight() override
    {
        ++reads_;
        return hundredths_;
    }
    int reads() const { return reads_; }

private:
    std::int32_t hundredths_;
    int reads_ = 0;
};

// Evenly spread numbers in [0, 1), reseeded from the clock. Before the first
// reseed they follow a fixed seed.
class RandomNumbers {
public:
    explicit RandomNumbers(Clock& clock);

    // Reads the clock. The seed takes in the number of reseeds made so far as
    // well, so that reseeds within one hundredth of a second still give new
    // numbers, and a run is still decided by the clock readings alone.
    void reseedFromClock();
    // 24 random bits times 2^-24: exact as a single, so never rounded up to 1.
    float next();

private:
    Clock& clock_;
    std::uint64_t state_;
    std::uint64_t reseeds_ = 0;
};

}  // namespace lokator
