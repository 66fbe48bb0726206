// The intraday chart's keys: the tick chart's zoom, paging the tick-detail
// page, stepping through instruments, the days of the trend chart, Enter
// and Esc.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/WindowMessages.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "market/store/MarketHooks.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Input.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/trend/DynformFixture.h"
#include "trend/Dynform/TickPageMetrics.h"
#include "views/records/BrowseListTable.h"

namespace dynformtest {
namespace keystest {

using trendtest::kDayFuture;
using trendtest::kEarlyAfternoon;
using trendtest::kFutures;
using trendtest::kNoSessions;

// Tests how the intraday chart view answers keys: the tick chart's zoom steps and their limits,
// paging the tick-detail body (its first shown trade is kept in the panel's Tag, -1 following the
// end), stepping instruments through a browse list or round the market with one subscription
// rebuild at the key's release, adding and dropping trend days or stepping history days by the
// trade calendar, and Enter and Esc. SetUp makes Monday at 10:00 today and saves the calendar
// hooks, which TearDown puts back. FeedTicks swaps a view's tick agent buffer for generated
// trades, and RestoreAgentTicks gives the agent its own buffer back. Press and Release call the
// form's handlers directly, while one test sends window messages so keys pass through the key
// preview.
TickRecord Trade(int i) {
  TickRecord t{};
  // i=0 gives 9:00:00 and i=3600 gives 10:00:00; the hour cycles through 9..13, and prices cycle
  // from 3000000 to 3006000 over seven trades.
  t.time = PackedSecondStamp::Make(12, 14, 9 + i / 3600 % 5, i / 60 % 60, i % 60);
  t.direction = 1;
  t.price = 3000000 + 1000 * (i % 7);
  t.volume = 10.0 * (i + 1);
  return t;
}

// Unpadded, e.g. "2026-12-1", which the expected date lists rely on.
std::string Text(const DateTimeRecord &d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

class KeysTest : public DynformTest {
 protected:
  void SetUp() override {
    DynformTest::SetUp();
    if (HasFatalFailure()) return;
    // Saved because one test makes every day a non-trading day; restored at TearDown.
    savedCalendar_ = GetMarketCalendarHooks();
    seriesRequests_ = std::make_unique<ScriptedSeriesRequests>();
    seriesRequests_->infoClientExists = [] { return true; };
    seriesRequests_->requestHistoryTrend = [](int32_t, int32_t, PackedMinuteStamp, uint32_t) {};
    DateTimeRecord monday{};
    monday.Set(2026, 12, 14, 10, 0, 0);
    GetMarketData(kFutures)->SetMarketTime(monday);
  }
  void TearDown() override {
    // Runs first, so the agent points at its own buffer again before the base fixture tears down.
    RestoreAgentTicks();
    GetMarketCalendarHooks() = savedCalendar_;
    seriesRequests_.reset();
    DynformTest::TearDown();
  }

  // The view's full-tick agent holds these trades (the agent's own buffer
  // is put back at the end of the test).
  void FeedTicks(TRendForm *view, int count) {
    // A second feed undoes the first, so the saved pointer is always the agent's own buffer, never
    // an earlier trade vector.
    RestoreAgentTicks();
    if (view->TickDetailAgent < 0)
      view->TickDetailAgent = AttachDataAgent(view->Attr.Instrument, kSeriesTicks, 0, view->AgentSubscriber(), 0);
    // A view without a tick agent gets one attached first.
    CDataAgent *agent = GetDataAgent(view->TickDetailAgent);
    ASSERT_NE(agent, nullptr);
    ticks_.clear();
    for (int i = 0; i < count; ++i) ticks_.push_back(Trade(i));
    fed_ = agent;
    savedRecords_ = agent->records;
    savedCount_ = agent->recordCount;
    // The agent reads ticks_ directly, so ticks_ must stay unchanged until RestoreAgentTicks.
    agent->records = ticks_.data();
    agent->recordCount = count;
  }
  void RestoreAgentTicks() {
    if (fed_ == nullptr) return;
    fed_->records = savedRecords_;
    fed_->recordCount = savedCount_;
    fed_ = nullptr;
  }

  // The key is a by-value copy here, so whether the handler consumed it cannot be seen.
  static void Press(TRendForm *view, WORD key, TShiftState shift = {}) { view->FormKeyDown(view, key, shift); }
  static void Release(TRendForm *view, WORD key) { view->FormKeyUp(view, key, {}); }

  static std::vector<std::string> Dates(const TRendForm &view) {
    std::vector<std::string> dates;
    for (int32_t i = 0; i < view.Trend.DayCount(); ++i)
      dates.push_back(Text(view.Trend.Day(i)->Date()) + (view.Trend.Day(i)->IsHistory() ? " h" : ""));
    return dates;
  }

  // The tick-detail body sized to columns x rows of trades.
  static void SizeTickPage(TRendForm *view, int columns, int rows) {
    HDC dc = GetDC(view->OwnerDrawPanel1->Handle);
    // One group width and one row height are measured in a 1x1 rectangle and used to size the
    // panel.
    const TickPageMetrics one = view->TickPageLayout(dc, RECT{0, 0, 1, 1});
    ReleaseDC(view->OwnerDrawPanel1->Handle, dc);
    view->OwnerDrawPanel1->Align = alNone;
    // Half a group and half a row spare keep the fit at exactly columns x rows without room for
    // one more.
    view->OwnerDrawPanel1->SetBounds(0, 20, columns * one.groupWidth + one.groupWidth / 2,
                                     (rows + 1) * one.rowHeight + one.rowHeight / 2);
  }

 private:
  MarketCalendarHooks savedCalendar_;
  std::unique_ptr<ScriptedSeriesRequests> seriesRequests_;
  std::vector<TickRecord> ticks_;
  CDataAgent *fed_ = nullptr;
  void *savedRecords_ = nullptr;
  int32_t savedCount_ = 0;
};

// ------------------------------------------------------------------ tick zoom

TEST_F(KeysTest, UpZoomsInToFiveDownOutToAQuarterWhileTradesAreHidden) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  FeedTicks(view, 3000);
  // Start at the smallest zoom: Up doubles to 1, then steps by 1 up to 5 and stops; Down goes back
  // the same way.
  view->Tick.Zoom = 0.25f;
  view->RefreshChart(1);
  std::vector<float> zooms;
  for (int i = 0; i < 7; ++i) {
    Press(view, VK_UP);
    zooms.push_back(view->Tick.Zoom);
  }
  EXPECT_EQ(zooms, (std::vector<float>{0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 5.0f}));
  zooms.clear();
  for (int i = 0; i < 6; ++i) {
    Press(view, VK_DOWN);
    zooms.push_back(view->Tick.Zoom);
  }
  EXPECT_EQ(zooms, (std::vector<float>{4.0f, 3.0f, 2.0f, 1.0f, 0.5f, 0.25f}));
  // Every trade in sight: zoom 1 is the smallest Down gives.
  FeedTicks(view, 20);
  view->Tick.Zoom = 1.0f;
  view->Tick.FirstTick = -1;
  view->RefreshChart(1);
  ASSERT_EQ(view->Tick.FirstTick, 0);
  ASSERT_EQ(view->Tick.EndTick, view->Tick.TickCount);
  Press(view, VK_DOWN);
  EXPECT_EQ(view->Tick.Zoom, 1.0f);
}

TEST_F(KeysTest, TheMainWindowsZoomLevelTakesTheSettingsRule) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  // Level 0 gives 0.25, 1 gives 0.5, 2 gives 1, 6 gives 5, and a negative level gives the smallest
  // zoom.
  const std::pair<int32_t, float> cases[] = {{0, 0.25f}, {1, 0.5f}, {2, 1.0f}, {6, 5.0f}, {-3, 0.25f}};
  for (const auto &[level, zoom] : cases) {
    view->SetTickZoom(level);
    EXPECT_EQ(view->Tick.Zoom, zoom) << level;
  }
}

TEST_F(KeysTest, KeysBeforeTheFirstShowDoNothing) {
  // Made but never shown, so the page key neither steps the instrument nor sets the stepping flag.
  TRendForm *view = Make(H(kFutures, kDayFuture));
  Press(view, VK_NEXT);
  Release(view, VK_NEXT);
  EXPECT_EQ(view->Attr.Instrument.index, kDayFuture);
  EXPECT_FALSE(TRendForm::SteppingInstruments);
  EXPECT_EQ(CountMessages(TakeMessages(host->MainWindow()), kMsgRebuildSubscription), 0);
}

// ------------------------------------------------------------------ tick-detail paging

TEST_F(KeysTest, TickDetailPagingByThreeColumnsOfTwentyRows) {
  TRendForm *view = Shown(H(kFutures, kDayFuture), kTrendTickPage);
  SizeTickPage(view, 3, 20);
  struct Case {
    const char *name;
    int trades;
    int32_t start;
    WORD key;
    int32_t want;
  };
  // Three columns of 20 make 60 trades a page. With 130 trades the last page starts at 80, so
  // PageUp from it goes to 20 and then stops at 0. PageDown from 60 would pass 80 and gives -1. 50
  // trades fit on one page, so Home also gives -1.
  const Case cases[] = {
      {"PageUp from the last page", 130, -1, VK_PRIOR, 20},
      {"PageUp again", 130, 20, VK_PRIOR, 0},
      {"PageUp at the start", 130, 0, VK_PRIOR, 0},
      {"PageDown from the start", 130, 0, VK_NEXT, 60},
      {"PageDown to the end", 130, 60, VK_NEXT, -1},
      {"PageDown without trades", 0, 0, VK_NEXT, -1},
      {"PageUp without trades", 0, -1, VK_PRIOR, 0},
      {"Home when everything fits", 50, 0, VK_HOME, -1},
      {"Home", 130, -1, VK_HOME, 0},
      {"End", 130, 0, VK_END, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FeedTicks(view, c.trades);
    // Tag holds the first trade shown; -1 follows the end.
    view->OwnerDrawPanel1->Tag = c.start;
    // Kept in a local so the test can see whether the handler set it to 0, which marks the key as
    // consumed.
    WORD key = c.key;
    view->FormKeyDown(view, key, {});
    EXPECT_EQ(view->OwnerDrawPanel1->Tag, c.want);
    // Home and End are consumed; the page keys are not.
    EXPECT_EQ(key == 0, c.key == VK_HOME || c.key == VK_END);
  }
}

// In a page the key preview goes past the view to the page's form: the
// keys the page bodies get while they hold the focus page the tick-detail
// page once a key, and Esc leaves the price-volume page.
TEST_F(KeysTest, KeysToThePageBodiesReachTheView) {
  TRendForm *view = Shown(H(kFutures, kDayFuture), kTrendTickPage);
  // The view sits in a page whose form is not the view itself, so the preview goes to that form.
  ASSERT_NE(view->GetParentForm(), view);
  SizeTickPage(view, 3, 20);
  FeedTicks(view, 130);
  view->OwnerDrawPanel1->Tag = -1;
  const struct {
    WORD key;
    int32_t want;
  } steps[] = {{VK_PRIOR, 20}, {VK_PRIOR, 0}, {VK_NEXT, 60}, {VK_END, -1}};
  for (const auto &step : steps) {
    // Sent to the panel's window, not to the view's handler, so the keys take the preview path.
    SendMessageA(view->OwnerDrawPanel1->Handle, WM_KEYDOWN, step.key, 0);
    SendMessageA(view->OwnerDrawPanel1->Handle, WM_KEYUP, step.key, 0);
    EXPECT_EQ(view->OwnerDrawPanel1->Tag, step.want) << step.key;
  }
  // Side page 30 turns on the price-volume page, as the next check demands.
  view->SwitchSidePage(30);
  ASSERT_NE(view->Attr.ModeFlags & kTrendPricePage, 0);
  SendMessageA(view->DrawGrid2->Handle, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(view->Attr.ModeFlags & (kTrendTickPage | kTrendPricePage), 0);
}

TEST_F(KeysTest, TheLastPageStartAndTheLayoutByMarketType) {
  // d = 7, c = 12, h = 10: rows of 14 pixels; groups of 29 d, 26 d + 2 c
  // on market type 5, 36 d + 2 c on market type 1.
  const TickPageFontMeasures fonts{7, 10, 12, 10};
  struct Case {
    int32_t type;
    int32_t width;
    int32_t groupWidth;
    int32_t groups;
  };
  // Group widths: type 0 is 29x7=203; type 5 is 26x7+2x12=206; type 1 is 36x7+2x12=276, so 700
  // holds three, three and two groups; 100 still gives one.
  const Case cases[] = {{0, 700, 203, 3}, {5, 700, 206, 3}, {1, 700, 276, 2}, {1, 100, 276, 1}};
  for (const Case &c : cases) {
    const TickPageMetrics m =
        ComputeTickPageMetrics(fonts, TickPageColumnsFor(c.type), RECT{0, 0, c.width, 14 * 21}, 0);
    EXPECT_EQ(m.rowHeight, 14);
    EXPECT_EQ(m.rows, 20);
    EXPECT_EQ(m.groupWidth, c.groupWidth) << c.type;
    EXPECT_EQ(m.groups, c.groups) << c.type << " " << c.width;
  }
  // 3 groups of 20 rows: the last page of 130 trades starts at 80.
  struct LastPage {
    int32_t trades;
    int32_t first;
  };
  // The last of 130 trades starts at 80 rather than 70, a multiple of the 20 rows; 60 trades fit
  // one page and start at 0.
  const LastPage lastPages[] = {{130, 80}, {60, 0}, {0, 0}};
  for (const LastPage &c : lastPages) {
    const TickPageMetrics m =
        ComputeTickPageMetrics(fonts, TickPageColumns::Plain, RECT{0, 0, 700, 14 * 21}, c.trades);
    EXPECT_EQ(m.lastPageFirst, c.first) << c.trades;
  }
}

// ------------------------------------------------------------------ instruments

TEST_F(KeysTest, PageDownAtTheEndOfTheOriginListWrapsAndKeepsTheList) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // The list repeats the day future and holds an instrument of market 0.
  const std::vector<STKPTR> items = {H(kFutures, kNoSessions), H(kFutures, kEarlyAfternoon), H(kFutures, kDayFuture),
                                     H(0, 2), H(kFutures, kDayFuture)};
  const uint32_t list = BrowseListTable::Instance().Create(items);
  ASSERT_TRUE(BrowseListTable::Instance().Take(list));
  // Starting on the last item, PageDown wraps to the first and PageUp back to the last, and the
  // same list stays attached.
  view->TakeBrowseList(list, 4);
  Press(view, VK_NEXT);
  Release(view, VK_NEXT);
  EXPECT_EQ(view->BrowsePos, 0);
  EXPECT_EQ(view->Attr.Instrument.ToInt(), items[0].ToInt());
  EXPECT_EQ(view->BrowseListRef, list);
  Press(view, VK_PRIOR);
  Release(view, VK_PRIOR);
  EXPECT_EQ(view->BrowsePos, 4);
  EXPECT_EQ(view->Attr.Instrument.ToInt(), items[4].ToInt());
}

TEST_F(KeysTest, PageDownHeldStepsManyInstrumentsAndRebuildsOnceAtTheRelease) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // Messages are drained first, so only those caused by the presses are counted.
  TakeMessages(host->MainWindow());
  std::vector<uint16_t> seen;
  // Held key: a hundred presses without a release each step the instrument, and the rebuild waits
  // for the release.
  for (int i = 0; i < 100; ++i) {
    Press(view, VK_NEXT);
    seen.push_back(view->Attr.Instrument.index);
  }
  // Without a list or a block the market's instruments are stepped round.
  EXPECT_EQ(seen[0], kNoSessions);
  EXPECT_EQ(seen[1], kEarlyAfternoon);
  EXPECT_EQ(seen[2], kDayFuture);
  EXPECT_TRUE(TRendForm::SteppingInstruments);
  EXPECT_EQ(CountMessages(TakeMessages(host->MainWindow()), kMsgRebuildSubscription), 0);
  Release(view, VK_NEXT);
  EXPECT_FALSE(TRendForm::SteppingInstruments);
  EXPECT_EQ(CountMessages(TakeMessages(host->MainWindow()), kMsgRebuildSubscription), 1);
}

// ------------------------------------------------------------------ days

TEST_F(KeysTest, DownAddsOlderDaysUpToTenUpDropsTheOldest) {
  // Down adds the next older trading day, skipping weekends: Friday the 11th first. Nine presses
  // reach ten days, down to the 1st. A further Down changes nothing, and Up drops the oldest.
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ASSERT_EQ(Dates(*view), std::vector<std::string>{"2026-12-14"});
  Press(view, VK_DOWN);
  EXPECT_EQ(Dates(*view), (std::vector<std::string>{"2026-12-11 h", "2026-12-14"}));
  for (int i = 0; i < 8; ++i) Press(view, VK_DOWN);
  ASSERT_EQ(view->Trend.DayCount(), 10);
  const std::vector<std::string> ten = Dates(*view);
  EXPECT_EQ(ten.front(), "2026-12-1 h");
  Press(view, VK_DOWN);
  EXPECT_EQ(Dates(*view), ten);
  Press(view, VK_UP);
  EXPECT_EQ(view->Trend.DayCount(), 9);
  EXPECT_EQ(Dates(*view).front(), "2026-12-2 h");
}

TEST_F(KeysTest, UpAndDownStepOneHistoryDayBackToTheLiveDay) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  DateTimeRecord friday{};
  friday.SetDate(2026, 12, 11);
  // One history day: Up moves to the day before, Down to the day after, and past Friday to the
  // live Monday.
  view->ShowHistoryDate(friday);
  ASSERT_EQ(Dates(*view), std::vector<std::string>{"2026-12-11 h"});
  Press(view, VK_UP);
  EXPECT_EQ(Dates(*view), std::vector<std::string>{"2026-12-10 h"});
  Press(view, VK_DOWN);
  Press(view, VK_DOWN);
  EXPECT_EQ(Dates(*view), std::vector<std::string>{"2026-12-14"});
  // One live day: Up does nothing.
  Press(view, VK_UP);
  EXPECT_EQ(Dates(*view), std::vector<std::string>{"2026-12-14"});
}

