#include "core/time/Calendar.h"

#include <gtest/gtest.h>

TEST(CalendarTest, LeapYears) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2016));
  EXPECT_TRUE(IsLeapYear(2400));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2015));
}

TEST(CalendarTest, MonthLengths) {
  const int32_t common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int32_t total = 0;
  int32_t totalLeap = 0;
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(DaysInMonth(2015, m), common[m - 1]) << m;
    EXPECT_EQ(DaysInMonthNoLeap(m), common[m - 1]) << m;
    total += DaysInMonth(2015, m);
    totalLeap += DaysInMonth(2016, m);
  }
  EXPECT_EQ(total, 365);
  EXPECT_EQ(totalLeap, 366);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonthNoLeap(2), 28);
  for (int m : {-1, 0, 13, 15}) {
    EXPECT_EQ(DaysInMonth(2016, m), 0) << m;
    EXPECT_EQ(DaysInMonthNoLeap(m), 0) << m;
  }
}
