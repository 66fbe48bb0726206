// History recall of the intraday chart view: the bounded trading-day step,
// the gap rule of history minutes, 最近N日 and chosen dates, and the reload
// of one day when its history arrives.
#include <memory>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "market/store/MarketHooks.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/trend/DynformFixture.h"
#include "trend/Dynform/TradingDays.h"

namespace dynformtest {
namespace {

using trendtest::kDayFuture;
using trendtest::kFutures;
using trendtest::kNight;

// Only the date part is set, on a zero-initialised record.
DateTimeRecord Date(int y, int m, int d) {
  DateTimeRecord date{};
  date.SetDate(y, m, d);
  return date;
}

// Months and days are not zero-padded, which is why the expected strings read like 2026-12-4.
std::string Text(const DateTimeRecord &d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// ------------------------------------------------------------------ trading-day steps

class TradingDayTest : public DynformTest {
 protected:
  // The calendar hooks are saved by value and restored in TearDown, because the cases replace them
  // for every caller.
  void SetUp() override {
    DynformTest::SetUp();
    saved_ = GetMarketCalendarHooks();
  }
  void TearDown() override {
    GetMarketCalendarHooks() = saved_;
    DynformTest::TearDown();
  }

 private:
  MarketCalendarHooks saved_;
};

TEST_F(TradingDayTest, StepsBackOverWeekendsAndNightsAndGivesUpOnAnEmptyCalendar) {
  MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  // The night market lists Sunday 13 December as a working day; every
  // trading day starts the evening before, Monday's on Friday evening.
  const DateTimeRecord listedSunday = Date(2026, 12, 13);
  // Weekdays are trading days in every market; Sunday 13 December counts only for kNight.
  hooks.isTradeDay = [&](uint8_t market, const DateTimeRecord &d) {
    return !d.IsWeekend() || (market == kNight && d.SameDate(listedSunday));
  };
  // A day-market trading day starts at midnight of its date. A night-market day starts at 21:00
  // the evening before, and a Monday (DayOfWeek 1) starts three days back, on Friday evening.
  hooks.fromTradeDate = [](uint8_t market, const DateTimeRecord &trade) {
    DateTimeRecord start = trade;
    start.ClearTime();
    if (market != kNight) return start;
    start.PrevDay();
    if (trade.DayOfWeek() == 1) {
      start.PrevDay();
      start.PrevDay();
    }
    start.hour = 21;
    return start;
  };
  hooks.fridayValue = [](uint8_t) { return 150; };
  struct Case {
    const char *name;
    uint8_t market;
    DateTimeRecord from;
    bool found;
    DateTimeRecord to;
  };
  // In the day market, Monday 14 steps back over the weekend to Friday 11. In the night market it
  // also reaches Friday 11, passing the listed Sunday 13 whose session would start on Saturday
  // night. Tuesday 15 steps back to Monday 14.
  const Case cases[] = {
      {"day market, Monday", kFutures, Date(2026, 12, 14), true, Date(2026, 12, 11)},
      {"day market, Tuesday", kFutures, Date(2026, 12, 16), true, Date(2026, 12, 15)},
      {"night market skips the Sunday starting on Saturday night", kNight, Date(2026, 12, 14), true,
       Date(2026, 12, 11)},
      {"night market, Tuesday", kNight, Date(2026, 12, 15), true, Date(2026, 12, 14)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DateTimeRecord date = c.from;
    EXPECT_EQ(StepBackTradingDay(c.market, date), c.found);
    EXPECT_EQ(Text(date), Text(c.to));
  }
  // With no trading day anywhere, both directions give up and leave the date unchanged, so the
  // step is bounded rather than endless.
  hooks.isTradeDay = [](uint8_t, const DateTimeRecord &) { return false; };
  DateTimeRecord date = Date(2026, 12, 14);
  EXPECT_FALSE(StepBackTradingDay(kFutures, date));
  EXPECT_FALSE(StepForwardTradingDay(kFutures, date));
  EXPECT_EQ(Text(date), "2026-12-14");
  // With no hook and a month of 13, the step returns false and leaves the record as given.
  hooks.isTradeDay = nullptr;
  DateTimeRecord invalid = Date(2026, 13, 40);
  EXPECT_FALSE(StepBackTradingDay(kFutures, invalid));
  EXPECT_EQ(invalid.month, 13);
}

// ------------------------------------------------------------------ gaps

// A field of a packed record as a value (no reference to it is taken).
template <typename T>
T Value(T field) {
  return field;
}

// Every field is read through Value, because EXPECT_EQ takes its arguments by const reference,
// which cannot bind to a field of a packed record.
TEST(HistoryGapsTest, MinutesWithoutTradeAndFallingTotalsTakeTheirPredecessors) {
  TrendHeader header{};
  header.prevClose = 1000;
  header.prevSettle = 990;
  header.prevOpenInt = 77;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    bool futuresLike;
    int32_t settle;
    int32_t firstPrice;
  };
  // A stock's first minute takes the previous close of 1000. A futures contract takes the
  // settlement of 990, and without a settlement (0) it falls back to the close.
  for (const Case c : {Case{"stock: previous close", false, 990, 1000}, Case{"futures: settlement", true, 990, 990},
                       Case{"futures without settlement: close", true, 0, 1000}}) {
    SCOPED_TRACE(c.name);
    header.prevSettle = c.settle;
    // Minutes 0 and 2 have no trade. Minute 3's volume total falls from 50 to 40 and its amount is
    // NaN, and minute 4's amount falls from 5000 to 4000.
    std::vector<TrendMinuteRecord> r(5);
    r[1].price = 1010;
    r[1].volume = 50;
    r[1].amount = 5000;
    r[1].avgPrice = 1005;
    r[1].openInt = 80;
    r[1].counter2 = 3;
    r[3].price = 1020;
    r[3].volume = 40;  // below the previous total
    r[3].amount = nan;
    r[4].price = 1030;
    r[4].volume = 60;
    r[4].amount = 4000;  // below the previous total
    // The return value is the number of minutes processed, all five here.
    ASSERT_EQ(FillHistoryGaps(c.futuresLike, r.data(), 5, header), 5);
    EXPECT_EQ(Value(r[0].price), c.firstPrice);
    EXPECT_EQ(Value(r[0].openInt), 77);
    EXPECT_EQ(Value(r[0].volume), 0);
    EXPECT_EQ(Value(r[0].avgPrice), c.firstPrice);  // its own price
    EXPECT_EQ(Value(r[2].price), 1010);             // no trade: the previous minute
    EXPECT_EQ(Value(r[2].volume), 50);
    EXPECT_EQ(Value(r[2].openInt), 80);
    EXPECT_EQ(Value(r[2].counter2), 3);
    // Minute 3 takes its predecessor's totals: volume 50 and amount 5000 instead of 40 and NaN.
    // Minute 4's amount of 4000 is below 5000 and so is raised to 5000 as well.
    EXPECT_EQ(Value(r[3].volume), 50);
    EXPECT_EQ(Value(r[3].amount), 5000);
    EXPECT_EQ(Value(r[3].avgPrice), 1005);  // no server average: the previous one
    EXPECT_EQ(Value(r[4].amount), 5000);
  }
  EXPECT_TRUE(IsSettlementKindType(100));
  EXPECT_FALSE(IsSettlementKindType(130));
  EXPECT_FALSE(IsSettlementKindType(200));
}

// ------------------------------------------------------------------ recall

class RecallTest : public DynformTest {
 protected:
  void SetUp() override {
    DynformTest::SetUp();
    if (HasFatalFailure()) return;
    seriesRequests_ = std::make_unique<ScriptedSeriesRequests>();
    // The info client always exists, and each history trend request is recorded as its packed
    // date, request id and instrument.
    seriesRequests_->infoClientExists = [] { return true; };
    seriesRequests_->requestHistoryTrend = [this](int32_t, int32_t instrument, PackedMinuteStamp date,
                                                         uint32_t request) {
      requests.push_back({date.value, request, instrument});
    };
    // The futures market's clock is set to Monday 14 December, 10:00, so every recall steps back
    // over a weekend.
    DateTimeRecord monday{};
    monday.Set(2026, 12, 14, 10, 0, 0);
    GetMarketData(kFutures)->SetMarketTime(monday);
  }
  void TearDown() override {
    seriesRequests_.reset();
    DynformTest::TearDown();
  }

  static std::vector<std::string> Dates(const TRendForm &view) {
    std::vector<std::string> dates;
    for (int32_t i = 0; i < view.Trend.DayCount(); ++i)
      dates.push_back(Text(view.Trend.Day(i)->Date()) + (view.Trend.Day(i)->IsHistory() ? " h" : ""));
    return dates;
  }

  struct Request {
    uint32_t date;
    uint32_t id;
    int32_t instrument;
  };
  std::vector<Request> requests;

 private:
  std::unique_ptr<ScriptedSeriesRequests> seriesRequests_;
};

uint32_t Packed(int y, int m, int d) { return PackedMinuteStamp::Make(y, m, d).value; }

TEST_F(RecallTest, ThreeDaysOnAMondayAreFridayThursdayAndTodayAndTheirHistoryIsAskedFor) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ASSERT_EQ(view->Trend.DayCount(), 1);
  // Three days on a Monday are Thursday 10 and Friday 11 from history plus today live. History is
  // asked newest first, Friday before Thursday, tagged with the view's ViewId.
  view->HistoryRecall(view->N31);
  EXPECT_EQ(Dates(*view), (std::vector<std::string>{"2026-12-10 h", "2026-12-11 h", "2026-12-14"}));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].date, Packed(2026, 12, 11));
  EXPECT_EQ(requests[1].date, Packed(2026, 12, 10));
  EXPECT_EQ(requests[0].id, static_cast<uint32_t>(view->ViewId));
  // Back to two days drops the oldest; 当日走势 keeps today alone.
  view->HistoryRecall(view->N21);
  EXPECT_EQ(Dates(*view), (std::vector<std::string>{"2026-12-11 h", "2026-12-14"}));
  view->HistoryRecall(view->C1);
  EXPECT_EQ(Dates(*view), (std::vector<std::string>{"2026-12-14"}));
  const uint32_t paints = view->ChartPaints;
  // A second C1 with only today shown paints nothing.
  view->HistoryRecall(view->C1);
  EXPECT_EQ(view->ChartPaints, paints);  // only today shown: nothing happens
}

