#include "market/calendar/PackedTime.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using S = PackedMinuteStamp;

struct Ymdhm {
  uint32_t y, m, d, h, mi;
};

Ymdhm Fields(S s) {
  return {s.Year(), s.Month(), s.Day(), s.Hour(), s.Minute()};
}

::testing::AssertionResult StampIs(S s, uint32_t y, uint32_t m, uint32_t d, uint32_t h, uint32_t mi) {
  const Ymdhm f = Fields(s);
  if (f.y == y && f.m == m && f.d == d && f.h == h && f.mi == mi) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "stamp is " << f.y << "-" << f.m << "-" << f.d << " " << f.h << ":"
                                       << f.mi << ", expected " << y << "-" << m << "-" << d << " " << h << ":"
                                       << mi;
}

DateTimeRecord Rec(int32_t y, int32_t m, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0) {
  DateTimeRecord r{};
  r.Set(y, m, d, h, mi, s);
  return r;
}

::testing::AssertionResult RecIs(const DateTimeRecord &r, int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi,
                                 int32_t s) {
  if (r.Equal(Rec(y, m, d, h, mi, s))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "record is " << r.year << "-" << r.month << "-" << r.day << " " << r.hour
                                       << ":" << r.minute << ":" << r.second;
}

}  // namespace

// --- layouts ------------------------------------------------------------------

TEST(PackedMinuteStampTest, BitLayout) {
  const S s = S::Make(2015, 5, 12, 9, 30);
  EXPECT_EQ(s.value, (2015u << 20) | (5u << 16) | (12u << 11) | (9u << 6) | 30u);
  EXPECT_TRUE(StampIs(s, 2015, 5, 12, 9, 30));
  // Each field is cut to its width.
  EXPECT_EQ(S::Make(4096 + 7, 16 + 3, 32 + 4, 32 + 5, 64 + 6).value, S::Make(7, 3, 4, 5, 6).value);
}

TEST(PackedMinuteStampTest, UnsignedOrderIsChronological) {
  std::vector<S> ordered = {S::Make(2014, 12, 31, 23, 59), S::Make(2015, 1, 1, 0, 0), S::Make(2015, 1, 1, 0, 1),
                            S::Make(2015, 1, 1, 1, 0),     S::Make(2015, 1, 2, 0, 0), S::Make(2015, 2, 1, 0, 0),
                            S::Make(4095, 1, 1, 0, 0)};
  for (size_t i = 1; i < ordered.size(); ++i) {
    EXPECT_LT(ordered[i - 1].value, ordered[i].value) << i;
    EXPECT_TRUE(ordered[i - 1] < ordered[i]) << i;
  }
}

TEST(PackedMinuteStampTest, FitsAtAnyOffsetOfAPackedRecord) {
#pragma pack(push, 1)
  struct Rec7 {
    uint8_t tag;
    PackedMinuteStamp time;
    uint16_t code;
  };
#pragma pack(pop)
  static_assert(sizeof(Rec7) == 7);
  static_assert(offsetof(Rec7, time) == 1);
  unsigned char bytes[7] = {0xAA, 0, 0, 0, 0, 0x34, 0x12};
  const uint32_t v = S::Make(2016, 2, 28, 10, 5).value;
  std::memcpy(bytes + 1, &v, 4);
  Rec7 r;
  std::memcpy(&r, bytes, sizeof r);
  // Stepped in place through a reference to the misaligned field.
  PackedMinuteStamp &ref = r.time;
  ref.NextDay();
  EXPECT_TRUE(StampIs(r.time, 2016, 2, 29, 10, 5));
  const uint8_t tag = r.tag;
  const uint16_t code = r.code;
  EXPECT_EQ(tag, 0xAA);
  EXPECT_EQ(code, 0x1234);
}

TEST(PackedSecondStampTest, BitLayoutAndNightHour) {
  const PackedSecondStamp s = PackedSecondStamp::Make(5, 12, 25, 30, 5);
  EXPECT_EQ(s.value, (5u << 23) | (12u << 18) | (25u << 12) | (30u << 6) | 5u);
  EXPECT_EQ(s.Month(), 5u);
  EXPECT_EQ(s.Day(), 12u);
  EXPECT_EQ(s.Hour(), 25u);
  EXPECT_EQ(s.Minute(), 30u);
  EXPECT_EQ(s.Second(), 5u);
  EXPECT_EQ(s.value >> 27, 0u);
  EXPECT_EQ(PackedSecondStamp::Make(0xFF, 0, 0, 0, 0).value >> 27, 0u);
}

