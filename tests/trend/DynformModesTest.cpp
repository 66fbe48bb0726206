// The intraday chart's pages, overlays from the title strip and the overlay
// commands: opening the pages, the limits of AddOverlay, the popup's items
// for an index future, removal of one overlay, a single history day, the
// remove-all command, the main window's chart buttons and the block tabs
// restored.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/WindowMessages.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "platform/user/Menu.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/trend/DynformFixture.h"

namespace dynformtest {
namespace modestest {
namespace {

using trendtest::kBasisIndex;
using trendtest::kDayFuture;
using trendtest::kDeliveryFuture;
using trendtest::kEarlyAfternoon;
using trendtest::kFutures;
using trendtest::kIndexA;
using trendtest::kIndexFuture;
using trendtest::kIndexFutures;
using trendtest::kOptions;
using trendtest::kPlainKind10;
using trendtest::kShare;
using trendtest::kShares;

class ModesTest : public DynformTest {
 protected:
  void SetUp() override {
    DynformTest::SetUp();
    if (HasFatalFailure()) return;
    seriesRequests_ = std::make_unique<ScriptedSeriesRequests>();
    // The scripted hooks stand in for the live series requests; this one reports an info client
    // present on every call.
    seriesRequests_->infoClientExists = [] { return true; };
    // Each history-trend request is recorded as the raw packed date and the instrument index; the
    // first and last arguments are ignored. Tests clear `requests` before the step they check, so
    // only that step's requests are searched.
    seriesRequests_->requestHistoryTrend = [this](int32_t, int32_t instrument, PackedMinuteStamp date,
                                                         uint32_t) { requests.push_back({date.value, instrument}); };
  }
  void TearDown() override {
    // The scripted hooks are released before the base teardown, the reverse of the order in SetUp.
    seriesRequests_.reset();
    DynformTest::TearDown();
  }

  // The overlays' instruments in chain order.
  static std::vector<STKPTR> Chain(const TRendForm *view) {
    std::vector<STKPTR> out;
    // Walks the singly linked overlay list through Next until nullptr, so a view with no overlays
    // gives an empty vector and the order is the order of the links.
    for (const COverlappedStock *o = view->Overlays; o != nullptr; o = o->Next) out.push_back(o->Stock);
    return out;
  }

  // TakeMessages drains the main window's queue, so each call counts only the rebuild messages
  // posted since the last take. Tests drain the queue themselves before the step they measure.
  int Rebuilds() { return CountMessages(TakeMessages(host->MainWindow()), kMsgRebuildSubscription); }

  // Active trend agents of an instrument (only the test's view holds any).
  static int TrendAgentsOf(const TRendForm *, STKPTR instrument) {
    int n = 0;
    // Scans every data agent slot by index and counts only those that exist, are active, are of
    // the trend kind and have the instrument's market and index.
    for (int32_t i = 0; i < GetDataAgentCount(); ++i) {
      const CDataAgent *agent = GetDataAgent(i);
      n += agent != nullptr && agent->IsActive() && agent->type == kSeriesTrend && agent->handle.market == instrument.market &&
                   agent->handle.index == instrument.index
               ? 1
               : 0;
    }
    return n;
  }

  // One history-trend request as the hook saw it; date holds PackedMinuteStamp::value, so checks
  // compare it with PackedMinuteStamp::Make(...).value.
  struct Request {
    uint32_t date;
    int32_t instrument;
  };
  std::vector<Request> requests;

