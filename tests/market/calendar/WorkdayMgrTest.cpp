// Trading-day calendars: day lists, Friday thresholds, open day and trading
// day, loaded through the market-store loader in a throw-away program tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/base/FileTimes.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/market/calendar/CalendarTree.h"

namespace calendartest {
namespace {

class WorkdayTest : public CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    WriteCalendarFiles();
    ASSERT_TRUE(Load());
    ASSERT_EQ(GetMarketCount(), 7);
  }
};

TEST_F(WorkdayTest, TradeDaysFromHolidayAndExtraWorkdayLists) {
  struct Case {
    uint32_t market;
    DateTimeRecord date;
    bool holiday, extra, trade;
  } cases[] = {
      {kNight, At(2015, 10, 5), true, false, false},    // Monday, listed holiday
      {kNight, At(2015, 10, 7, 13, 5), true, false, false},  // the time does not matter
      {kNight, At(2015, 10, 8), false, false, true},    // Thursday after the holidays
      {kNight, At(2015, 10, 10), false, true, true},    // Saturday, extra workday
      {kNight, At(2015, 10, 11), false, false, false},  // Sunday
      {kNight, At(2015, 9, 28), true, false, false},    // second month key of the section
      {kNight, At(2016, 1, 1), true, false, false},     // the year picks the section
      {kNight, At(2016, 10, 5), false, false, true},    // no such day in the 2016 section
      {kNight, At(2014, 10, 6), false, false, true},    // no 2014 section
      {kSH, At(2015, 10, 5), true, false, false},       // section "sh-2015", one-digit days
      {kSH, At(2015, 10, 6), true, false, false},
      {kSH, At(2015, 10, 7), false, false, true},
      {kSH, At(2015, 10, 10), false, false, false},     // extra workdays belong to NIGHT only
      {kNoFri, At(2015, 10, 5), false, false, true},    // no lists at all
      {kOutside, At(2015, 10, 5), false, false, true},  // no market: weekdays only
      {kOutside, At(2015, 10, 10), false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + " " + Text(c.date));
    EXPECT_EQ(Workday().IsHoliday(c.market, c.date), c.holiday);
    EXPECT_EQ(Workday().IsExtraWorkday(c.market, c.date), c.extra);
    EXPECT_EQ(Workday().IsTradeDay(c.market, c.date), c.trade);
  }
}

TEST_F(WorkdayTest, FridayValues) {
  EXPECT_EQ(Workday().GetFridayValue(kNight), 1590);   // 02:30 after the evening's midnight
  EXPECT_EQ(Workday().GetFridayValue(kListed), 1590);  // section "listed"
  EXPECT_EQ(Workday().GetFridayValue(kNoFri), -1);     // Flag 0
  EXPECT_EQ(Workday().GetFridayValue(kSH), -1);        // no section
  EXPECT_EQ(Workday().GetFridayValue(kOutside), 0);

  WriteCfg("FridayEx.ini",
           "[A]\r\nFlag=1\r\nValue=230\r\n"
           "[B]\r\nFlag=1\r\nValue=0\r\n"
           "[C]\r\nFlag=0\r\nValue=230\r\n"
           "[D]\r\nFlag=1\r\n"
           "[E]\r\nFlag=1\r\nValue=-5\r\n"
           "[F]\r\nFlag=2\r\nValue=1459\r\n");
  CWorkdayMgr mgr;
  mgr.LoadFridayValues("..\\cfg\\FridayEx.ini");
  EXPECT_EQ(mgr.FridayValues(), (std::map<std::string, int32_t>{{"A", 1590}, {"B", 1440}, {"F", 2339}}));
}