TEST(DateTimeRecordTest, FieldOrderInMemory) {
  const DateTimeRecord r = Rec(2015, 5, 12, 9, 30, 5);
  int32_t raw[6];
  std::memcpy(raw, &r, sizeof raw);
  EXPECT_EQ(raw[0], 5);
  EXPECT_EQ(raw[1], 30);
  EXPECT_EQ(raw[2], 9);
  EXPECT_EQ(raw[3], 12);
  EXPECT_EQ(raw[4], 5);
  EXPECT_EQ(raw[5], 2015);
}

// --- PackedMinuteStamp validity and day steps ---------------------------------

TEST(PackedMinuteStampTest, IsValid) {
  struct Case {
    S s;
    int32_t valid;
  } cases[] = {
      {S::Make(2015, 5, 12, 9, 30), 1},  {S::Make(2016, 2, 29, 0, 0), 1},   {S::Make(2000, 2, 29, 0, 0), 1},
      {S::Make(2015, 2, 29, 0, 0), 0},   {S::Make(1900, 2, 29, 0, 0), 0},   {S::Make(2100, 2, 29, 0, 0), 0},
      {S::Make(2015, 4, 31, 0, 0), 0},   {S::Make(2015, 4, 30, 23, 59), 1}, {S::Make(2015, 0, 1, 0, 0), 0},
      {S::Make(2015, 13, 1, 0, 0), 0},   {S::Make(2015, 1, 0, 0, 0), 0},    {S::Make(2015, 1, 1, 24, 0), 0},
      {S::Make(2015, 1, 1, 0, 60), 0},   {S::Make(2015, 12, 31, 0, 0), 1},  {S(0), 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.s.IsValid(), c.valid) << c.s.Year() << "-" << c.s.Month() << "-" << c.s.Day() << " " << c.s.Hour()
                                      << ":" << c.s.Minute();
  }
}

TEST(PackedMinuteStampTest, NextAndPrevDay) {
  struct Case {
    Ymdhm from, next;
  } cases[] = {
      {{2000, 2, 28, 9, 15}, {2000, 2, 29, 9, 15}},  {{1900, 2, 28, 9, 15}, {1900, 3, 1, 9, 15}},
      {{2100, 2, 28, 9, 15}, {2100, 3, 1, 9, 15}},   {{2016, 2, 28, 0, 0}, {2016, 2, 29, 0, 0}},
      {{2016, 2, 29, 0, 0}, {2016, 3, 1, 0, 0}},     {{2015, 12, 31, 14, 59}, {2016, 1, 1, 14, 59}},
      {{2015, 4, 30, 23, 59}, {2015, 5, 1, 23, 59}}, {{2015, 5, 12, 9, 30}, {2015, 5, 13, 9, 30}},
  };
  for (const Case &c : cases) {
    S s = S::Make(c.from.y, c.from.m, c.from.d, c.from.h, c.from.mi);
    s.NextDay();
    EXPECT_TRUE(StampIs(s, c.next.y, c.next.m, c.next.d, c.next.h, c.next.mi));
    EXPECT_TRUE(StampIs(NextDay(S::Make(c.from.y, c.from.m, c.from.d, c.from.h, c.from.mi)), c.next.y, c.next.m,
                        c.next.d, c.next.h, c.next.mi));
    s.PrevDay();
    EXPECT_TRUE(StampIs(s, c.from.y, c.from.m, c.from.d, c.from.h, c.from.mi));
  }
}

TEST(PackedMinuteStampTest, PrevDayAcrossMonthAndYear) {
  S s = S::Make(2016, 3, 1, 8, 0);
  s.PrevDay();
  EXPECT_TRUE(StampIs(s, 2016, 2, 29, 8, 0));
  s = S::Make(2015, 3, 1, 8, 0);
  s.PrevDay();
  EXPECT_TRUE(StampIs(s, 2015, 2, 28, 8, 0));
  s = S::Make(2016, 1, 1, 7, 7);
  s.PrevDay();
  EXPECT_TRUE(StampIs(s, 2015, 12, 31, 7, 7));
  s = S::Make(2015, 5, 1, 0, 0);
  s.PrevDay();
  EXPECT_TRUE(StampIs(s, 2015, 4, 30, 0, 0));
}

