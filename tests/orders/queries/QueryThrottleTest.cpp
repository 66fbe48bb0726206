// The shared query throttle: the interval on the 32-bit tick counter across
// its wrap, a tick of 0 taken as 1, the reset at a reconnection, and the
// interval setting's range.
#include "orders/queries/QueryThrottle.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One pair of queries against one interval, and whether the second is let through.
struct ThrottleCase {
  const char *name;
  uint32_t interval;
  uint32_t first;   // tick of the first query
  uint32_t second;  // tick of the second
  bool allowed;     // the second goes through
};

class QueryThrottleCases : public ::testing::TestWithParam<ThrottleCase> {};

// A fresh throttle per case. The first TryStart must pass, and the second is judged against the
// tick it stored.
TEST_P(QueryThrottleCases, SecondQueryAgainstTheInterval) {
  const ThrottleCase &c = GetParam();
  QueryThrottle throttle;
  throttle.SetIntervalMs(c.interval);
  ASSERT_TRUE(throttle.TryStart(c.first));
  // A tick of 0 is stored as 1, so a stored 0 can keep meaning "no query yet".
  const uint32_t stored = c.first != 0 ? c.first : 1;
  EXPECT_EQ(throttle.LastTick(), stored);
  EXPECT_EQ(throttle.TryStart(c.second), c.allowed);
  // A refused query leaves the last one's time.
  const uint32_t expected = c.allowed ? (c.second != 0 ? c.second : 1) : stored;
  EXPECT_EQ(throttle.LastTick(), expected);
}

// Worked numbers: 5000 to 14999 is 9999 ms and is refused; 5000 to 15000 is exactly 10000 and
// passes, so elapsed equal to the interval is enough. Across the wrap, 0xFFFFF000 to 0x100 is 4352
// ms and is refused, and to 0x2000 is 12288 ms and passes, because the unsigned subtraction wraps.
// A first tick 0 becomes 1, so 5000 is 4999 ms later and refused. 0xFFFFD000 to tick 0 (taken as
// 1) is 12289 ms. An interval of 0 lets the same tick through. The lambda names each case after
// its name field.
INSTANTIATE_TEST_SUITE_P(
    Ticks, QueryThrottleCases,
    ::testing::Values(ThrottleCase{"WithinInterval", 10000, 5000, 14999, false},
                      ThrottleCase{"AtInterval", 10000, 5000, 15000, true},
                      ThrottleCase{"AfterInterval", 10000, 5000, 40000, true},
                      ThrottleCase{"AcrossWrapWithin", 10000, 0xFFFFF000u, 0x00000100u, false},
                      ThrottleCase{"AcrossWrapAfter", 10000, 0xFFFFF000u, 0x00002000u, true},
                      ThrottleCase{"ZeroTickCountsAsOne", 10000, 0, 5000, false},
                      ThrottleCase{"ZeroTickAfterWrap", 10000, 0xFFFFD000u, 0, true},
                      ThrottleCase{"NoInterval", 0, 5000, 5000, true},
                      ThrottleCase{"ThreeSeconds", 3000, 5000, 7999, false}),
    [](const ::testing::TestParamInfo<ThrottleCase> &param) { return std::string(param.param.name); });

// A new throttle reports LastTick 0, and its first query passes at any tick.
TEST(QueryThrottleTest, FirstQueryIsNeverHeldBack) {
  QueryThrottle throttle;
  EXPECT_EQ(throttle.LastTick(), 0u);
  EXPECT_TRUE(throttle.TryStart(1));
}

// Reset sets the stored tick back to 0, so 6000 passes although only 1000 ms have gone by. That
// pass stores 6000, so 7000 is refused again.
TEST(QueryThrottleTest, ResetAtReconnectionLetsTheNextQueryThrough) {
  QueryThrottle throttle;
  ASSERT_TRUE(throttle.TryStart(5000));
  ASSERT_FALSE(throttle.TryStart(6000));
  throttle.Reset();
  EXPECT_EQ(throttle.LastTick(), 0u);
  EXPECT_TRUE(throttle.TryStart(6000));
  EXPECT_FALSE(throttle.TryStart(7000));
}

// SetClock installs the callback behind Now() and the argumentless TryStart. A clock reading of 0
// becomes 1, so 10001 minus 1 equals the 10000 ms default and passes.
TEST(QueryThrottleTest, ClockZeroIsTakenAsOne) {
  QueryThrottle throttle;
  uint32_t now = 0;
  throttle.SetClock([&now] { return now; });
  EXPECT_EQ(throttle.Now(), 1u);
  ASSERT_TRUE(throttle.TryStart());
  EXPECT_EQ(throttle.LastTick(), 1u);
  now = 10001;
  EXPECT_TRUE(throttle.TryStart());
}

// The default is 10000 ms. IntervalSeconds truncates, so 3500 gives 3. SetIntervalMs takes a
// signed 64-bit value and clamps it into uint32_t: a negative value becomes 0, and 5,000,000,000
// ms becomes UINT32_MAX.
TEST(QueryThrottleTest, IntervalSettingRange) {
  QueryThrottle throttle;
  EXPECT_EQ(throttle.IntervalMs(), 10000u);
  EXPECT_EQ(throttle.IntervalSeconds(), 10u);
  throttle.SetIntervalMs(3500);
  EXPECT_EQ(throttle.IntervalSeconds(), 3u);
  throttle.SetIntervalMs(-5000);
  EXPECT_EQ(throttle.IntervalMs(), 0u);
  throttle.SetIntervalMs(int64_t{5000000} * 1000);
  EXPECT_EQ(throttle.IntervalMs(), UINT32_MAX);
}

}  // namespace