 private:
  std::unique_ptr<ScriptedSeriesRequests> seriesRequests_;
};

// ------------------------------------------------------------------ pages

TEST_F(ModesTest, PageCommandsOpenTheirPageAndOthersDoNothing) {
  // One command given to SwitchSidePage, with the page bits expected afterwards and which panel
  // should show: Panel2 for the tick page, Panel3 for the price page.
  struct Case {
    int command;
    int32_t flags;  // page bits after the command
    bool tickPanel;
    bool pricePanel;
  };
  // Commands 28 and 29 open the tick page and 30 and 31 the price page; 32 and 27 leave no page
  // bit set and both panels hidden.
  const Case cases[] = {
      {28, kTrendTickPage, true, false},
      {29, kTrendTickPage, true, false},
      {30, kTrendPricePage, false, true},
      {31, kTrendPricePage, false, true},
      {32, 0, false, false},
      {27, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    // A new view for each case, so no page is left over from the previous command.
    TRendForm *view = Shown(H(kFutures, kDayFuture));
    // The tag starts at 5, so reading -1 afterwards proves the tick command reset it.
    view->OwnerDrawPanel1->Tag = 5;
    view->SwitchSidePage(c.command);
    EXPECT_EQ(view->Attr.ModeFlags & (kTrendTickPage | kTrendPricePage), c.flags);
    EXPECT_EQ(view->Panel2->Visible, c.tickPanel);
    EXPECT_EQ(view->Panel3->Visible, c.pricePanel);
    if (c.tickPanel) {
      EXPECT_EQ(view->OwnerDrawPanel1->Tag, -1);  // the last page
      EXPECT_TRUE(view->OwnerDrawPanel1->Focused());
    }
    if (c.pricePanel) {
      EXPECT_TRUE(view->DrawGrid2->Focused());
    }
    // Whenever a page opens, the full-tick agent is attached, the watch page is hidden and the
    // cross-hair is off.
    if (c.flags != 0) {
      EXPECT_GE(view->TickDetailAgent, 0);
      EXPECT_FALSE(view->WatchPage->Visible);
      EXPECT_FALSE(view->CrossHair);
    }
  }
}

TEST_F(ModesTest, ThePagesReplaceEachOtherAndKeepTheTickMode) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  view->SwitchSidePage(29);
  view->SwitchSidePage(31);
  // The second command replaces the tick page with the price page, while the tick-mode bit set by
  // ShownInTickMode stays set.
  EXPECT_EQ(view->Attr.ModeFlags, kTrendTickMode | kTrendPricePage);
  EXPECT_FALSE(view->Panel2->Visible);
  view->SwitchSidePage(28);
  EXPECT_EQ(view->Attr.ModeFlags, kTrendTickMode | kTrendTickPage);
  EXPECT_FALSE(view->Panel3->Visible);
}

TEST_F(ModesTest, AnIndexOpensNoPage) {
  TRendForm *view = Shown(H(kShares, kIndexA));
  // On an index the tick-page command sets no bit and shows no panel.
  view->SwitchSidePage(29);
  EXPECT_EQ(view->Attr.ModeFlags, 0);
  EXPECT_FALSE(view->Panel2->Visible);
}

TEST_F(ModesTest, TheContextMenuShowsTheItemsOfTheMode) {
  struct Case {
    int32_t flags;
    bool history, minute, tick;
  };
  // The history item shows only with no bits set; the minute item shows whenever any mode or page
  // bit is set; the tick item is hidden only in plain tick mode.
  const Case cases[] = {
      {0, true, false, true},
      {kTrendTickMode, false, true, false},
      {kTrendTickPage, false, true, true},
      {kTrendTickMode | kTrendPricePage, false, true, true},
  };
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    // The bits are written directly, with no page command, so the popup's items depend on
    // ModeFlags alone.
    view->Attr.ModeFlags = c.flags;
    view->PopupMenu1Popup(view->PopupMenu1);
    EXPECT_EQ(view->H1->Visible, c.history);
    EXPECT_EQ(view->Minfm->Visible, c.minute);
    EXPECT_EQ(view->Tickfm->Visible, c.tick);
    EXPECT_FALSE(view->N13->Enabled);  // no instrument picker in this program yet
  }
}

TEST_F(ModesTest, OnePaneOrTwo) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // One handler serves both items and tells them apart by its sender: N7 gives one pane with both
  // price ratios at 1.0, and N8 gives two panes with the tick chart's ratio at 0.7.
  view->N7Click(view->N7);
  EXPECT_TRUE(view->N7->Checked);
  EXPECT_EQ(view->Attr.PaneCount, 1);
  EXPECT_FLOAT_EQ(view->Trend.GetPriceRatio(), 1.0f);
  EXPECT_FLOAT_EQ(view->Tick.PriceRatio, 1.0f);
  view->N7Click(view->N8);
  EXPECT_TRUE(view->N8->Checked);
  EXPECT_FALSE(view->N7->Checked);
  EXPECT_EQ(view->Attr.PaneCount, 2);
  EXPECT_FLOAT_EQ(view->Tick.PriceRatio, 0.7f);
}

// ------------------------------------------------------------------ overlays

TEST_F(ModesTest, OverlaysStopAtSevenAndSkipTheViewsOwnAndOverlaidOnes) {
  TRendForm *view = Shown(H(kShares, kShare));
  const std::vector<STKPTR> others = {H(kShares, kIndexA),        H(kShares, kBasisIndex),
                                      H(kShares, kPlainKind10),   H(kIndexFutures, kIndexFuture),
                                      H(kIndexFutures, kDeliveryFuture), H(kOptions, 0),
                                      H(kFutures, kDayFuture),    H(kFutures, kEarlyAfternoon)};
  // Adding the view's own instrument does nothing.
  view->AddOverlay(H(kShares, kShare));
  EXPECT_TRUE(Chain(view).empty());
  view->AddOverlay(others[0]);
  // Adding the same instrument a second time is ignored: there is still one link, one trend agent
  // and one rebuild message.
  view->AddOverlay(others[0]);
  ASSERT_EQ(Chain(view).size(), 1u);
  EXPECT_TRUE(view->OverlayShown);
  EXPECT_EQ(TrendAgentsOf(view, others[0]), 1);
  EXPECT_EQ(Rebuilds(), 1);
  for (size_t i = 1; i < others.size(); ++i) view->AddOverlay(others[i]);
  const std::vector<STKPTR> chain = Chain(view);
  ASSERT_EQ(chain.size(), static_cast<size_t>(kTrendMaxOverlays));
  // The chain must match the front of the candidate list element by element, so overlays keep the
  // order in which they were added.
  EXPECT_TRUE(std::equal(chain.begin(), chain.end(), others.begin()));
  EXPECT_EQ(TrendAgentsOf(view, others[7]), 0);
  // After the adds the view is no longer busy and its timer runs again.
  EXPECT_EQ(view->Busy, 0);
  EXPECT_TRUE(view->Timer1->Enabled);
}

TEST_F(ModesTest, TheIndexFuturePopupListsTheIndexThenTheMarketsKindZeroInstruments) {
  TRendForm *view = Shown(H(kIndexFutures, kIndexFuture));
  view->AddOverlay(H(kIndexFutures, kDeliveryFuture));
  HMENU menu = CreatePopupMenu();
  std::vector<STKPTR> candidates;
  // The return value is the count of instrument items. Here the shares market's basis index comes
  // first, then the index-futures market's instruments, including the view's own.
  const int k = view->BuildOverlayMenu(menu, candidates);
  ASSERT_EQ(k, 3);
  EXPECT_EQ(candidates, (std::vector<STKPTR>{H(kShares, kBasisIndex), H(kIndexFutures, kIndexFuture),
                                             H(kIndexFutures, kDeliveryFuture)}));
  // After the k instrument items come three more: a separator, the picker item and the remove-all
  // item.
  ASSERT_EQ(GetMenuItemCount(menu), k + 3);
  for (int i = 0; i < k; ++i) {
    SCOPED_TRACE(i);
    // Instrument items carry command IDs 1 to k, one more than their position, so 0 is left free
    // for a dismissed menu.
    EXPECT_EQ(GetMenuItemID(menu, i), static_cast<UINT>(i + 1));
    const bool ticked = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
    // Only position 2, the delivery future already overlaid, is ticked.
    EXPECT_EQ(ticked, i == 2);
  }
  EXPECT_NE(GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuItemID(menu, k + 1), static_cast<UINT>(k + 2));
  EXPECT_NE(GetMenuState(menu, static_cast<UINT>(k + 1), MF_BYPOSITION) & MF_GRAYED, 0u);  // no picker
  // The remove-all item has ID k + 3 and stays enabled; RunOverlayCommand treats that ID as
  // removing every overlay.
  EXPECT_EQ(GetMenuItemID(menu, k + 2), static_cast<UINT>(k + 3));
  EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(k + 2), MF_BYPOSITION) & MF_GRAYED, 0u);
  DestroyMenu(menu);
}