TEST(PackedMinuteStampTest, OutOfRangeFieldsLeaveStampUnchanged) {
  const S bad[] = {S::Make(2015, 0, 10, 0, 0), S::Make(2015, 13, 10, 0, 0), S::Make(2015, 5, 0, 0, 0),
                   S::Make(2015, 5, 10, 24, 0), S::Make(2015, 5, 10, 0, 60)};
  for (const S b : bad) {
    S s = b;
    s.NextDay();
    EXPECT_EQ(s.value, b.value);
    s.PrevDay();
    EXPECT_EQ(s.value, b.value);
    EXPECT_EQ(b.IsValid(), 0);
  }
  // 31 April passes the step guard (day 1-31) but is not a valid date.
  EXPECT_EQ(S::Make(2015, 4, 31, 0, 0).IsValid(), 0);
}

TEST(PackedMinuteStampTest, UnguardedNextDayAlwaysMovesForward) {
  // 31 April counts as past the month's end.
  EXPECT_TRUE(StampIs(NextDay(S::Make(2015, 4, 31, 0, 0)), 2015, 5, 1, 0, 0));
  // Month fields with no length roll over instead of reading past the table.
  EXPECT_TRUE(StampIs(NextDay(S::Make(2015, 0, 5, 0, 0)), 2015, 1, 1, 0, 0));
  EXPECT_TRUE(StampIs(NextDay(S::Make(2015, 13, 5, 0, 0)), 2016, 1, 1, 0, 0));
  // Hour and minute out of range are carried unchanged.
  EXPECT_TRUE(StampIs(NextDay(S::Make(2015, 5, 12, 25, 30)), 2015, 5, 13, 25, 30));
}

TEST(PackedMinuteStampTest, NextDayWalksAWholeYear) {
  for (uint32_t year : {2015u, 2016u, 2000u, 2100u}) {
    S s = S::Make(year, 1, 1, 12, 34);
    int days = 0;
    while (s.Year() == year) {
      ASSERT_EQ(s.IsValid(), 1);
      S back = s;
      s.NextDay();
      S again = s;
      again.PrevDay();
      ASSERT_EQ(again.value, back.value);
      ++days;
    }
    const bool leap = (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0);
    EXPECT_EQ(days, leap ? 366 : 365) << year;
    EXPECT_TRUE(StampIs(s, year + 1, 1, 1, 12, 34));
  }
}

// --- day of week and weeks, months, quarters -----------------------------------