TEST_F(RecallTest, ADaysHistoryArrivingReloadsOnlyThatDayWithoutAskingAgain) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  view->HistoryRecall(view->N31);
  ASSERT_EQ(view->Trend.DayCount(), 3);
  // A minute count of -1 marks a day whose history has not yet been read.
  EXPECT_EQ(view->Trend.Day(0)->MinuteCount(), -1);
  EXPECT_EQ(view->Trend.Day(1)->MinuteCount(), -1);
  requests.clear();
  const uint32_t paints = view->ChartPaints;
  const PackedMinuteStamp friday = PackedMinuteStamp::Make(2026, 12, 11, 15, 0);
  // Code 18 carries Friday's stamp at 15:00; the time of day does not stop it matching Friday.
  // Only Friday is read again, Thursday stays unread, nothing is asked again, and there is one
  // paint.
  view->NotifyEvent(18, H(kFutures, kDayFuture), static_cast<int32_t>(friday.value), 0);
  EXPECT_EQ(view->Trend.Day(1)->MinuteCount(), 0);  // read again: nothing stored, never negative
  EXPECT_EQ(view->Trend.Day(0)->MinuteCount(), -1);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(view->ChartPaints, paints + 1);
  // A date not shown changes nothing.
  view->NotifyEvent(18, H(kFutures, kDayFuture), static_cast<int32_t>(Packed(2026, 11, 2)), 0);
  EXPECT_EQ(view->ChartPaints, paints + 1);
}