TEST_F(ModesTest, TheCandidateListGrowsPastAnyFixedRoom) {
  TRendForm *view = Shown(H(kIndexFutures, kIndexFuture));
  HMENU menu = CreatePopupMenu();
  // Twenty-five placeholder items take positions 0 to 24, so the new items land at positions 25
  // and 26.
  for (int i = 0; i < 25; ++i) AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), "x");
  // The candidate vector starts at the same 25 entries as the menu.
  std::vector<STKPTR> candidates(25);
  // The call starts at position 25 and returns the new total. The vector grows to 27 entries, and
  // each item's ID is its position plus one.
  EXPECT_EQ(view->AddInstrumentItems(2300, 0, 25, menu, candidates), 27);
  ASSERT_EQ(candidates.size(), 27u);
  EXPECT_EQ(candidates[25], H(kIndexFutures, kIndexFuture));
  EXPECT_EQ(candidates[26], H(kIndexFutures, kDeliveryFuture));
  EXPECT_EQ(GetMenuItemID(menu, 26), 27u);
  // A market code no market carries adds nothing.
  EXPECT_EQ(view->AddInstrumentItems(21004, 0, 27, menu, candidates), 27);
  DestroyMenu(menu);
}

TEST_F(ModesTest, OtherInstrumentsListTheirOverlaysAndChoosingOneRemovesOnlyIt) {
  TRendForm *view = Shown(H(kShares, kShare));
  const STKPTR a = H(kShares, kIndexA), b = H(kShares, kBasisIndex), c = H(kShares, kPlainKind10);
  for (STKPTR s : {a, b, c}) view->AddOverlay(s);
  TakeMessages(host->MainWindow());
  HMENU menu = CreatePopupMenu();
  std::vector<STKPTR> candidates;
  const int k = view->BuildOverlayMenu(menu, candidates);
  ASSERT_EQ(k, 3);
  EXPECT_EQ(candidates, (std::vector<STKPTR>{a, b, c}));
  // Position 1 holds b, which is already overlaid, so it is ticked.
  EXPECT_NE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  DestroyMenu(menu);
  // Command 2 is candidates[1], which is b. Only b's link and trend agent go, the order of a and c
  // is kept, and one rebuild is posted.
  view->RunOverlayCommand(2, k, candidates);
  EXPECT_EQ(Chain(view), (std::vector<STKPTR>{a, c}));
  EXPECT_EQ(TrendAgentsOf(view, b), 0);
  EXPECT_EQ(TrendAgentsOf(view, a), 1);
  EXPECT_EQ(Rebuilds(), 1);
  // 取消叠加 removes the rest; a dismissed menu changes nothing.
  view->RunOverlayCommand(0, k, candidates);
  EXPECT_EQ(Chain(view).size(), 2u);
  view->RunOverlayCommand(k + 3, k, candidates);
  EXPECT_TRUE(Chain(view).empty());
  EXPECT_FALSE(view->OverlayShown);
}