TEST(PackedMinuteStampTest, DayOfWeek) {
  struct Case {
    uint32_t y, m, d;
    int32_t dow;
  } cases[] = {
      {2015, 5, 12, 2}, {2000, 1, 1, 6}, {2000, 2, 29, 2}, {2000, 3, 1, 3},  {2016, 1, 1, 5},
      {2016, 2, 29, 1}, {1900, 1, 1, 1}, {2100, 3, 1, 1},  {2015, 5, 17, 0}, {2015, 5, 16, 6},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DayOfWeek(S::Make(c.y, c.m, c.d, 23, 59)), c.dow) << c.y << "-" << c.m << "-" << c.d;
    DateTimeRecord r = Rec(static_cast<int32_t>(c.y), static_cast<int32_t>(c.m), static_cast<int32_t>(c.d));
    EXPECT_EQ(r.DayOfWeek(), c.dow) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(PackedMinuteStampTest, DayOfWeekMatchesConsecutiveDays) {
  S s = S::Make(1999, 12, 25, 0, 0);
  int32_t expect = DayOfWeek(s);
  for (int i = 0; i < 3000; ++i) {
    s.NextDay();
    expect = (expect + 1) % 7;
    ASSERT_EQ(DayOfWeek(s), expect) << s.Year() << "-" << s.Month() << "-" << s.Day();
  }
}

TEST(PackedMinuteStampTest, DayOfWeekTruncatesForYearZeroJanuary) {
  // January of year 0 is month 11 of year -1: C = 0 and Y = -1 with
  // truncating division, and the result is still folded into 0-6.
  const int32_t dow = DayOfWeek(S::Make(0, 1, 1, 0, 0));
  // w = 1 + (13 * 11 - 1) / 5 + (-1) + 0 + 0 - 0 = 28, 28 % 7 = 0
  EXPECT_EQ(dow, 0);
}

TEST(PackedMinuteStampTest, WeekEndDay) {
  // 2015-05-11 is a Monday; its week ends on Sunday 2015-05-17.
  EXPECT_TRUE(StampIs(WeekEndDay(S::Make(2015, 5, 11, 9, 30)), 2015, 5, 17, 9, 30));
  EXPECT_TRUE(StampIs(WeekEndDay(S::Make(2015, 5, 17, 15, 0)), 2015, 5, 17, 15, 0));
  EXPECT_TRUE(StampIs(WeekEndDay(S::Make(2015, 5, 16, 0, 0)), 2015, 5, 17, 0, 0));
  // Across a year end: Thursday 2015-12-31 -> Sunday 2016-01-03.
  EXPECT_TRUE(StampIs(WeekEndDay(S::Make(2015, 12, 31, 0, 0)), 2016, 1, 3, 0, 0));
}

TEST(PackedMinuteStampTest, IsSameWeekMonthQuarter) {
  EXPECT_FALSE(IsSameWeek(S::Make(2015, 5, 17, 0, 0), S::Make(2015, 5, 18, 0, 0)));  // Sunday, next Monday
  EXPECT_TRUE(IsSameWeek(S::Make(2015, 5, 11, 0, 0), S::Make(2015, 5, 17, 23, 59)));
  EXPECT_TRUE(IsSameWeek(S::Make(2015, 12, 31, 0, 0), S::Make(2016, 1, 3, 0, 0)));
  EXPECT_FALSE(IsSameWeek(S::Make(2015, 5, 11, 0, 0), S::Make(2016, 5, 11, 0, 0)));

  EXPECT_TRUE(IsSameMonth(S::Make(2015, 5, 1, 0, 0), S::Make(2015, 5, 31, 23, 59)));
  EXPECT_FALSE(IsSameMonth(S::Make(2015, 5, 1, 0, 0), S::Make(2016, 5, 1, 0, 0)));
  EXPECT_FALSE(IsSameMonth(S::Make(2015, 5, 31, 0, 0), S::Make(2015, 6, 1, 0, 0)));

  EXPECT_FALSE(IsSameQuarter(S::Make(2015, 3, 31, 0, 0), S::Make(2015, 4, 1, 0, 0)));
  EXPECT_TRUE(IsSameQuarter(S::Make(2015, 1, 1, 0, 0), S::Make(2015, 3, 31, 0, 0)));
  EXPECT_TRUE(IsSameQuarter(S::Make(2015, 10, 1, 0, 0), S::Make(2015, 12, 31, 0, 0)));
  EXPECT_FALSE(IsSameQuarter(S::Make(2015, 1, 1, 0, 0), S::Make(2016, 1, 1, 0, 0)));
}

TEST(PackedMinuteStampTest, CompareUIntAndStampDate) {
  EXPECT_EQ(CompareUInt(1, 2), -1);
  EXPECT_EQ(CompareUInt(2, 2), 0);
  EXPECT_EQ(CompareUInt(0xFFFFFFFFu, 0), 1);  // unsigned, not signed
  EXPECT_EQ(CompareUInt(0x80000000u, 0x7FFFFFFFu), 1);

  EXPECT_EQ(CompareStampDate(S::Make(2015, 5, 12, 10, 0), S::Make(2015, 5, 12, 23, 59)), 0);
  EXPECT_EQ(CompareStampDate(S::Make(2015, 5, 12, 23, 59), S::Make(2015, 5, 12, 0, 0)), 0);
  EXPECT_EQ(CompareStampDate(S::Make(2015, 5, 13, 0, 0), S::Make(2015, 5, 12, 23, 59)), 1);
  EXPECT_EQ(CompareStampDate(S::Make(2015, 5, 11, 23, 59), S::Make(2015, 5, 12, 0, 0)), -1);
  EXPECT_EQ(CompareStampDate(S::Make(2014, 12, 31, 0, 0), S::Make(2015, 1, 1, 0, 0)), -1);
}

// --- DateTimeRecord --------------------------------------------------------------

TEST(DateTimeRecordTest, SettersAndConversions) {
  DateTimeRecord r = Rec(1, 2, 3, 4, 5, 6);
  r.SetDate(2015, 5, 12);
  EXPECT_TRUE(RecIs(r, 2015, 5, 12, 0, 0, 0));
  r.Set(2015, 5, 12, 9, 30, 5);
  EXPECT_TRUE(RecIs(r, 2015, 5, 12, 9, 30, 5));
  DateTimeRecord c = Rec(0, 0, 0);
  c.CopyFrom(r);
  EXPECT_TRUE(c.Equal(r));
  c.ClearTime();
  EXPECT_TRUE(RecIs(c, 2015, 5, 12, 0, 0, 0));
  EXPECT_TRUE(c.SameDate(r));
  c.Clear();
  EXPECT_TRUE(RecIs(c, 0, 0, 0, 0, 0, 0));

  r.FromNumbers(20150512, 93005);
  EXPECT_TRUE(RecIs(r, 2015, 5, 12, 9, 30, 5));

  const S stamp = r.ToMinuteStamp();
  EXPECT_TRUE(StampIs(stamp, 2015, 5, 12, 9, 30));
  DateTimeRecord back = Rec(9, 9, 9, 9, 9, 9);
  back.FromMinuteStamp(stamp);
  EXPECT_TRUE(RecIs(back, 2015, 5, 12, 9, 30, 0));

  const PackedSecondStamp ss = r.ToSecondStamp();
  EXPECT_EQ(ss.value, PackedSecondStamp::Make(5, 12, 9, 30, 5).value);
  back.FromSecondStamp(ss);
  EXPECT_TRUE(RecIs(back, 0, 5, 12, 9, 30, 5));
}

TEST(DateTimeRecordTest, NightHourSurvivesTheSecondStamp) {
  const DateTimeRecord r = Rec(2015, 5, 15, 25, 30, 59);
  const PackedSecondStamp ss = r.ToSecondStamp();
  EXPECT_EQ(ss.Hour(), 25u);
  EXPECT_EQ(ss.value >> 27, 0u);
  DateTimeRecord back{};
  back.FromSecondStamp(ss);
  EXPECT_TRUE(RecIs(back, 0, 5, 15, 25, 30, 59));
  // In the minute stamp the hour has 5 bits: 25 still fits.
  EXPECT_EQ(r.ToMinuteStamp().Hour(), 25u);
}

TEST(DateTimeRecordTest, ToMinuteStampCutsFields) {
  const DateTimeRecord r = Rec(4096 + 2015, 16 + 5, 32 + 12, 32 + 9, 64 + 30, 99);
  EXPECT_TRUE(StampIs(r.ToMinuteStamp(), 2015, 5, 12, 9, 30));
}

TEST(DateTimeRecordTest, Ordering) {
  const DateTimeRecord base = Rec(2015, 5, 12, 9, 30, 5);
  const DateTimeRecord later[] = {Rec(2016, 1, 1, 0, 0, 0), Rec(2015, 6, 1, 0, 0, 0), Rec(2015, 5, 13, 0, 0, 0),
                                  Rec(2015, 5, 12, 10, 0, 0), Rec(2015, 5, 12, 9, 31, 0), Rec(2015, 5, 12, 9, 30, 6)};
  for (const DateTimeRecord &l : later) {
    EXPECT_TRUE(l.IsLater(base));
    EXPECT_FALSE(l.IsEarlier(base));
    EXPECT_TRUE(base.IsEarlier(l));
    EXPECT_TRUE(l.IsLaterOrEqual(base));
    EXPECT_TRUE(base.IsEarlierOrEqual(l));
    EXPECT_FALSE(l.IsEarlierOrEqual(base));
    EXPECT_TRUE(l.NotEqual(base));
    EXPECT_FALSE(l.Equal(base));
  }
  const DateTimeRecord same = base;
  EXPECT_FALSE(same.IsLater(base));
  EXPECT_FALSE(same.IsEarlier(base));
  EXPECT_TRUE(same.IsLaterOrEqual(base));
  EXPECT_TRUE(same.IsEarlierOrEqual(base));
  EXPECT_TRUE(same.Equal(base));
  EXPECT_FALSE(same.NotEqual(base));
  // Signed comparison: a negative field is earlier.
  EXPECT_TRUE(Rec(2015, 5, 12, -1, 0, 0).IsEarlier(Rec(2015, 5, 12, 0, 0, 0)));
  // Night hour 25 of a date is later than 23 of the same date.
  EXPECT_TRUE(Rec(2015, 5, 12, 25, 0, 0).IsLater(Rec(2015, 5, 12, 23, 59, 59)));
}

TEST(DateTimeRecordTest, ValidityLeapYearWeekend) {
  EXPECT_EQ(Rec(2016, 2, 29, 23, 59, 99).IsValid(), 1);  // the second plays no part
  EXPECT_EQ(Rec(2015, 2, 29).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 4, 31).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 0, 1).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 13, 1).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 5, 0).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 5, 1, 24, 0).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 5, 1, 0, 60).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 5, 1, -1, 0).IsValid(), 0);
  EXPECT_EQ(Rec(2015, 5, 1, 0, -1).IsValid(), 0);

  EXPECT_TRUE(Rec(2000, 1, 1).IsLeapYear());
  EXPECT_TRUE(Rec(2016, 1, 1).IsLeapYear());
  EXPECT_FALSE(Rec(1900, 1, 1).IsLeapYear());
  EXPECT_FALSE(Rec(2015, 1, 1).IsLeapYear());

  EXPECT_TRUE(Rec(2015, 5, 16).IsWeekend());   // Saturday
  EXPECT_TRUE(Rec(2015, 5, 17).IsWeekend());   // Sunday
  EXPECT_FALSE(Rec(2015, 5, 15).IsWeekend());  // Friday
  EXPECT_FALSE(Rec(2015, 5, 18).IsWeekend());  // Monday
}

