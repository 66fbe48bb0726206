// Time references and the conversions between market time, UTC and display
// time, loaded through the market-store loader in a throw-away program tree.
#include <gtest/gtest.h>

#include "core/config/Configure.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/market/calendar/CalendarTree.h"

namespace calendartest {
namespace {

using S = PackedMinuteStamp;
using calendartest::Text;

// Reference indexes of the test TimeZone.ini.
enum : int32_t { kExchange = 0, kUtc = 1, kTokyo = 2, kNewYork = 3, kSydney = 4 };

std::string Text(S s) {
  return std::to_string(s.Year()) + "-" + std::to_string(s.Month()) + "-" + std::to_string(s.Day()) + " " +
         std::to_string(s.Hour()) + ":" + std::to_string(s.Minute());
}

class ReferTest : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    WriteCalendarFiles();
    ASSERT_TRUE(Load());
    ASSERT_EQ(GetMarketCount(), 7);
  }
  void TearDown() override {
    Refer().SelectRefer(0);
    CalendarTest::TearDown();
  }
  int32_t StoredIndex() const { return ConfigureMgr::Instance()->GetInt(4, "Parameter", "TimeZone", -1); }
};

TEST_F(ReferTest, ReferencesFromTheFile) {
  // Refer2 has no name and Refer6 is beyond TotalNum.
  const char *names[] = {"交易所", "UTC", "Tokyo", "NewYork", "Sydney"};
  const int32_t zones[] = {-24, 0, 9, -5, 10};
  ASSERT_EQ(Refer().GetReferCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(Refer().GetReferName(i), names[i]);
    EXPECT_EQ(Refer().References()[static_cast<size_t>(i)].zone, zones[i]);
  }
  EXPECT_EQ(Refer().References()[kNewYork].daylight.begin, 20150308);
  EXPECT_EQ(Refer().References()[kNewYork].daylight.end, 20151101);
  EXPECT_EQ(Refer().References()[kNewYork].daylight.bias, 60);
  EXPECT_EQ(Refer().References()[kTokyo].daylight.bias, 0);
  EXPECT_STREQ(Refer().GetReferName(5), "交易所");
  EXPECT_STREQ(Refer().GetReferName(-1), "交易所");

  // A count far beyond the sections present reads just the sections present.
  WriteCfg("TimeZone.ini",
           "[Parameter]\r\nTotalNum=2147483647\r\n[Refer01]\r\nName=Zero\r\n[Refer7]\r\nName=Seven\r\nTimeZone=7\r\n"
           "[REFER3]\r\nName=Three\r\n[Referx]\r\nName=X\r\n");
  Refer().Load();
  ASSERT_EQ(Refer().GetReferCount(), 3);
  EXPECT_STREQ(Refer().GetReferName(1), "Three");
  EXPECT_STREQ(Refer().GetReferName(2), "Seven");
  EXPECT_EQ(Refer().References()[2].zone, 7);

  // No file: only the exchange reference.
  std::filesystem::remove(tree.Path("Zenk/cfg/TimeZone.ini"));
  Refer().Load();
  EXPECT_EQ(Refer().GetReferCount(), 1);
  EXPECT_EQ(Refer().References()[0].zone, -24);
}

TEST_F(ReferTest, SelectionIsSavedAndCheckedAgainstTheList) {
  EXPECT_EQ(Refer().GetCurrentRefer(), 0);
  Refer().SelectRefer(kTokyo);
  EXPECT_EQ(Refer().GetCurrentRefer(), kTokyo);
  EXPECT_EQ(StoredIndex(), kTokyo);
  ASSERT_TRUE(LoadExisting());  // the selection survives a reload
  EXPECT_EQ(Refer().GetCurrentRefer(), kTokyo);

  Refer().SelectRefer(9);
  EXPECT_EQ(Refer().GetCurrentRefer(), 0);
  EXPECT_EQ(StoredIndex(), 0);
  Refer().SelectRefer(-3);
  EXPECT_EQ(Refer().GetCurrentRefer(), 0);

  // A stored index beyond the list selects the exchange reference.
  ConfigureMgr::Instance()->SetInt(4, "Parameter", "TimeZone", 7);
  ASSERT_TRUE(LoadExisting());
  EXPECT_EQ(Refer().GetCurrentRefer(), 0);
  EXPECT_TRUE(Refer().MarketToDisplayStamp(kSH, S::Make(2015, 5, 12, 3, 10)) == S::Make(2015, 5, 12, 3, 10));
}

