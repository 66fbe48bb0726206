#include "core/time/DayCount.h"

#include <gtest/gtest.h>

TEST(DayCountTest, DaysBetweenNoLeapYmd) {
  struct Case {
    int32_t y1, m1, d1, y2, m2, d2, days;
  } cases[] = {
      {2016, 2, 29, 2016, 3, 1, 1},      // 29 February counts as the 28th
      {2016, 2, 28, 2016, 3, 1, 1},      // no leap day
      {2016, 2, 28, 2016, 2, 29, 0},     // both the 28th
      {2015, 12, 31, 2016, 1, 1, 1},
      {2015, 1, 1, 2016, 1, 1, 365},
      {2015, 1, 1, 2015, 12, 31, 364},
      {2015, 5, 12, 2015, 5, 12, 0},
      {2015, 11, 30, 2016, 2, 1, 63},    // month walk backwards across years
      {2015, 3, 15, 2017, 1, 10, 365 * 2 + 10 - 74},  // day of year 74 to day 10
      {2015, 4, 31, 2015, 5, 1, -1},     // 31 April
      {2015, 5, 1, 2015, 4, 31, -1},
      {2015, 2, 30, 2015, 3, 1, -1},
      {2015, 0, 1, 2015, 3, 1, -1},
      {2015, 1, 1, 2015, 13, 1, -1},
      {2015, 1, 0, 2015, 3, 1, -1},
      {2015, 5, 2, 2015, 5, 1, -1},      // second earlier
      {2016, 1, 1, 2015, 12, 31, -1},
      {2015, 6, 1, 2015, 5, 31, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DaysBetweenNoLeapYmd(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2), c.days)
        << c.y1 << "-" << c.m1 << "-" << c.d1 << " .. " << c.y2 << "-" << c.m2 << "-" << c.d2;
  }
}

TEST(DayCountTest, NoLeapCountIsKeptIn16Bits) {
  // 179 years: 65335 days fits; 180 years: 65700 wraps to 164.
  EXPECT_EQ(DaysBetweenNoLeapYmd(1900, 1, 1, 2079, 1, 1), 65335);
  EXPECT_EQ(DaysBetweenNoLeapYmd(1900, 1, 1, 2080, 1, 1), 65700 - 65536);
  // Results of 32768 and above stay positive here.
  EXPECT_EQ(DaysBetweenNoLeapYmd(1900, 1, 1, 1990, 1, 1), 32850);
}

TEST(DayCountTest, DaysBetweenYmd) {
  struct Case {
    uint32_t first, second;
    int32_t days;
  } cases[] = {
      {20150101, 20160101, 365},
      {20160101, 20150101, 0},  // not earlier
      {20150512, 20150512, 0},
      {20150101, 20150231, -1},  // 31 February
      {20160229, 20160301, 1},
      {20151231, 20160101, 1},
      {20150101, 20150102, 1},
      {0, 20150101, -1},         // month 0
      {20150101, 20151301, -1},  // month 13
      {20150101, 20151701, -1},  // month 17 is not January
      {20150101, 20150133, -1},  // day 33 is not the 1st
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DaysBetweenYmd(c.first, c.second), c.days) << c.first << " .. " << c.second;
  }
}

TEST(DayCountTest, DaysBetweenYmdIsASigned16BitNumber) {
  // 90 years is 32850 days, read back as a signed 16-bit number.
  EXPECT_EQ(DaysBetweenYmd(19000101, 19900101), 32850 - 65536);
  EXPECT_EQ(DaysBetweenYmd(19000101, 19890101), 32485);
}