TEST(DateTimeRecordTest, DaySteps) {
  struct Case {
    DateTimeRecord from, next;
  } cases[] = {
      {Rec(2016, 2, 28, 25, 1, 2), Rec(2016, 2, 29, 25, 1, 2)},
      {Rec(2015, 2, 28, 1, 1, 1), Rec(2015, 3, 1, 1, 1, 1)},
      {Rec(2015, 12, 31, 8, 0, 0), Rec(2016, 1, 1, 8, 0, 0)},
      {Rec(2015, 4, 30, 0, 0, 0), Rec(2015, 5, 1, 0, 0, 0)},
  };
  for (const Case &c : cases) {
    DateTimeRecord r = c.from;
    r.NextDay();
    EXPECT_TRUE(r.Equal(c.next));
    r.PrevDay();
    EXPECT_TRUE(r.Equal(c.from));
  }
  // Guard: month 1-12 and day 1-31 only; nothing else is checked.
  for (const DateTimeRecord &bad : {Rec(2015, 0, 5), Rec(2015, 13, 5), Rec(2015, 5, 0), Rec(2015, 5, 32)}) {
    DateTimeRecord r = bad;
    r.NextDay();
    EXPECT_TRUE(r.Equal(bad));
    r.PrevDay();
    EXPECT_TRUE(r.Equal(bad));
    r.PrevMonthClampDay();
    EXPECT_TRUE(r.Equal(bad));
    r.PrevHour();
    EXPECT_TRUE(r.Equal(bad));
    r.NextHour();
    EXPECT_TRUE(r.Equal(bad));
    r.PrevMinute();
    EXPECT_TRUE(r.Equal(bad));
  }
  DateTimeRecord april31 = Rec(2015, 4, 31);
  april31.NextDay();
  EXPECT_TRUE(RecIs(april31, 2015, 5, 1, 0, 0, 0));
}