TEST_F(WorkdayTest, TradeDateAndOpenDay) {
  // 8 Oct 2015 is a Thursday.
  struct Case {
    uint32_t market;
    DateTimeRecord openDay, tradeDay;
  } toTrade[] = {
      // Unlisted night market with a Friday value.
      {kNight, At(2015, 10, 8, 14, 0, 5), At(2015, 10, 9)},  // Thursday counts for Friday
      {kNight, At(2015, 10, 9, 22, 0), At(2015, 10, 12)},    // Friday night belongs to Monday
      {kNight, At(2015, 10, 10, 1, 30), At(2015, 10, 12)},   // Saturday too
      {kNight, At(2015, 10, 11), At(2015, 10, 12)},          // Sunday: the next day
      {kNight, At(2015, 12, 31, 21, 0), At(2016, 1, 1)},     // across the year
      // Without a Friday value a Friday counts for Saturday.
      {kNoFri, At(2015, 10, 8), At(2015, 10, 9)},
      {kNoFri, At(2015, 10, 9), At(2015, 10, 10)},
      // Listed in OpenDayAsTradeDay: the open day is the trading day, but
      // Friday and Saturday still move to the Sunday after them.
      {kListed, At(2015, 10, 8, 23, 0), At(2015, 10, 8)},
      {kListed, At(2015, 10, 9), At(2015, 10, 11)},
      {kListed, At(2015, 10, 10), At(2015, 10, 11)},
      // A day market: the date with the time cleared.
      {kSH, At(2015, 10, 9, 9, 45, 30), At(2015, 10, 9)},
      // No market: unchanged, time included.
      {kOutside, At(2015, 10, 9, 9, 45, 30), At(2015, 10, 9, 9, 45, 30)},
  };
  for (const Case &c : toTrade) {
    SCOPED_TRACE(std::to_string(c.market) + " " + Text(c.openDay));
    EXPECT_TRUE(SameTime(Workday().ToTradeDate(c.market, c.openDay), c.tradeDay));
  }

  struct Back {
    uint32_t market;
    DateTimeRecord tradeDay, openDay;
  } fromTrade[] = {
      {kNight, At(2015, 10, 12, 9, 0), At(2015, 10, 9)},  // Monday opened on Friday
      {kNight, At(2015, 10, 13), At(2015, 10, 12)},       // Tuesday opened on Monday
      {kNight, At(2015, 10, 11), At(2015, 10, 9)},        // Sunday steps back to Friday
      {kNight, At(2016, 1, 1), At(2015, 12, 31)},
      {kNoFri, At(2015, 10, 12), At(2015, 10, 11)},
      {kListed, At(2015, 10, 12), At(2015, 10, 10)},
      {kListed, At(2015, 10, 13), At(2015, 10, 13)},
      {kSH, At(2015, 10, 12, 10, 0), At(2015, 10, 12)},
      {kOutside, At(2015, 10, 12, 10, 0), At(2015, 10, 12, 10, 0)},
  };
  for (const Back &c : fromTrade) {
    SCOPED_TRACE(std::to_string(c.market) + " " + Text(c.tradeDay));
    EXPECT_TRUE(SameTime(Workday().FromTradeDate(c.market, c.tradeDay), c.openDay));
  }
}

// The open-day list is a list of whole market codes: code 30 is not in
// "2000,2300" although its digits occur there.
TEST_F(WorkdayTest, OpenDayListMatchesWholeCodes) {
  struct Case {
    const char *list;
    bool night, listed;  // codes 2300 and 30
  } cases[] = {
      {"2000,2300", true, false}, {"30", false, true},    {" 30; 2300 ", true, true}, {"300,2301,23", false, false},
      {"2300x30", true, true},    {"", false, false},     {"99999999999999999999,30", false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.list);
    WriteCfg("usersetting.ini", std::string("[MktID]\r\nOpenDayAsTradeDay=") + c.list + "\r\n");
    CWorkdayMgr::ReloadUserSettings();
    EXPECT_EQ(CWorkdayMgr::IsOpenDayAsTradeDay(kNight), c.night);
    EXPECT_EQ(CWorkdayMgr::IsOpenDayAsTradeDay(kListed), c.listed);
    // The conversions follow the list.
    EXPECT_TRUE(SameTime(Workday().ToTradeDate(kListed, At(2015, 10, 8)),
                         c.listed ? At(2015, 10, 8) : At(2015, 10, 9)));
  }
  EXPECT_FALSE(CWorkdayMgr::IsOpenDayAsTradeDay(kOutside));
}

// The check of the main window's timer finds every edit of the file that
// changes its write time, its size or its presence, and only those: the
// conversions follow the edit after it and keep the list otherwise.
TEST_F(WorkdayTest, OpenDayListFollowsEditsFoundByTheFileCheck) {
  CWorkdayMgr::CheckUserSettingsFile();  // whatever earlier tests left
  ASSERT_TRUE(CWorkdayMgr::IsOpenDayAsTradeDay(kListed));
  const std::filesystem::path file = tree.Path("Zenk/cfg/usersetting.ini");
  struct Step {
    const char *what;
    std::function<void()> edit;
    bool changed, listed, night;
  } steps[] = {
      {"untouched", [] {}, false, true, false},
      {"other size", [this] { WriteCfg("usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=2300\r\n"); }, true, false,
       true},
      {"same size, other time",
       [this] {
         WriteCfg("usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay= 30 \r\n");
         SYSTEMTIME earlier{};
         earlier.wYear = 2001;
         earlier.wMonth = 2;
         earlier.wDay = 3;
         ASSERT_TRUE(SetFileWriteTimeUtc("..\\cfg\\usersetting.ini", earlier));
       },
       true, true, false},
      {"untouched again", [] {}, false, true, false},
      {"removed", [&file] { std::filesystem::remove(file); }, true, false, false},
      {"still missing", [] {}, false, false, false},
      {"created", [this] { WriteCfg("usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=2300,30\r\n"); }, true, true,
       true},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.edit();
    EXPECT_EQ(CWorkdayMgr::CheckUserSettingsFile(), step.changed);
    EXPECT_EQ(CWorkdayMgr::IsOpenDayAsTradeDay(kListed), step.listed);
    EXPECT_EQ(CWorkdayMgr::IsOpenDayAsTradeDay(kNight), step.night);
    EXPECT_TRUE(SameTime(Workday().ToTradeDate(kListed, At(2015, 10, 8)),
                         step.listed ? At(2015, 10, 8) : At(2015, 10, 9)));
  }
}