TEST_F(ReferTest, MarketZoneNamesAndRules) {
  char buffer[64];
  EXPECT_EQ(Refer().GetMarketZoneName(kSH, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "北京时间");
  EXPECT_EQ(Refer().GetMarketZoneName(kNight, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "交易所");
  EXPECT_EQ(Refer().GetMarketZoneName(kSH, buffer, 5), 4);  // cut at a whole character
  EXPECT_STREQ(buffer, "北京");
  EXPECT_EQ(Refer().GetMarketZoneName(kOutside, buffer, sizeof buffer), 0);
  EXPECT_EQ(Refer().GetMarketZoneName(kSH, nullptr, 0), 0);

  const CDaylightInfo *us = Refer().GetMarketDaylight(kUS);  // section "us"
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us->begin, 20150308);
  EXPECT_EQ(us->end, 20151101);
  ASSERT_NE(Refer().GetMarketDaylight(kHalf), nullptr);
  EXPECT_EQ(Refer().GetMarketDaylight(kHalf)->bias, 30);
  EXPECT_EQ(Refer().GetMarketDaylight(kSH), nullptr);
  EXPECT_EQ(Refer().GetMarketDaylight(kOutside), nullptr);
}

TEST_F(ReferTest, StampConversions) {
  enum Op { kToDisplay, kToUtc, kFromUtc, kUtcToDisplay };
  struct Case {
    int32_t refer;
    Op op;
    uint32_t market;
    S in, out;
  } cases[] = {
      // The exchange reference shows market time, daylight rules included.
      {kExchange, kToDisplay, kSH, S::Make(2015, 5, 12, 3, 10), S::Make(2015, 5, 12, 3, 10)},
      {kExchange, kToDisplay, kUS, S::Make(2015, 6, 1, 0, 5), S::Make(2015, 6, 1, 0, 5)},
      {kExchange, kUtcToDisplay, 0, S::Make(2015, 6, 1, 0, 5), S::Make(2015, 6, 1, 0, 5)},
      // Zone 8 shown in zone 0 and in zone 9.
      {kUtc, kToDisplay, kSH, S::Make(2015, 5, 12, 3, 10), S::Make(2015, 5, 11, 19, 10)},
      {kTokyo, kToDisplay, kSH, S::Make(2015, 12, 31, 23, 30), S::Make(2016, 1, 1, 0, 30)},
      {kTokyo, kToDisplay, kUS, S::Make(2015, 2, 28, 20, 0), S::Make(2015, 3, 1, 10, 0)},
      // Daylight: one hour removed inside the window, then the zone.
      {kUtc, kToUtc, kUS, S::Make(2015, 3, 8, 10, 0), S::Make(2015, 3, 8, 14, 0)},
      {kUtc, kToUtc, kUS, S::Make(2015, 11, 1, 10, 0), S::Make(2015, 11, 1, 15, 0)},
      {kUtc, kToUtc, kUS, S::Make(2015, 3, 7, 10, 0), S::Make(2015, 3, 7, 15, 0)},
      {kUtc, kToUtc, kUS, S::Make(2015, 6, 1, 0, 30), S::Make(2015, 6, 1, 4, 30)},  // 00:30 -> 23:30 -> 04:30
      {kUtc, kToUtc, kHalf, S::Make(2015, 6, 1, 10, 0), S::Make(2015, 6, 1, 15, 0)},  // bias 30: nothing
      {kUtc, kToUtc, kSH, S::Make(2015, 1, 1, 3, 0), S::Make(2014, 12, 31, 19, 0)},
      // From UTC: the hour added first.
      {kUtc, kFromUtc, kUS, S::Make(2015, 6, 1, 14, 0), S::Make(2015, 6, 1, 10, 0)},
      {kUtc, kFromUtc, kUS, S::Make(2015, 6, 1, 3, 0), S::Make(2015, 5, 31, 23, 0)},
      {kUtc, kFromUtc, kUS, S::Make(2015, 6, 1, 23, 30), S::Make(2015, 6, 1, 19, 30)},
      {kUtc, kFromUtc, kSH, S::Make(2015, 12, 31, 20, 0), S::Make(2016, 1, 1, 4, 0)},
      {kUtc, kFromUtc, kSH, S::Make(2016, 2, 28, 20, 0), S::Make(2016, 2, 29, 4, 0)},
      // Zone -24 and markets outside the table: unchanged.
      {kUtc, kToUtc, kRaw, S::Make(2015, 6, 1, 10, 0), S::Make(2015, 6, 1, 10, 0)},
      {kUtc, kFromUtc, kRaw, S::Make(2015, 6, 1, 10, 0), S::Make(2015, 6, 1, 10, 0)},
      {kTokyo, kToDisplay, kRaw, S::Make(2015, 6, 1, 10, 0), S::Make(2015, 6, 1, 10, 0)},
      {kUtc, kToUtc, kOutside, S::Make(2015, 6, 1, 10, 0), S::Make(2015, 6, 1, 10, 0)},
      {kUtc, kToDisplay, kOutside, S::Make(2015, 6, 1, 10, 0), S::Make(2015, 6, 1, 10, 0)},
      // UTC to display with the reference's own rule.
      {kNewYork, kUtcToDisplay, 0, S::Make(2015, 6, 1, 14, 0), S::Make(2015, 6, 1, 10, 0)},
      {kNewYork, kUtcToDisplay, 0, S::Make(2015, 12, 1, 14, 0), S::Make(2015, 12, 1, 9, 0)},
      {kUtc, kUtcToDisplay, 0, S::Make(2015, 12, 1, 14, 0), S::Make(2015, 12, 1, 14, 0)},
      {kTokyo, kUtcToDisplay, 0, S::Make(2015, 12, 1, 20, 0), S::Make(2015, 12, 2, 5, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.refer) + " " + std::to_string(c.op) + " " + std::to_string(c.market) + " " +
                 Text(c.in));
    Refer().SelectRefer(c.refer);
    S got;
    switch (c.op) {
      case kToDisplay:
        got = Refer().MarketToDisplayStamp(c.market, c.in);
        break;
      case kToUtc:
        got = Refer().MarketToUtcStamp(c.market, c.in);
        break;
      case kFromUtc:
        got = Refer().UtcToMarketStamp(c.market, c.in);
        break;
      case kUtcToDisplay:
        got = Refer().UtcToDisplayStamp(c.in);
        break;
    }
    EXPECT_EQ(Text(got), Text(c.out));
  }
}

TEST_F(ReferTest, TimeConversionsFoldNightHoursFirst) {
  enum Op { kToDisplay, kFromDisplay, kFromUtc };
  struct Case {
    int32_t refer;
    Op op;
    uint32_t market;
    DateTimeRecord in, out;
  } cases[] = {
      // Friday 25:30 of a night market with threshold 26:30 is Saturday 01:30;
      // the exchange reference still folds.
      {kExchange, kToDisplay, kNight, At(2015, 10, 9, 25, 30, 7), At(2015, 10, 10, 1, 30, 7)},
      // After the threshold the Friday night time is Monday's.
      {kExchange, kToDisplay, kNight, At(2015, 10, 9, 26, 40), At(2015, 10, 12, 2, 40)},
      {kUtc, kToDisplay, kNight, At(2015, 10, 9, 26, 40), At(2015, 10, 11, 18, 40)},
      {kUtc, kToDisplay, kNight, At(2015, 10, 8, 24, 30), At(2015, 10, 8, 16, 30)},
      // Outside the table only the fold (without a threshold).
      {kUtc, kToDisplay, kOutside, At(2015, 10, 9, 26, 40), At(2015, 10, 10, 2, 40)},
      {kUtc, kFromDisplay, kOutside, At(2015, 10, 9, 26, 40), At(2015, 10, 9, 26, 40)},
      {kUtc, kFromUtc, kOutside, At(2015, 10, 9, 26, 40), At(2015, 10, 9, 26, 40)},
      // Daylight rules on records.
      {kUtc, kToDisplay, kUS, At(2015, 6, 1, 10, 0, 30), At(2015, 6, 1, 14, 0, 30)},
      {kUtc, kToDisplay, kUS, At(2015, 6, 1, 0, 15), At(2015, 6, 1, 4, 15)},
      {kUtc, kFromDisplay, kUS, At(2015, 6, 1, 14, 0), At(2015, 6, 1, 10, 0)},
      {kUtc, kFromDisplay, kUS, At(2015, 6, 1, 23, 0), At(2015, 6, 1, 19, 0)},
      {kUtc, kFromDisplay, kUS, At(2015, 12, 1, 2, 0), At(2015, 11, 30, 21, 0)},
      {kTokyo, kFromDisplay, kSH, At(2016, 1, 1, 0, 30), At(2015, 12, 31, 23, 30)},
      {kExchange, kFromDisplay, kUS, At(2015, 6, 1, 14, 0), At(2015, 6, 1, 14, 0)},
      {kUtc, kFromUtc, kNight, At(2015, 10, 9, 14, 0), At(2015, 10, 9, 22, 0)},
      {kUtc, kFromUtc, kRaw, At(2015, 10, 9, 14, 0), At(2015, 10, 9, 14, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.refer) + " " + std::to_string(c.op) + " " + std::to_string(c.market) + " " +
                 Text(c.in));
    Refer().SelectRefer(c.refer);
    DateTimeRecord got{};
    switch (c.op) {
      case kToDisplay:
        got = Refer().MarketToDisplayTime(c.market, c.in);
        break;
      case kFromDisplay:
        got = Refer().DisplayToMarketTime(c.market, c.in);
        break;
      case kFromUtc:
        got = Refer().UtcToMarketTime(c.market, c.in);
        break;
    }
    EXPECT_TRUE(SameTime(got, c.out));
  }
}

TEST_F(ReferTest, HoursOfDayOnTheMarketsTradingDay) {
  // The US store's clock is 2015-10-09 10:00, inside its daylight window.
  TMarketData *us = GetMarketData(kUS);
  ASSERT_NE(us, nullptr);
  ASSERT_TRUE(SameTime(us->marketTime, At(2015, 10, 9, 10, 0)));
  struct Case {
    int32_t refer;
    uint32_t market;
    int32_t in, out;
  } cases[] = {
      {kExchange, kSH, 23, 23}, {kSydney, kSH, 23, 1},  {kTokyo, kSH, 23, 0},   {kUtc, kSH, 3, 19},
      {kUtc, kUS, 10, 14},      {kUtc, kUS, 23, 3},     {kTokyo, kRaw, 5, 5},   {kUtc, kOutside, 30, 30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.refer) + " " + std::to_string(c.market) + " " + std::to_string(c.in));
    Refer().SelectRefer(c.refer);
    EXPECT_EQ(Refer().MarketToDisplayHour(c.market, c.in), c.out);
  }
  // Outside the window (by the store's trading day) no hour is removed.
  us->SetMarketTime(At(2015, 12, 1, 10, 0));
  Refer().SelectRefer(kUtc);
  EXPECT_EQ(Refer().MarketToDisplayHour(kUS, 10), 15);
}

