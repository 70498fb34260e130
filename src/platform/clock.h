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
    // The reading of a clock that reads the same for the whole run: who
    // reads it millions of times may take it as read.
    virtual std::optional<std::int32_t> fixedReading() const { return std::nullopt; }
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
    std::optional<std::int32_t> fixedReading() const override { return fixed_; }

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
// reseed they follow a fixed seed. Inline, and a plain value that a loop
// may copy and hand back: a marker reseeds and draws twice before every
// move, millions of times a run.
class RandomNumbers {
public:
    explicit RandomNumbers(Clock& clock) : clock_(&clock), fixedTime_(clock.fixedReading()), state_(mixed(kGoldenGamma))
    {
    }

    // Reads the clock. The seed takes in the number of reseeds made so far as
    // well, so that reseeds within one hundredth of a second still give new
    // numbers, and a run is still decided by the clock readings alone.
    void reseedFromClock()
    {
        lastTime_ =
            static_cast<std::uint64_t>(fixedTime_ ? *fixedTime_ : clock_->hundredthsSinceMidnight()) & 0xFFFFFFu;
        reseedFromLastReading();
    }
    // As reseedFromClock, with the time the clock gave last.
    void reseedFromLastReading()
    {
        // The time needs 24 bits; the count fills the 40 below them, so no
        // two (time, count) pairs share a seed.
        ++reseeds_;
        state_ = mixed((lastTime_ << 40) | (reseeds_ & 0xFFFFFFFFFFu));
    }
    // 24 random bits times 2^-24: exact as a single, so never rounded up to 1.
    float next() { return static_cast<float>(nextBits()) * 0x1p-24f; }
    // The same number as a whole number below 2^24.
    std::uint32_t nextBits()
    {
        state_ += kGoldenGamma;
        return static_cast<std::uint32_t>(mixed(state_) >> 40);
    }

private:
    static constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15u;
    // SplitMix64's output step: a bijection that spreads every input bit over all 64.
    static constexpr std::uint64_t mixed(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    Clock* clock_;
    std::optional<std::int32_t> fixedTime_;
    std::uint64_t state_;
    std::uint64_t lastTime_ = 0;
    std::uint64_t reseeds_ = 0;
};

}  // namespace lokator