TEST_F(KeysTest, AnEmptyWorkdayCalendarStopsUpAndDown) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  DateTimeRecord friday{};
  friday.SetDate(2026, 12, 11);
  view->ShowHistoryDate(friday);
  // No day counts as a trading day, so neither key can find a day and the shown one stays.
  GetMarketCalendarHooks().isTradeDay = [](uint8_t, const DateTimeRecord &) { return false; };
  Press(view, VK_UP);
  EXPECT_EQ(Dates(*view), std::vector<std::string>{"2026-12-11 h"});
  Press(view, VK_DOWN);
  EXPECT_EQ(Dates(*view), std::vector<std::string>{"2026-12-11 h"});
  view->HistoryRecall(view->C1);
  GetMarketCalendarHooks().isTradeDay = [](uint8_t, const DateTimeRecord &) { return false; };
  const std::vector<std::string> live = Dates(*view);
  Press(view, VK_DOWN);
  EXPECT_EQ(Dates(*view), live);
}

// ------------------------------------------------------------------ Enter and Esc

TEST_F(KeysTest, EnterOpensTheKLineChartOrTogglesTheCrossHairByTheProperty) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // Without property bit 0x0200, Enter posts the K-line message to the page and leaves the cross
  // hair off.
  Press(view, VK_RETURN);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneKLineChart), 1);
  EXPECT_FALSE(view->CrossHair);
  view->Attr.Property |= 0x0200;
  // With the bit, Enter toggles the cross hair instead; the next mouse move is ignored, and
  // turning it off hides WatchPage.
  Press(view, VK_RETURN);
  EXPECT_TRUE(view->CrossHair);
  EXPECT_TRUE(view->IgnoreNextMouseMove);
  Press(view, VK_RETURN);
  EXPECT_FALSE(view->CrossHair);
  EXPECT_FALSE(view->WatchPage->Visible);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneKLineChart), 0);
  // On a page Enter does nothing.
  view->Attr.ModeFlags |= kTrendPricePage;
  Press(view, VK_RETURN);
  EXPECT_FALSE(view->CrossHair);
}