TEST_F(ModesTest, OnASingleHistoryDayAnAddedOverlaysHistoryIsAskedForAtOnce) {
  DateTimeRecord monday{};
  // The market's time is set to a later day than the history day shown below, so that day is a
  // history day and not today.
  monday.Set(2026, 12, 14, 10, 0, 0);
  GetMarketData(kFutures)->SetMarketTime(monday);
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  DateTimeRecord friday{};
  friday.Set(2026, 12, 11, 0, 0, 0);
  view->ShowHistoryDate(friday);
  ASSERT_EQ(view->Trend.DayCount(), 1);
  ASSERT_TRUE(view->Trend.Day(0)->IsHistory());
  // The queue is drained and the requests cleared, so only what AddOverlay itself causes is
  // checked.
  TakeMessages(host->MainWindow());
  requests.clear();
  const STKPTR other = H(kFutures, kEarlyAfternoon);
  view->AddOverlay(other);
  const CTickData &day = *view->Trend.Day(0);
  // The overlay gets a slot in the shown day, not only a link in the chain.
  EXPECT_EQ(day.OverlayCount(), 1);
  EXPECT_EQ(day.OverlayInstrument(0), other);
  // A history request for the new overlay's own index on the shown day must have been sent at
  // once.
  const bool asked = std::any_of(requests.begin(), requests.end(), [&](const Request &r) {
    return r.instrument == other.index && r.date == PackedMinuteStamp::Make(2026, 12, 11).value;
  });
  EXPECT_TRUE(asked);
  // Unlike a live day, adding an overlay here posts no subscription rebuild.
  EXPECT_EQ(Rebuilds(), 0);
}

