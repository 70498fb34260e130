#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host_test_support.h"
#include "platform/clock.h"
#include "platform/host_system.h"
#include "platform/run_error.h"

namespace lokator {
namespace {

// Sets LOKATOR_TIME for one test and puts the old value back.
class TimeVariable : public ::testing::Test {
protected:
    TimeVariable()
    {
        if (const char* old = std::getenv("LOKATOR_TIME")) previous = old;
    }
    ~TimeVariable() override
    {
        if (previous)
            host::setEnvironment("LOKATOR_TIME", previous->c_str());
        else
            host::removeEnvironment("LOKATOR_TIME");
    }
    std::optional<std::string> previous;
};

TEST_F(TimeVariable, FixesTheTimeOfDay)
{
    const struct {
        const char* text;
        std::int32_t hundredths;
    } cases[] = {{"0", 0}, {"8639999", 8639999}, {"4500000", 4500000}, {"0000123", 123}};
    for (const auto& c : cases) {
        host::setEnvironment("LOKATOR_TIME", c.text);
        SystemClock clock;
        host::removeEnvironment("LOKATOR_TIME");  // read once, at construction
        EXPECT_EQ(clock.hundredthsSinceMidnight(), c.hundredths) << c.text;
        EXPECT_EQ(clock.hundredthsSinceMidnight(), c.hundredths) << c.text;
    }
}

TEST_F(TimeVariable, RejectsAnythingButAWholeNumberWithinTheDay)
{
    for (const char* text : {"", "8640000", "-1", "+5", " 12", "12 ", "12a", "1.5", "1e3", "99999999999999999999"}) {
        if (*text == '\0' && !test::environmentHoldsEmptyValues()) continue;
        host::setEnvironment("LOKATOR_TIME", text);
        SystemClock clock;  // takes the text, reads nothing yet
        try {
            clock.check();
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const RunError& e) {
            EXPECT_EQ(e.code(), ErrorCode::IllegalFunctionCall) << text;
            EXPECT_EQ(e.place(), "LOKATOR_TIME");
        }
    }
}

TEST_F(TimeVariable, WithoutItTheClockRunsWithinTheDay)
{
    host::removeEnvironment("LOKATOR_TIME");
    SystemClock clock;
    const std::int32_t now = clock.hundredthsSinceMidnight();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, Clock::kHundredthsPerDay);
}

// A history: at each clock value, a reseed and then that many numbers.
struct Step {
    std::int32_t time;
    int draws;
};

std::vector<float> numbersOf(const std::vector<Step>& history)
{
    FixedClock clock;
    RandomNumbers random(clock);
    std::vector<float> numbers;
    for (const Step& step : history) {
        clock.set(step.time);
        random.reseedFromClock();
        for (int i = 0; i < step.draws; ++i) numbers.push_back(random.next());
    }
    return numbers;
}

TEST(RandomNumbers, AreDecidedByTheClockReadingsAlone)
{
    const std::vector<Step> history = {{100, 3}, {100, 2}, {101, 48}, {8639999, 1}};
    EXPECT_EQ(numbersOf(history), numbersOf(history));

    FixedClock a, b;
    RandomNumbers first(a), second(b);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(first.next(), second.next()) << "before any reseed";
}

TEST(RandomNumbers, DifferFromReseedToReseed)
{
    const struct {
        const char* name;
        std::vector<Step> one, other;
    } cases[] = {
        {"same time, later reseed", {{500, 4}}, {{500, 0}, {500, 4}}},
        {"time a hundredth later", {{500, 4}}, {{501, 4}}},
        {"time a day apart", {{0, 4}}, {{8639999, 4}}},
    };
    for (const auto& c : cases) {
        std::vector<float> one = numbersOf(c.one), other = numbersOf(c.other);
        EXPECT_NE(one, other) << c.name;
    }
    // Within one history too: every reseed at the same time starts afresh.
    const std::vector<float> numbers = numbersOf({{700, 2}, {700, 2}, {700, 2}});
    EXPECT_NE(std::vector<float>(numbers.begin(), numbers.begin() + 2),
              std::vector<float>(numbers.begin() + 2, numbers.begin() + 4));
    EXPECT_NE(std::vector<float>(numbers.begin() + 2, numbers.begin() + 4),
              std::vector<float>(numbers.begin() + 4, numbers.end()));
}

TEST(RandomNumbers, ReseedingReadsTheClock)
{
    FixedClock clock(42);
    RandomNumbers random(clock);
    random.next();
    EXPECT_EQ(clock.reads(), 0);
    random.reseedFromClock();
    EXPECT_EQ(clock.reads(), 1);
}

TEST(RandomNumbers, AreWholeMultiplesOfTwoToTheMinus24SpreadEvenlyOverZeroToOne)
{
    constexpr int kBuckets = 16, kPerBucket = 10000;
    std::vector<int> counts(kBuckets);
    FixedClock clock(12345);
    RandomNumbers random(clock);
    for (int i = 0; i < kBuckets * kPerBucket; ++i) {
        if (i % 7 == 0) random.reseedFromClock();  // a marker reseeds before every move
        const float u = random.next();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        const double scaled = static_cast<double>(u) * 16777216.0;
        ASSERT_EQ(scaled, std::floor(scaled));
        ++counts[static_cast<std::size_t>(u * kBuckets)];
    }
    // Five standard deviations of a bucket count.
    for (int b = 0; b < kBuckets; ++b) EXPECT_NEAR(counts[b], kPerBucket, 5 * std::sqrt(kPerBucket)) << b;
}

}  // namespace
}  // namespace lokator