// The list is kept from its first reading: a rewritten file counts from
// the next load of the calendars, or after ReloadUserSettings.
TEST_F(WorkdayTest, OpenDayListKeptUntilReload) {
  ASSERT_TRUE(CWorkdayMgr::IsOpenDayAsTradeDay(kListed));
  WriteCfg("usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=2300\r\n");
  struct Step {
    const char *what;
    std::function<void()> run;
    bool listed, night;
  } steps[] = {
      {"rewritten", [] {}, true, false},
      {"calendars loaded", [this] { Workday().LoadFiles("..\\cfg\\holiday.ini", "..\\cfg\\exwkday.ini",
                                                        "..\\cfg\\FridayEx.ini"); },
       false, true},
      {"rewritten again", [this] { WriteCfg("usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=30\r\n"); }, false,
       true},
      {"reloaded", [] { CWorkdayMgr::ReloadUserSettings(); }, true, false},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    EXPECT_EQ(CWorkdayMgr::IsOpenDayAsTradeDay(kListed), step.listed);
    EXPECT_EQ(CWorkdayMgr::IsOpenDayAsTradeDay(kNight), step.night);
    EXPECT_TRUE(SameTime(Workday().ToTradeDate(kListed, At(2015, 10, 8)),
                         step.listed ? At(2015, 10, 8) : At(2015, 10, 9)));
  }
}

TEST_F(WorkdayTest, DayListItemsAndSections) {
  WriteCfg("days.ini",
           "[X-2015]\r\n01=1,,  2 ,3abc,0,32,-4,99999999999,x,31\r\n"
           "02=29\r\n13=5\r\n"
           "[Y-2015]\r\n05=\r\n"
           "[X-2015]\r\n03=3\r\n");  // a repeated section: the first one is read
  CWorkdayMgr::DaySets sets;
  sets["stale"] = CXDayInfo();
  CWorkdayMgr::LoadDaySets("..\\cfg\\days.ini", sets);
  ASSERT_EQ(sets.size(), 2u);
  const CXDayInfo &x = sets["X-2015"];
  EXPECT_EQ(x.days,
            (std::map<std::string, int32_t>{{"0101", 1}, {"0102", 2}, {"0103", 3}, {"0131", 31}, {"0229", 29}}));
  EXPECT_TRUE(x.Contains(At(2015, 1, 31)));
  EXPECT_FALSE(x.Contains(At(2015, 1, 4)));
  EXPECT_FALSE(x.Contains(At(2015, 13, 5)));  // month keys stop at 12
  EXPECT_FALSE(x.Contains(At(2015, 0, 0)));
  EXPECT_TRUE(sets["Y-2015"].days.empty());

  std::vector<std::string> items;
  CXDayInfo::Split("5,,6,", items);
  EXPECT_EQ(items, (std::vector<std::string>{"5", "", "6", ""}));
}

// A missing file empties the tables of the previous load.
TEST_F(WorkdayTest, ReloadReplacesTables) {
  EXPECT_FALSE(Workday().IsTradeDay(kNight, At(2015, 10, 5)));
  for (const char *name : {"holiday.ini", "exwkday.ini", "FridayEx.ini"}) {
    std::filesystem::remove(tree.Path(std::string("Zenk/cfg/") + name));
  }
  ASSERT_TRUE(LoadExisting());
  EXPECT_TRUE(Workday().Holidays().empty());
  EXPECT_TRUE(Workday().ExtraWorkdays().empty());
  EXPECT_TRUE(Workday().IsTradeDay(kNight, At(2015, 10, 5)));
  EXPECT_FALSE(Workday().IsTradeDay(kNight, At(2015, 10, 10)));
  EXPECT_EQ(Workday().GetFridayValue(kNight), -1);
}