// ------------------------------------------------------------------ commands

TEST_F(ModesTest, RemoveAllWithoutOverlaysStillReattachesAndPostsTheRebuild) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  const uint32_t reloads = view->TickReloads;
  // With no overlays to remove, the command still posts one rebuild.
  view->N15Click(view->N15);
  EXPECT_EQ(Rebuilds(), 1);
  // Attached again: the tick model is loaded once more.
  EXPECT_EQ(view->TickReloads, reloads + 1);
  EXPECT_FALSE(view->OverlayShown);
}

// Overlays added and removed on a live day attach the agents again, once,
// in place of making every agent rebuild its series.
TEST_F(ModesTest, OverlayChangesAttachTheAgentsAgainInsteadOfRefreshingThem) {
  const STKPTR a = H(kShares, kIndexA), b = H(kShares, kBasisIndex);
  // Each case runs against a view with the single overlay a; left is the chain length expected
  // afterwards.
  struct Case {
    const char *what;
    std::function<void(TRendForm *, const std::vector<STKPTR> &)> run;
    size_t left;
  };
  const Case cases[] = {
      {"an overlay added", [b](TRendForm *v, const std::vector<STKPTR> &) { v->AddOverlay(b); }, 2},
      {"one removed by the popup", [](TRendForm *v, const std::vector<STKPTR> &c) { v->RunOverlayCommand(1, 1, c); }, 0},
      {"all removed", [](TRendForm *v, const std::vector<STKPTR> &) { v->N15Click(v->N15); }, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TRendForm *view = Shown(H(kShares, kShare));
    view->AddOverlay(a);
    // The rebuild posted by the first add is drained, so each case counts only its own change.
    TakeMessages(host->MainWindow());
    HMENU menu = CreatePopupMenu();
    std::vector<STKPTR> candidates;
    // The popup fills candidates with a, which the popup case then uses.
    ASSERT_EQ(view->BuildOverlayMenu(menu, candidates), 1);
    DestroyMenu(menu);
    const uint32_t reloads = view->TickReloads;
    c.run(view, candidates);
    // The attach loads the tick model again; a refresh would not.
    EXPECT_EQ(view->TickReloads, reloads + 1);
    EXPECT_EQ(Chain(view).size(), c.left);
    EXPECT_EQ(Rebuilds(), 1);
  }
}

// On a single history day the overlays' minutes stand in the day by slot:
// removing the first moves the second into its slot, with its own minutes
// read again for that day.
TEST_F(ModesTest, OnASingleHistoryDayRemovingAnOverlayReadsTheOthersAgain) {
  DateTimeRecord monday{};
  monday.Set(2026, 12, 14, 10, 0, 0);
  GetMarketData(kFutures)->SetMarketTime(monday);
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  DateTimeRecord friday{};
  friday.Set(2026, 12, 11, 0, 0, 0);
  view->ShowHistoryDate(friday);
  ASSERT_EQ(view->Trend.DayCount(), 1);
  const STKPTR a = H(kFutures, kEarlyAfternoon), b = H(kShares, kIndexA);
  // Two overlays on the one history day fill slots 0 and 1 in the order they were added.
  view->AddOverlay(a);
  view->AddOverlay(b);
  CTickData &day = *view->Trend.Day(0);
  ASSERT_EQ(day.OverlayCount(), 2);
  // The first slot holds the first overlay's minutes.
  day.SetOverlayMinuteCount(0, 42);
  // Requests are cleared so that only those sent by the removal are searched.
  requests.clear();
  // Command 1 with a count of 2 removes a, the first candidate.
  view->RunOverlayCommand(1, 2, {a, b});
  EXPECT_EQ(Chain(view), (std::vector<STKPTR>{b}));
  ASSERT_EQ(view->Trend.DayCount(), 1);
  EXPECT_EQ(day.OverlayInstrument(0), b);
  // The marker 42 is gone, so slot 0's minutes were read again for b rather than left from a.
  EXPECT_NE(day.OverlayMinuteCount(0), 42);
  const bool asked = std::any_of(requests.begin(), requests.end(), [&](const Request &r) {
    return r.instrument == b.index && r.date == PackedMinuteStamp::Make(2026, 12, 11).value;
  });
  EXPECT_TRUE(asked);
}

TEST_F(ModesTest, TheToolbarShowsTheChartsMode) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // The recorded calls are cleared so that only SyncToolbar's calls are compared.
  host->calls.clear();
  view->SyncToolbar();
  EXPECT_EQ(host->calls, (std::vector<std::string>{"ReleasePeriodTools()", "PressChartModeTool(0)"}));
  view->N16Click(nullptr);
  host->calls.clear();
  view->SyncToolbar();
  // After N16Click the mode tool pressed changes from 0 to 1.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"ReleasePeriodTools()", "PressChartModeTool(1)"}));
}