TEST_F(RecallTest, AChosenDateShowsOneDayAFutureOrTodaysDateTheLiveDay) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  struct Case {
    const char *name;
    TMenuItem *recall;  // days shown before
    DateTimeRecord chosen;
    std::vector<std::string> shown;
  };
  // Each case starts from C1, so only today is shown. A past Saturday shows the Friday before it,
  // and a date after today shows today live. With ten days shown, choosing today or a history date
  // leaves that single day.
  const Case cases[] = {
      {"a past Saturday: the Friday before", nullptr, Date(2026, 12, 5), {"2026-12-4 h"}},
      {"a future date: today, live", nullptr, Date(2027, 1, 20), {"2026-12-14"}},
      {"today with ten days shown", view->N101, Date(2026, 12, 14), {"2026-12-14"}},
      {"a history date with ten days shown", view->N101, Date(2026, 12, 9), {"2026-12-9 h"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->HistoryRecall(view->C1);
    if (c.recall != nullptr) {
      view->HistoryRecall(c.recall);
      ASSERT_EQ(view->Trend.DayCount(), 10);
    }
    view->ShowHistoryDate(c.chosen);
    EXPECT_EQ(Dates(*view), c.shown);
  }
  // The page's 2541 hands a packed date.
  view->ShowHistoryDate(Packed(2026, 12, 10));
  EXPECT_EQ(Dates(*view), (std::vector<std::string>{"2026-12-10 h"}));
}

// Older days' overlay history is read once per instrument and date: the
// timer's refreshes reuse it, the arrival of that date's history reads it
// again.
TEST_F(RecallTest, OlderDaysOverlayHistoryIsReadOnceUntilItsDateArrives) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  const STKPTR other = H(kFutures, trendtest::kEarlyAfternoon);
  auto *overlay = new COverlappedStock;
  overlay->Stock = other;
  // The overlay's trend agent is attached to the other instrument with the view's own subscriber.
  overlay->TrendAgent = AttachDataAgent(other, kSeriesTrend, 0, view->AgentSubscriber(), kAttachWindow);
  ASSERT_GE(overlay->TrendAgent, 0);
  view->Overlays = overlay;
  view->OverlayShown = true;
  // Today's minutes of the overlay, so that the days carry it.
  CDataAgent *agent = GetDataAgent(overlay->TrendAgent);
  ASSERT_NE(agent->records, nullptr);
  // Three minutes and a last price are written into the agent so that today's data carries the
  // overlay and the older day builds an overlay entry for it.
  auto *points = static_cast<TrendPoint *>(agent->records);
  for (int i = 0; i < 3; ++i) {
    points[i] = TrendPoint{};
    points[i].price = 1000 + i;
    points[i].volume = 10.0 * (i + 1);
  }
  agent->recordCount = 3;
  other.GetQuote()->last = 1002;
  // This counts the history requests for Friday 11 made for the overlay instrument.
  auto overlayRequests = [&] {
    int n = 0;
    for (const Request &r : requests) n += r.date == Packed(2026, 12, 11) && r.instrument == other.index ? 1 : 0;
    return n;
  };
  view->HistoryRecall(view->N21);
  ASSERT_EQ(view->Trend.DayCount(), 2);
  ASSERT_EQ(view->Trend.Day(0)->OverlayCount(), 1);
  EXPECT_EQ(overlayRequests(), 1);
  const int32_t count = view->Trend.Day(0)->OverlayMinuteCount(0);
  // Three timer ticks, each with a refresh forced pending, reuse Friday's overlay history: no new
  // request is made and the minute count stays the same.
  for (int tick = 0; tick < 3; ++tick) {
    view->RefreshPending = 1;
    view->Timer1Timer(view->Timer1);
  }
  EXPECT_EQ(overlayRequests(), 1);
  EXPECT_EQ(view->Trend.Day(0)->OverlayMinuteCount(0), count);
  // When Friday's history arrives for the overlay instrument, that date is read once more.
  view->NotifyEvent(18, other, static_cast<int32_t>(Packed(2026, 12, 11)), 0);
  EXPECT_EQ(overlayRequests(), 2);
}