TEST_F(KeysTest, EscLeavesAPageDropsTheCrossHairOrGoesBack) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  view->CrossHair = true;
  // The first Esc only drops the cross hair; the second goes back.
  Press(view, VK_ESCAPE);
  EXPECT_FALSE(view->CrossHair);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneBack), 0);
  Press(view, VK_ESCAPE);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneBack), 1);
  // The price-volume page of the minute chart: every overlay goes with it.
  view->Overlays = new COverlappedStock;
  view->Overlays->Stock = H(kFutures, kEarlyAfternoon);
  // The overlay's agent id is kept so that its release can be checked after Esc.
  view->Overlays->TrendAgent = AttachDataAgent(view->Overlays->Stock, kSeriesTrend, 0, view->AgentSubscriber(), 0);
  const int32_t agent = view->Overlays->TrendAgent;
  ASSERT_GE(agent, 0);
  view->OverlayShown = true;
  view->Attr.ModeFlags = kTrendPricePage;
  // Esc on the price-volume page removes the overlay and stops its agent, clears the mode and does
  // not go back.
  Press(view, VK_ESCAPE);
  EXPECT_EQ(view->Overlays, nullptr);
  EXPECT_FALSE(view->OverlayShown);
  EXPECT_EQ(view->Attr.ModeFlags, 0);
  EXPECT_FALSE(GetDataAgent(agent)->IsActive());
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneBack), 0);
  // In tick mode the page goes and tick mode stays; the chart follows the
  // newest trade again.
  FeedTicks(view, 3000);
  view->Attr.ModeFlags = kTrendTickMode | kTrendTickPage;
  view->Tick.FirstTick = 5;
  Press(view, VK_ESCAPE);
  EXPECT_EQ(view->Attr.ModeFlags, kTrendTickMode);
  EXPECT_GT(view->Tick.FirstTick, 5);
  EXPECT_EQ(view->Tick.EndTick, 3000);
}

}  // namespace keystest
}  // namespace dynformtest