TEST(DateTimeRecordTest, PrevMonthClampDay) {
  struct Case {
    DateTimeRecord from, to;
  } cases[] = {
      {Rec(2015, 3, 31, 9, 0, 0), Rec(2015, 2, 28, 9, 0, 0)}, {Rec(2016, 3, 31), Rec(2016, 2, 29)},
      {Rec(2015, 1, 15), Rec(2014, 12, 15)},                  {Rec(2015, 5, 31), Rec(2015, 4, 30)},
      {Rec(2015, 9, 1), Rec(2015, 8, 1)},
  };
  for (const Case &c : cases) {
    DateTimeRecord r = c.from;
    r.PrevMonthClampDay();
    EXPECT_TRUE(RecIs(r, c.to.year, c.to.month, c.to.day, c.to.hour, c.to.minute, c.to.second));
  }
}

TEST(DateTimeRecordTest, HourAndMinuteSteps) {
  DateTimeRecord r = Rec(2015, 5, 12, 47, 10, 3);
  r.NextHour();
  EXPECT_TRUE(RecIs(r, 2015, 5, 13, 24, 10, 3));
  r = Rec(2015, 5, 12, 23, 10, 3);
  r.NextHour();
  EXPECT_TRUE(RecIs(r, 2015, 5, 12, 24, 10, 3));
  r = Rec(2015, 12, 31, 47, 0, 0);
  r.NextHour();
  EXPECT_TRUE(RecIs(r, 2016, 1, 1, 24, 0, 0));

  r = Rec(2015, 3, 1, 0, 0, 7);
  r.PrevHour();
  EXPECT_TRUE(RecIs(r, 2015, 2, 28, 23, 0, 7));
  r = Rec(2015, 3, 1, 24, 0, 7);
  r.PrevHour();
  EXPECT_TRUE(RecIs(r, 2015, 3, 1, 23, 0, 7));

  r = Rec(2015, 1, 1, 0, 0, 30);
  r.PrevMinute();
  EXPECT_TRUE(RecIs(r, 2014, 12, 31, 23, 59, 30));
  r = Rec(2015, 1, 1, 24, 0, 30);
  r.PrevMinute();
  EXPECT_TRUE(RecIs(r, 2015, 1, 1, 23, 59, 30));
  r = Rec(2015, 1, 1, 9, 31, 0);
  r.PrevMinute();
  EXPECT_TRUE(RecIs(r, 2015, 1, 1, 9, 30, 0));
  // PrevMinute also wants an hour of 0-47.
  for (int32_t h : {-1, 48}) {
    r = Rec(2015, 1, 1, h, 0, 0);
    r.PrevMinute();
    EXPECT_TRUE(RecIs(r, 2015, 1, 1, h, 0, 0)) << h;
  }
}