// The stores ask the calendar: a Friday night session counts for Monday;
// when that Monday is a holiday the open day steps back to Thursday.
TEST_F(WorkdayTest, StoresUseTheCalendar) {
  const TMarketData *night = GetMarketData(kNight);
  ASSERT_NE(night, nullptr);
  EXPECT_TRUE(SameTime(night->marketTime, At(2015, 10, 9, 22, 0)));
  EXPECT_TRUE(SameTime(night->tradeDate, At(2015, 10, 9)));
  EXPECT_TRUE(SameTime(night->GetTradeDayOfDate(), At(2015, 10, 12)));
  EXPECT_EQ(night->GetFridayValue(), 1590);
  EXPECT_TRUE(IsMarketWorkday(kNight, At(2015, 10, 10)));
  EXPECT_TRUE(SameTime(MarketFromTradeDate(kNight, At(2015, 10, 12)), At(2015, 10, 9)));

  // Friday 25 September 2015, 22:00 market time; Monday the 28th is a holiday.
  GetMarketCalendarHooks().currentStamp = [] { return PackedMinuteStamp::Make(2015, 9, 25, 14, 0); };
  ASSERT_TRUE(LoadExisting());
  night = GetMarketData(kNight);
  EXPECT_TRUE(SameTime(night->tradeDate, At(2015, 9, 24)));
  EXPECT_TRUE(SameTime(night->GetTradeDayOfDate(), At(2015, 9, 25)));
}

TEST(HolidayTables, LoadStopsAtTheFirstGap) {
  ProgramTree tree;
  LoadHolidayTables();
  for (int32_t v : GetHolidayDates()) {
    EXPECT_EQ(v, 0);
  }
  for (const HolidayPair &p : GetWeekendPairs()) {
    EXPECT_EQ(p.first, 0);
    EXPECT_EQ(p.second, 0);
  }

  tree.Write("Zenk/cfg/hldy.ini", "[JJR]\r\n1=20150101\r\n2=20150218\r\n3=0\r\n4=20151001\r\n");
  tree.Write("Zenk/cfg/hldyex.ini", "[WKND]\r\n1=20151010,1\r\n2=20151011,0\r\n3=20151012\r\n4=20151013,1\r\n");
  LoadHolidayTables();
  EXPECT_EQ(GetHolidayDates()[0], 20150101);
  EXPECT_EQ(GetHolidayDates()[1], 20150218);
  EXPECT_EQ(GetHolidayDates()[2], 0);
  EXPECT_EQ(GetHolidayDates()[3], 0);
  EXPECT_EQ(GetWeekendPairs()[1].first, 1);
  EXPECT_EQ(GetWeekendPairs()[1].second, 20151010);
  EXPECT_EQ(GetWeekendPairs()[2].first, 0);
  EXPECT_EQ(GetWeekendPairs()[2].second, 20151011);
  EXPECT_EQ(GetWeekendPairs()[3].second, 0);  // no comma: the list ends
  EXPECT_EQ(GetWeekendPairs()[4].second, 0);

  // Every key present: all 64 dates and 127 pairs fit their tables.
  std::string dates = "[JJR]\r\n", pairs = "[WKND]\r\n";
  for (int i = 1; i <= 64; ++i) {
    dates += std::to_string(i) + "=" + std::to_string(20150000 + i) + "\r\n";
  }
  for (int j = 1; j <= 130; ++j) {
    pairs += std::to_string(j) + "=" + std::to_string(j) + "," + std::to_string(-j) + "\r\n";
  }
  tree.Write("Zenk/cfg/hldy.ini", dates);
  tree.Write("Zenk/cfg/hldyex.ini", pairs);
  LoadHolidayTables();
  EXPECT_EQ(GetHolidayDates()[0], 20150001);
  EXPECT_EQ(GetHolidayDates()[63], 20150064);
  EXPECT_EQ(GetWeekendPairs()[0].first, 0);
  EXPECT_EQ(GetWeekendPairs()[127].first, -127);
  EXPECT_EQ(GetWeekendPairs()[127].second, 127);

  std::filesystem::remove(tree.Path("Zenk/cfg/hldy.ini"));
  std::filesystem::remove(tree.Path("Zenk/cfg/hldyex.ini"));
  LoadHolidayTables();
  EXPECT_EQ(GetHolidayDates()[0], 0);
  EXPECT_EQ(GetWeekendPairs()[1].second, 0);
}

}  // namespace
}  // namespace calendartest
