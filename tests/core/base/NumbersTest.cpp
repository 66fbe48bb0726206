#include "core/base/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumbersTest, CalcAveragePrice) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double volume, amount, reference, expected;
  } cases[] = {
      {100, 3456000, 3500, 3456},      // 34,560 scaled by 0.1
      {100, 345.6, 3500, 3456},        // 3.456 scaled up by 1000
      {10, 100, 10, 10},               // already inside the window
      {10, 50, 10, 5},                 // ratio exactly 0.5 stays
      {10, 500, 10, 50},               // ratio exactly 5 stays
      {0.05, 3456000, 3500, 3500},     // volume too small
      {100, 0.05, 3500, 3500},         // amount too small
      {100, 3456000, 0.00005, 0.00005},  // reference too small
      {100, 2e15, 3500, 3500},         // amount too large
      {inf, 3456000, 3500, 3500},      // would otherwise never reach the window
      {nan, 3456000, 3500, 3500},
      {100, nan, 3500, 3500},
      {100, 3456000, inf, inf},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.amount << " " << c.reference);
    const double result = CalcAveragePrice(c.volume, c.amount, c.reference);
    if (std::isinf(c.expected)) {
      EXPECT_EQ(result, c.expected);
    } else {
      EXPECT_NEAR(result, c.expected, c.expected * 1e-12);
    }
  }
}

TEST(NumbersTest, CalcAveragePriceLandsWithinTheWindowAroundTheReference) {
  for (double amount : {0.1, 1.0, 7.3, 123456.0, 9.9e14}) {
    for (double volume : {0.1, 3.0, 1e6, 1e200}) {
      const double reference = 2718.0;
      const double result = CalcAveragePrice(volume, amount, reference);
      EXPECT_GE(result / reference, 0.5 - 1e-12) << amount << "/" << volume;
      EXPECT_LE(result / reference, 5 + 1e-12) << amount << "/" << volume;
    }
  }
}

TEST(NumbersTest, TickElapsedAcrossTheWrap) {
  struct Case {
    uint32_t start, now, interval;
    bool elapsed;
  } cases[] = {
      {0xFFFFFF00u, 0x100u, 512, true},   // 256 before the wrap to 256 after
      {0xFFFFFF00u, 0xFFu, 512, false},   // 511 ticks
      {0xFFFFFF00u, 0x101u, 512, true},
      {1000, 1500, 500, true},
      {1000, 1499, 500, false},
      {5, 5, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.now << " " << c.interval);
    EXPECT_EQ(TickElapsed(c.start, c.now, c.interval), c.elapsed);
  }
}

}  // namespace