TEST(DateTimeRecordTest, FoldNightHours) {
  // 2015-05-15 is a Friday.
  const DateTimeRecord fri = Rec(2015, 5, 15, 25, 30, 12);
  EXPECT_TRUE(RecIs(fri.FoldNightHours(1590), 2015, 5, 16, 1, 30, 12));
  EXPECT_TRUE(RecIs(fri.FoldNightHours(1500), 2015, 5, 18, 1, 30, 12));
  EXPECT_TRUE(RecIs(fri.FoldNightHours(0), 2015, 5, 16, 1, 30, 12));
  EXPECT_TRUE(RecIs(fri.FoldNightHours(-1), 2015, 5, 16, 1, 30, 12));
  // The threshold itself is not above it.
  EXPECT_TRUE(RecIs(fri.FoldNightHours(1530), 2015, 5, 16, 1, 30, 12));
  EXPECT_TRUE(RecIs(fri.FoldNightHours(1529), 2015, 5, 18, 1, 30, 12));
  // Other weekdays ignore the threshold.
  EXPECT_TRUE(RecIs(Rec(2015, 5, 14, 25, 30).FoldNightHours(1500), 2015, 5, 15, 1, 30, 0));
  // Plain hours are returned unchanged; the source is never modified.
  const DateTimeRecord plain = Rec(2015, 5, 15, 23, 59, 1);
  EXPECT_TRUE(plain.FoldNightHours(1500).Equal(plain));
  EXPECT_TRUE(RecIs(fri, 2015, 5, 15, 25, 30, 12));
  // Month and year ends.
  EXPECT_TRUE(RecIs(Rec(2015, 12, 31, 24, 0).FoldNightHours(0), 2016, 1, 1, 0, 0, 0));
  EXPECT_TRUE(RecIs(Rec(2016, 2, 28, 26, 0).FoldNightHours(0), 2016, 2, 29, 2, 0, 0));
  // Friday 2015-07-31 past the threshold lands on Monday 2015-08-03.
  EXPECT_TRUE(RecIs(Rec(2015, 7, 31, 26, 0).FoldNightHours(1500), 2015, 8, 3, 2, 0, 0));
}

