// The value-axis step and decimals rules, the segment hit test and the
// bisection searches from a bar time to an index.
#include "chart/routines/ChartRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

TEST(ComputeAxisStepTest, StepAndDecimalsOfARange) {
  struct Case {
    double range;
    double step;
    int decimals;
  };
  // The infinities and NaN below test the loops' exit guard, not the scaling.
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0001, 0.00002, 5},
      {3, 0.5, 1},
      {6, 1, 0},
      {45, 5, 0},
      // Every band of the scaled range: up to 1.4, 2.1, 4.9, then above.
      {1, 0.2, 1},
      {1.4, 0.2, 1},
      {1.5, 0.3, 1},
      {2.1, 0.3, 1},
      {2.8, 0.5, 1},
      {4.9, 0.5, 1},
      {5.6, 1, 0},
      {9.9, 1, 0},
      {10, 2, 0},
      {0.05, 0.01, 2},
      {0.35, 0.05, 2},
      {2500, 500, 0},
      {123456, 20000, 0},
      {0.000005, 0.000001, 5},
      // Ranges the loops would never leave give the default.
      {0, 1, 0},
      {-1, 1, 0},
      {inf, 1, 0},
      {-inf, 1, 0},
      {std::nan(""), 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.range);
    // Both outputs start at -7, a value no case expects, so each check proves the call wrote both
    // of them, the default cases included.
    double step = -7;
    int decimals = -7;
    ComputeAxisStep(c.range, &step, &decimals);
    // A relative tolerance is used because steps such as 0.00002 have no exact binary form. A zero
    // tolerance is enough for the steps 1, 0.5 and 5.
    EXPECT_NEAR(step, c.step, c.step * 1e-9);
    EXPECT_EQ(decimals, c.decimals);
  }
}

// These ranges from the smallest denormal to the largest double make any scaling loop run hundreds
// of times. Only the bounds are checked: a positive step and 0 to 5 decimals.
TEST(ComputeAxisStepTest, TinyAndHugeFiniteRangesEnd) {
  for (double range : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), 1e-300,
                       1e300, std::numeric_limits<double>::max()}) {
    SCOPED_TRACE(range);
    double step = 0;
    int decimals = -1;
    ComputeAxisStep(range, &step, &decimals);
    EXPECT_GT(step, 0);
    EXPECT_GE(decimals, 0);
    EXPECT_LE(decimals, 5);
  }
}

TEST(CountDecimalsTest, DecimalsOrTrailingZeros) {
  struct Case {
    double value;
    int decimals;
  };
  // The first case checks that 0.1 + 0.2, stored as 0.30000000000000004, still counts 1 decimal.
  // Whole numbers give minus their trailing zeros: 1200 gives -2.
  const Case cases[] = {
      {0.1 + 0.2, 1},
      {3456.5, 1},
      {1e8, -8},
      {2.5, 1},
      {-2.5, 1},
      {7, 0},
      {1200, -2},
      {30000, -4},
      {200000000, -8},
      // At most eight zeros are counted.
      {3e9, -8},
      // The carried 3e-9 reaches the limit for any second decimal.
      {0.25, 5},
      {0.12, 5},
      {1.23, 5},
      {0.000001, 5},
      {0, 0},
      {5e-8, 0},
      {-5e-8, 0},
      {std::nan(""), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CountDecimals(c.value), c.decimals);
  }
}

TEST(IsPointOnSegmentTest, WithinThreePixels) {
  struct Case {
    POINT p, a, b;
    bool on;
  };
  // The slanted cases' trailing numbers are the squared distance from p to the line. For example,
  // (5, 7) to the line y = x is (5 - 7)² / 2 = 2, which is below 9, and 5 is between the ends, so
  // it is on.
  const Case cases[] = {
      // Vertical: beside within 3 columns, rows between the ends inclusive.
      {{12, 15}, {10, 10}, {10, 20}, true},
      {{8, 20}, {10, 10}, {10, 20}, true},
      {{13, 15}, {10, 10}, {10, 20}, false},
      {{7, 15}, {10, 10}, {10, 20}, false},
      {{12, 21}, {10, 10}, {10, 20}, false},  // 2 px beside, 1 px past the end
      {{12, 21}, {10, 20}, {10, 10}, false},
      {{10, 9}, {10, 20}, {10, 10}, false},
      // Horizontal, either way round.
      {{15, 12}, {10, 10}, {20, 10}, true},
      {{20, 8}, {20, 10}, {10, 10}, true},
      {{15, 13}, {10, 10}, {20, 10}, false},
      {{21, 10}, {10, 10}, {20, 10}, false},
      {{9, 10}, {20, 10}, {10, 10}, false},
      // Slanted: squared distance to the line below 9, x between the ends.
      {{5, 7}, {0, 0}, {10, 10}, true},    // 2
      {{2, 6}, {0, 0}, {10, 10}, true},    // 8
      {{2, 6}, {10, 10}, {0, 0}, true},
      {{5, 10}, {0, 0}, {10, 10}, false},  // 12.5
      {{1, 6}, {0, 0}, {10, 10}, false},
      {{11, 11}, {0, 0}, {10, 10}, false},  // on the line, past its end
      {{0, 3}, {0, 0}, {30, 10}, true},     // 8.1
      {{0, 4}, {0, 0}, {30, 10}, false},    // 14.4
      // Segments of +-10,000 pixels.
      {{0, 2}, {-10000, -10000}, {10000, 10000}, true},
      {{0, 5}, {-10000, -10000}, {10000, 10000}, false},
      {{5000, -4998}, {-10000, 10000}, {10000, -10000}, true},
      {{9999, 10002}, {-10000, -10000}, {10000, 10000}, true},  // 4.5
      {{9999, 10004}, {-10000, -10000}, {10000, 10000}, false},
      {{-10000, 10002}, {-10000, 10000}, {10000, -10000}, true},
      // Far-off coordinates do not overflow.
      {{-2000000000, 0}, {2000000000, -2000000000}, {2000000000, 2000000000}, false},
      {{2000000001, 0}, {2000000000, -2000000000}, {2000000000, 2000000000}, true},
      {{0, -2000000000}, {-2000000000, 2000000000}, {2000000000, 2000000000}, false},
      {{0, 2}, {-2000000000, -2000000000}, {2000000000, 2000000000}, true},
      {{0, 5}, {-2000000000, -2000000000}, {2000000000, 2000000000}, false},
  };
  // The trace prints p and both ends, so a failing row can be told apart from its mirrored twin.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p.x << "," << c.p.y << ") on (" << c.a.x << "," << c.a.y << ")-("
                                    << c.b.x << "," << c.b.y << ")");
    EXPECT_EQ(IsPointOnSegment(c.p, c.a, c.b), c.on);
  }
}