TEST_F(ReferTest, QuoteTimesOfDay) {
  using Q = PackedSecondStamp;
  struct Case {
    int32_t refer;
    uint32_t market;
    uint32_t hourIn, hourOut;
  } cases[] = {
      {kExchange, kSH, 25, 1},  // night hours reduced, also without a shift
      {kExchange, kSH, 9, 9},   {kUtc, kSH, 25, 17},     {kUtc, kSH, 9, 1},
      {kSydney, kSH, 47, 1},    {kUtc, kUS, 10, 14},     {kUtc, kOutside, 50, 2},
      {kTokyo, kRaw, 30, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.refer) + " " + std::to_string(c.market) + " " + std::to_string(c.hourIn));
    Refer().SelectRefer(c.refer);
    const Q got = Refer().MarketToDisplayStampOfDay(c.market, Q::Make(10, 9, c.hourIn, 41, 59));
    EXPECT_EQ(got, Q::Make(10, 9, c.hourOut, 41, 59));  // only the hour changes
  }
}

TEST(ZoneShifts, StaticRules) {
  const CDaylightInfo summer{20150308, 20151101, 60};
  struct Case {
    S in;
    int32_t from, to;
    bool add;
    const CDaylightInfo *rule;
    S out;
  } cases[] = {
      {S::Make(2015, 6, 1, 10, 0), -24, 8, true, &summer, S::Make(2015, 6, 1, 10, 0)},
      {S::Make(2015, 6, 1, 10, 0), 8, -24, false, &summer, S::Make(2015, 6, 1, 10, 0)},
      {S::Make(2015, 6, 1, 10, 0), 8, 99, false, nullptr, S::Make(2015, 6, 1, 10, 0)},  // no such zone
      {S::Make(2015, 6, 1, 23, 0), -12, 14, false, nullptr, S::Make(2015, 6, 3, 1, 0)},  // 26 hours
      {S::Make(2015, 6, 1, 0, 0), 14, -12, false, nullptr, S::Make(2015, 5, 30, 22, 0)},
      {S::Make(2015, 6, 1, 23, 59), 0, 0, true, &summer, S::Make(2015, 6, 2, 0, 59)},
      {S::Make(2015, 6, 1, 0, 59), 0, 0, false, &summer, S::Make(2015, 5, 31, 23, 59)},
      {S::Make(2015, 6, 31, 10, 0), 0, 0, true, &summer, S::Make(2015, 6, 31, 10, 0)},  // not valid: no step
      {S::Make(2015, 6, 1, 24, 0), 0, 0, true, &summer, S::Make(2015, 6, 2, 0, 0)},     // hour 24: date steps
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Text(c.in) + " " + std::to_string(c.from) + "->" + std::to_string(c.to));
    EXPECT_EQ(Text(CReferMgr::ShiftStamp(c.in, c.from, c.to, c.add, c.rule)), Text(c.out));
  }

  EXPECT_EQ(CDaylightInfo::ApplyToHour(&summer, 23, At(2015, 6, 1), true), 0);
  EXPECT_EQ(CDaylightInfo::ApplyToHour(&summer, 0, At(2015, 6, 1), false), 23);
  EXPECT_EQ(CDaylightInfo::ApplyToHour(&summer, 0, At(2015, 11, 1), false), 0);
  EXPECT_EQ(CDaylightInfo::ApplyToHour(nullptr, 5, At(2015, 6, 1), true), 5);
  EXPECT_EQ(CReferMgr::ShiftHour(23, 8, 10, false, nullptr, At(2015, 6, 1)), 1);
  EXPECT_EQ(CReferMgr::ShiftHour(1, 8, -5, true, &summer, At(2015, 6, 1)), 13);

  // A record with an hour that cannot be one is left alone.
  EXPECT_TRUE(SameTime(CReferMgr::ShiftTime(At(2015, 6, 1, 99, 0), 0, 8, true, nullptr), At(2015, 6, 1, 99, 0)));
  EXPECT_TRUE(SameTime(CReferMgr::ShiftTime(At(2015, 6, 1, 47, 0), 0, 8, true, &summer), At(2015, 6, 3, 8, 0)));
}

TEST(ReferDefaults, ExchangeReferenceOnly) {
  CReferMgr mgr;
  ASSERT_EQ(mgr.GetReferCount(), 1);
  EXPECT_STREQ(mgr.GetReferName(0), "交易所");
  EXPECT_EQ(mgr.References()[0].zone, -24);
  EXPECT_EQ(mgr.GetCurrentRefer(), 0);
  EXPECT_EQ(mgr.UtcToDisplayStamp(S::Make(2015, 6, 1, 10, 0)), S::Make(2015, 6, 1, 10, 0));
}

}  // namespace
}  // namespace calendartest