TEST(DateTimeRecordTest, UnfoldNightHours) {
  // 2015-05-12 is a Tuesday.
  EXPECT_TRUE(RecIs(Rec(2015, 5, 12, 1, 0, 9).UnfoldNightHours(0, 1, 1590), 2015, 5, 11, 25, 0, 9));
  EXPECT_TRUE(RecIs(Rec(2015, 5, 12, 3, 0, 9).UnfoldNightHours(0, 1, 1590), 2015, 5, 12, 3, 0, 9));
  EXPECT_TRUE(RecIs(Rec(2015, 5, 12, 1, 0, 9).UnfoldNightHours(0, 0, 1590), 2015, 5, 12, 1, 0, 9));
  // At the close itself nothing changes; one minute before it unfolds.
  EXPECT_TRUE(RecIs(Rec(2015, 5, 12, 2, 30).UnfoldNightHours(0, 1, 1590), 2015, 5, 12, 2, 30, 0));
  EXPECT_TRUE(RecIs(Rec(2015, 5, 12, 2, 29).UnfoldNightHours(0, 1, 1590), 2015, 5, 11, 26, 29, 0));
  // Night hours are already unfolded.
  EXPECT_TRUE(RecIs(Rec(2015, 5, 12, 25, 0).UnfoldNightHours(0, 1, 1590), 2015, 5, 12, 25, 0, 0));
  // Monday 2015-05-18 01:00 past a Friday threshold of 1450 goes back to Friday.
  EXPECT_TRUE(RecIs(Rec(2015, 5, 18, 1, 0).UnfoldNightHours(1450, 1, 1590), 2015, 5, 15, 25, 0, 0));
  EXPECT_TRUE(RecIs(Rec(2015, 5, 18, 1, 0).UnfoldNightHours(1500, 1, 1590), 2015, 5, 17, 25, 0, 0));
  EXPECT_TRUE(RecIs(Rec(2015, 5, 18, 1, 0).UnfoldNightHours(0, 1, 1590), 2015, 5, 17, 25, 0, 0));
  // Across a year start.
  EXPECT_TRUE(RecIs(Rec(2016, 1, 1, 0, 30).UnfoldNightHours(0, 1, 1590), 2015, 12, 31, 24, 30, 0));
}

TEST(DateTimeRecordTest, FoldUndoesUnfold) {
  const int32_t threshold = 1450;
  DateTimeRecord r = Rec(2015, 5, 11, 0, 0);  // Monday
  for (int step = 0; step < 7 * 24 * 2; ++step) {
    const DateTimeRecord unfolded = r.UnfoldNightHours(threshold, 1, 1590);
    // Saturday's early hours have no night form that folds back to them: a
    // Friday night past the threshold belongs to Monday.
    if (unfolded.NotEqual(r) && r.DayOfWeek() != 6) {
      EXPECT_TRUE(unfolded.FoldNightHours(threshold).Equal(r))
          << r.day << " " << r.hour << ":" << r.minute << " -> " << unfolded.day << " " << unfolded.hour;
    }
    // 30 minutes on.
    r.minute += 30;
    if (r.minute == 60) {
      r.minute = 0;
      r.hour += 1;
      if (r.hour == 24) {
        r.hour = 0;
        r.NextDay();
      }
    }
  }
}

TEST(DateTimeRecordTest, ExtremeFieldsDoNotOverflow) {
  DateTimeRecord r = Rec(INT32_MAX, 12, 31, INT32_MAX, INT32_MAX, INT32_MAX);
  (void)r.DayOfWeek();
  (void)r.FoldNightHours(1500);
  (void)r.UnfoldNightHours(1500, 1, 1590);
  r.NextHour();
  r.NextDay();
  r = Rec(INT32_MIN, 1, 1, INT32_MIN, INT32_MIN, INT32_MIN);
  (void)r.DayOfWeek();
  (void)r.FoldNightHours(1500);
  (void)r.UnfoldNightHours(1500, 1, 1590);
  r.PrevDay();
  r.PrevHour();
  r.PrevMonthClampDay();
  r = Rec(2015, INT32_MIN, INT32_MAX, 0, 0, 0);
  EXPECT_EQ(r.IsValid(), 0);
  (void)r.DayOfWeek();
}