// 48-byte bar records whose first word is the time, exactly count of them
// (a read past either end shows under the address sanitizer).
std::vector<uint8_t> Records(const std::vector<uint32_t> &times) {
  // Each record is 48 bytes. The time goes in the first 4 bytes and the rest is filler, so a
  // search that strides by any other size reads filler instead of times.
  std::vector<uint8_t> bytes(times.size() * 48, 0xEE);
  for (size_t i = 0; i < times.size(); ++i) std::memcpy(&bytes[i * 48], &times[i], sizeof(uint32_t));
  return bytes;
}

TEST(BarSearchTest, ExactTimeOrNoBar) {
  struct Case {
    std::vector<uint32_t> times;
    uint32_t key;
    uint32_t index;
  };
  // The five times are spaced by 10, so keys 11, 25 and 49 fall in gaps, and 9 and 51 fall outside
  // the ends.
  const std::vector<uint32_t> five = {10, 20, 30, 40, 50};
  const Case cases[] = {
      {five, 10, 0},
      {five, 50, 4},
      {five, 30, 2},
      {five, 20, 1},
      {five, 40, 3},
      {five, 25, kNoBar},
      {five, 11, kNoBar},
      {five, 49, kNoBar},
      {five, 9, kNoBar},
      {five, 51, kNoBar},
      {five, 0, kNoBar},
      {five, 0xFFFFFFFFu, kNoBar},
      {{}, 10, kNoBar},
      {{7}, 7, 0},
      {{7}, 6, kNoBar},
      {{7}, 8, kNoBar},
      {{7, 9}, 8, kNoBar},
      {{7, 9}, 9, 1},
      // Times compare unsigned.
      {{5, 0x80000000u, 0xFFFFFFFEu}, 0xFFFFFFFEu, 2},
      {{5, 0x80000000u, 0xFFFFFFFEu}, 0x80000000u, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " in " << c.times.size());
    // An empty case passes nullptr and not data(), because an empty vector's data() need not be
    // null.
    const uint32_t n = static_cast<uint32_t>(c.times.size());
    const std::vector<uint8_t> records = Records(c.times);
    // Both searches get the same cases. FindBarByTime strides over the 48-byte records and
    // FindAxisPosition over a plain uint32_t array.
    EXPECT_EQ(FindBarByTime(records.empty() ? nullptr : records.data(), n, c.key), c.index);
    EXPECT_EQ(FindAxisPosition(c.times.empty() ? nullptr : c.times.data(), n, c.key), c.index);
  }
}

TEST(BarSearchTest, EveryTimeOfALongArrayAndEveryGap) {
  std::vector<uint32_t> times;
  // There are 257 times, 100, 103 and so on up to 868. A step of 3 leaves the +1 and +2 keys
  // strictly between neighbours.
  for (uint32_t t = 100; t < 100 + 3 * 257; t += 3) times.push_back(t);
  const std::vector<uint8_t> records = Records(times);
  const uint32_t n = static_cast<uint32_t>(times.size());
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(FindBarByTime(records.data(), n, times[i]), i);
    EXPECT_EQ(FindAxisPosition(times.data(), n, times[i]), i);
    EXPECT_EQ(FindBarByTime(records.data(), n, times[i] + 1), kNoBar);
    EXPECT_EQ(FindAxisPosition(times.data(), n, times[i] + 2), kNoBar);
  }
}

TEST(BarSearchTest, NoArrayFindsNothing) {
  // A null array gives kNoBar even with a nonzero count.
  EXPECT_EQ(FindBarByTime(nullptr, 5, 10), kNoBar);
  EXPECT_EQ(FindAxisPosition(nullptr, 5, 10), kNoBar);
}

}  // namespace
