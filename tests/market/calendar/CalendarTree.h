// A program tree with markets built for the calendar tests, the calendar
// files written into its ..\cfg\, and a load through the market-store loader
// (which reloads the time references and the trading-day calendars).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "market/calendar/ReferMgr.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketHooks.h"
#include "tests/market/store/StoreTree.h"

namespace calendartest {

// Market indexes of CalendarTest::CalendarMarkets().
enum : uint32_t {
  kSH = 0,      // code 1000, zone 8, day market 09:30-15:00
  kNight = 1,   // code 2300, zone 8, night market 21:00-39:00, Friday value 02:30
  kListed = 2,  // code 30, zone 8, night market with a Friday value
  kNoFri = 3,   // code 2400, zone 8, night market without a Friday value
  kUS = 4,      // code 5000, zone -5, daylight rule of 2015 (section "us")
  kHalf = 5,    // code 5100, zone -5, daylight rule with bias 30
  kRaw = 6,     // code 5200, zone -24
  kOutside = 100,
};

inline DateTimeRecord At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  DateTimeRecord t{};
  t.Set(y, mo, d, h, mi, s);
  return t;
}

inline std::string Text(const DateTimeRecord &t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
         std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

inline ::testing::AssertionResult SameTime(const DateTimeRecord &actual, const DateTimeRecord &expected) {
  if (actual.Equal(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << Text(actual) << ", expected " << Text(expected);
}

class CalendarTest : public storetest::StoreTest {
 protected:
  // The clock the stores start from: Friday 9 October 2015 14:00 UTC, which
  // is 22:00 in the zone-8 markets (inside the night session).
  static constexpr PackedMinuteStamp kNow = PackedMinuteStamp::Make(2015, 10, 9, 14, 0);

  void SetUp() override {
    StoreTest::SetUp();
    GetMarketCalendarHooks() = CalendarHooks();
    GetMarketCalendarHooks().currentStamp = [] { return kNow; };
    markets = CalendarMarkets();
    // The standard name tables do not fit these markets (SH has one kind
    // here): the calendar tests load markets without instruments.
    std::filesystem::remove_all(tree.Path("Zenk/data"));
    tree.Write("Zenk/data/ver.id", storetest::Int32Bytes(2));
  }

  static std::vector<MarketInfoRecord> CalendarMarkets() {
    using storetest::MakeMarket;
    const std::vector<storetest::KindDef> day = {{10, "Idx", storetest::kStockHours}};
    const std::vector<storetest::KindDef> night = {{100, "Fut", {{2100, 2630}, {3300, 3900}}}};
    std::vector<MarketInfoRecord> m = {
        MakeMarket(1000, 0, "SH", 4, 930, 1500, day),      MakeMarket(2300, 0, "NIGHT", 4, 2100, 3900, night),
        MakeMarket(30, 0, "LISTED", 4, 2100, 3900, night), MakeMarket(2400, 0, "NOFRI", 4, 2100, 3900, night),
        MakeMarket(5000, 0, "US", 4, 930, 1600, day),      MakeMarket(5100, 0, "HALF", 4, 930, 1600, day),
        MakeMarket(5200, 0, "RAW", 4, 930, 1600, day),
    };
    m[kUS].timeZone = -5;
    m[kHalf].timeZone = -5;
    m[kRaw].timeZone = -24;
    return m;
  }

  void WriteCfg(const std::string &name, const std::string &text) const { tree.Write("Zenk/cfg/" + name, text); }

  // The calendar files most tests share.
  void WriteCalendarFiles() const {
    WriteCfg("holiday.ini",
             "[NIGHT-2015]\r\n10=1,2,5,6,7\r\n09=28\r\n"
             "[sh-2015]\r\n10= 5, 6\r\n"
             "[NIGHT-2016]\r\n01=1\r\n");
    WriteCfg("exwkday.ini", "[NIGHT-2015]\r\n10=10\r\n");
    WriteCfg("FridayEx.ini",
             "[NIGHT]\r\nFlag=1\r\nValue=230\r\n"
             "[listed]\r\nFlag=1\r\nValue=230\r\n"
             "[NOFRI]\r\nFlag=0\r\nValue=230\r\n");
    WriteCfg("usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=30\r\n");
    WriteCfg("daylight.ini",
             "[us]\r\nbegin=20150308\r\nend=20151101\r\nbias=60\r\n"
             "[HALF]\r\nbegin=20150101\r\nend=20151231\r\nbias=30\r\n");
    WriteCfg("TimeZone.ini",
             "[Parameter]\r\nTotalNum=5\r\n"
             "[Refer1]\r\nTimeZone=0\r\nName=UTC\r\n"
             "[Refer2]\r\nTimeZone=9\r\n"
             "[Refer3]\r\nTimeZone=9\r\nName=Tokyo\r\n"
             "[Refer4]\r\nTimeZone=-5\r\nName=NewYork\r\nbegin=20150308\r\nend=20151101\r\nbias=60\r\n"
             "[Refer5]\r\nTimeZone=10\r\nName=Sydney\r\n"
             "[Refer6]\r\nTimeZone=1\r\nName=Beyond\r\n"
             "[SH]\r\nName=北京时间\r\n");
  }

  CReferMgr &Refer() const { return *CReferMgr::Instance(); }
  CWorkdayMgr &Workday() const { return *CWorkdayMgr::Instance(); }
};

}  // namespace calendartest