TEST_F(RecallTest, RecallDoesNothingInTickModeOrOnAPage) {
  // In tick mode, recall leaves the single day.
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  view->HistoryRecall(view->N31);
  EXPECT_EQ(view->Trend.DayCount(), 1);
  // N16Click with Minfm returns to minute mode, where recall works again.
  view->N16Click(view->Minfm);
  EXPECT_EQ(view->Attr.ModeFlags, 0);
  view->HistoryRecall(view->N31);
  EXPECT_EQ(view->Trend.DayCount(), 3);
  // The mode switch keeps only the newest day and drops the overlays.
  view->Overlays = new COverlappedStock;
  view->Overlays->Stock = H(kFutures, trendtest::kEarlyAfternoon);
  view->OverlayShown = true;
  // N16Click without an item toggles the mode: here it goes to tick mode, keeping only the newest
  // day, dropping the overlays and hiding N13.
  view->N16Click(nullptr);
  EXPECT_EQ(Dates(*view), (std::vector<std::string>{"2026-12-14"}));
  EXPECT_EQ(view->Overlays, nullptr);
  EXPECT_FALSE(view->OverlayShown);
  EXPECT_FALSE(view->N13->Visible);
  // Back without an item: minute mode, one live day of today.
  view->N16Click(nullptr);
  EXPECT_EQ(view->Attr.ModeFlags, 0);
  EXPECT_EQ(Dates(*view), (std::vector<std::string>{"2026-12-14"}));
  EXPECT_TRUE(view->N13->Visible);
}

}  // namespace
}  // namespace dynformtest