TEST_F(ModesTest, TheOverlayItemCarriesItsHotKey) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  view->UpdateMenuCaptions();
  const std::string caption = view->N13->Caption;
  // rfind from position 0 checks that the caption starts with that text.
  EXPECT_EQ(caption.rfind("商品叠加      ", 0), 0u);
  EXPECT_FALSE(view->N13->Enabled);
}

TEST_F(ModesTest, RestoringTheBlockTabsLeavesTodayOnly) {
  DateTimeRecord monday{};
  monday.Set(2026, 12, 14, 10, 0, 0);
  GetMarketData(kFutures)->SetMarketTime(monday);
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // Recalling history adds earlier days, so more than one day is shown.
  view->HistoryRecall(view->N31);
  ASSERT_GT(view->Trend.DayCount(), 1);
  view->Tick.FirstTick = 3;
  view->RestoreBlockTabs();
  ASSERT_EQ(view->Trend.DayCount(), 1);
  EXPECT_FALSE(view->Trend.Day(0)->IsHistory());
  EXPECT_EQ(view->Tick.FirstTick, -1);
  // The restore keeps the view's instrument.
  EXPECT_EQ(view->Attr.Instrument, H(kFutures, kDayFuture));
}

}  // namespace
}  // namespace modestest
}  // namespace dynformtest
