// The intraday chart view's series feed: 2559 bursts and the 250 ms timer,
// the progress bar, the reload command and its guard, the subscription's
// limit, and the display settings' refreshes.
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "market/series/SeriesHooks.h"
#include "net/info/NormalClnt.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/trend/DynformFixture.h"
#include "views/records/RecordSettings.h"

namespace dynformtest {
namespace {

using trendtest::kDayFuture;
using trendtest::kEarlyAfternoon;
using trendtest::kFutures;

// ------------------------------------------------------------------ 2559 and the timer

TEST_F(DynformTest, TenSeriesReportsBeforeTheTimerCostOneReloadAndOnePaint) {
  // ShownInTickMode switches the view to tick mode with N16Click, so TickReloads counts reloads of
  // the tick series. Both counters are read as baselines because showing the view has already
  // reloaded and painted.
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  const uint32_t reloads = view->TickReloads;
  const uint32_t paints = view->ChartPaints;
  // Ten reports come from the trend agent. Only the first carries 100, the value the progress case
  // reads back as LoadPercent, and the rest carry 0. None of them reloads or paints on arrival.
  for (int i = 0; i < 10; ++i) SendMessageA(view->Handle, kMsgSeriesAgent, i == 0 ? 100 : 0, view->TrendAgent);
  EXPECT_EQ(view->TickReloads, reloads);
  EXPECT_EQ(view->ChartPaints, paints);
  // The flag stays 1 after ten reports rather than counting them, so a burst of any length
  // collapses into a single pending refresh.
  EXPECT_EQ(view->RefreshPending, 1);
  // The timer handler is called directly. Its first tick consumes the pending flag with exactly
  // one reload and one paint.
  view->Timer1Timer(view->Timer1);
  EXPECT_EQ(view->TickReloads, reloads + 1);
  EXPECT_EQ(view->ChartPaints, paints + 1);
  EXPECT_EQ(view->RefreshPending, 0);
  // A second tick with nothing pending paints nothing. The timer only works when a report has
  // arrived since its last run.
  view->Timer1Timer(view->Timer1);
  EXPECT_EQ(view->ChartPaints, paints + 1);
}

TEST_F(DynformTest, WhileBusyTheTimerLeavesTheRefreshPending) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  const uint32_t paints = view->ChartPaints;
  SendMessageA(view->Handle, kMsgSeriesAgent, 0, view->TrendAgent);
  // While Busy is set the tick must leave the flag standing, or the report would be lost. Clearing
  // Busy lets the very next tick deliver it.
  view->Busy = 1;
  view->Timer1Timer(view->Timer1);
  EXPECT_EQ(view->RefreshPending, 1);
  EXPECT_EQ(view->ChartPaints, paints);
  view->Busy = 0;
  view->Timer1Timer(view->Timer1);
  EXPECT_EQ(view->RefreshPending, 0);
  EXPECT_EQ(view->ChartPaints, paints + 1);
}

TEST_F(DynformTest, OnTheTickDetailPageSeriesDataRefreshesAtOnce) {
  // The view opens on the tick-detail page, which makes the view hold a full-tick agent whose
  // index is TickDetailAgent.
  TRendForm *view = Shown(H(kFutures, kDayFuture), kTrendTickPage);
  const uint32_t reloads = view->TickReloads;
  // A report from the full-tick agent neither leaves a refresh pending nor reloads the tick
  // series, and Panel2 stays shown.
  SendMessageA(view->Handle, kMsgSeriesAgent, 0, view->TickDetailAgent);
  EXPECT_EQ(view->RefreshPending, 0);
  EXPECT_TRUE(view->Panel2->Visible);
  EXPECT_EQ(view->TickReloads, reloads);  // the page reads the agent itself
}

// ------------------------------------------------------------------ agents

// Every trade of the day is asked for only by a page, the tick chart or the
// big-order filter of the tick list (a threshold above 1); each agent holds
// the view's window once however often it is attached again.
TEST_F(DynformTest, TheFullTickAgentServesPagesTheTickChartAndBigOrdersAndHoldsTheViewOnce) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  struct Case {
    const char *name;
    const char *bigOrders;
    int32_t flags;
    bool allTicks;
  };
  // The cases run in order on one view, so each AttachSeriesAgents call reattaches over the
  // previous one. This is what proves that repeated attaching never raises an agent's window
  // count. For example, "a threshold of 1" has big orders enabled yet gets no full-tick agent.
  const Case cases[] = {
      {"minute chart", "BVEnabled=0\r\nBigVol=5\r\n", 0, false},
      {"big orders", "BVEnabled=1\r\nBigVol=5\r\n", 0, true},
      {"a threshold of 1", "BVEnabled=1\r\nBigVol=1\r\n", 0, false},
      {"tick-detail page", "", kTrendTickPage, true},
      {"price-volume page", "", kTrendPricePage, true},
      {"tick chart and big orders", "BVEnabled=1\r\nBigVol=5\r\n", kTrendTickMode, true},
      {"back to the minute chart", "", 0, false},
  };
  // heldOnce checks three things: that the index is valid, that the agent has the expected type,
  // and that the view's window is held exactly once. A failed ASSERT inside the lambda returns
  // only from the lambda, not from the case.
  const auto heldOnce = [&](int32_t index, uint8_t type) {
    ASSERT_GE(index, 0);
    const CDataAgent *agent = GetDataAgent(index);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->type, type);
    EXPECT_EQ(agent->windowCount, 1u);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The settings file is rewritten before each attach so that AttachSeriesAgents reads this
    // case's big-order switch and threshold.
    tree.Write("Zenk/cfg/defui.ini", std::string("[UI]\r\n") + c.bigOrders);
    view->Attr.ModeFlags = c.flags;
    view->AttachSeriesAgents(0);
    heldOnce(view->TrendAgent, kSeriesTrend);
    heldOnce(view->TickAgent, kSeriesRecentTicks);
    // A negative TickDetailAgent means no full-tick agent is held. It must exist exactly when the
    // case expects every trade.
    EXPECT_EQ(view->TickDetailAgent >= 0, c.allTicks);
    if (c.allTicks) heldOnce(view->TickDetailAgent, kSeriesTicks);
  }
}

// ------------------------------------------------------------------ instrument change

TEST_F(DynformTest, AnotherInstrumentIsShownAndAnnouncedTheSameOneChangesNothing) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  // The main window's queue is drained so that each case counts only what its own NotifyEvent
  // posts.
  TakeMessages(host->MainWindow());
  struct Case {
    const char *name;
    STKPTR instrument;
    bool stepping;
    int linked;
    int rebuilds;
  };
  // The cases depend on their order. The third returns from kEarlyAfternoon to kDayFuture, which
  // is a real change that is announced and painted, but with SteppingInstruments set no
  // subscription rebuild is posted.
  const Case cases[] = {
      {"the same instrument", H(kFutures, kDayFuture), false, 0, 0},
      {"another instrument", H(kFutures, kEarlyAfternoon), false, 1, 1},
      {"stepping with PageDown: no rebuild per instrument", H(kFutures, kDayFuture), true, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host->messages.clear();
    // SteppingInstruments is a static of TRendForm. It is cleared right after the call so it
    // cannot leak into later cases or other tests.
    TRendForm::SteppingInstruments = c.stepping;
    const uint32_t paints = view->ChartPaints;
    view->NotifyEvent(1, c.instrument, 0, 0);
    TRendForm::SteppingInstruments = false;
    EXPECT_EQ(view->Attr.Instrument.index, c.instrument.index);
    EXPECT_EQ(static_cast<int>(std::count(host->messages.begin(), host->messages.end(), kMsgLinkedInstrument)),
              c.linked);
    EXPECT_EQ(CountMessages(TakeMessages(host->MainWindow()), kMsgRebuildSubscription), c.rebuilds);
    // Each linked announcement also costs one paint, so the same instrument causes neither an
    // announcement nor a paint.
    EXPECT_EQ(view->ChartPaints - paints, static_cast<uint32_t>(c.linked));
  }
  // After the last case the view is back on kDayFuture, whose code in the synthetic market is
  // m1509.
  EXPECT_STREQ(view->InstrumentCode, "m1509");
}

// The main window's page-turn tick and zoom command reach the view as key
// presses posted to its own window; other params post nothing.
TEST_F(DynformTest, PageTurnTicksAndZoomCommandsArePostedAsKeys) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  struct Key {
    UINT message;
    WPARAM key;
    bool operator==(const Key &) const = default;
  };
  struct Case {
    const char *name;
    int32_t code;
    int32_t param;
    std::vector<Key> posted;
  };
  // Code 8 with param 0 posts a VK_NEXT key-down and key-up. Code 15 with +1 or -1 posts only a
  // key-down of VK_UP or VK_DOWN. Any other param or code posts nothing, and NotifyEvent returns 0
  // in every case.
  const Case cases[] = {
      {"page-turn tick", 8, 0, {{WM_KEYDOWN, VK_NEXT}, {WM_KEYUP, VK_NEXT}}},
      {"another tick", 8, 1, {}},
      {"zoom in", 15, 1, {{WM_KEYDOWN, VK_UP}}},
      {"zoom out", 15, -1, {{WM_KEYDOWN, VK_DOWN}}},
      {"zoom by two", 15, 2, {}},
      {"an unknown code", 9, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The view's queue is drained first so that only the keys posted by this call are compared.
    TakeMessages(view->Handle);
    EXPECT_EQ(view->NotifyEvent(c.code, view->Attr.Instrument, c.param, 0), 0);
    std::vector<Key> keys;
    // Only key messages are collected; anything else the view posts to itself is ignored. Every
    // posted key must carry an lParam of 0.
    for (const MSG &m : TakeMessages(view->Handle)) {
      if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
        EXPECT_EQ(m.lParam, 0);
        keys.push_back(Key{m.message, m.wParam});
      }
    }
    EXPECT_EQ(keys, c.posted);
  }
}

// ------------------------------------------------------------------ progress

COLORREF PixelAt(HWND window, int x, int y) {
  // If the capture fails, the result is RGB(1, 2, 3). No scheme entry can equal it, because each
  // scheme red is at least 20, so a failed capture makes colour checks fail rather than match.
  const std::shared_ptr<PixelBuffer> pixels = CaptureWindow(window);
  return pixels != nullptr ? PixelToColor(ReadPixel(*pixels, x, y)) : RGB(1, 2, 3);
}

TEST_F(DynformTest, AProgressReportDrawsTheBarOnceOverTheTitleStrip) {
  // The chart is 400 pixels wide so the bar's length is easy to trace: 37 percent of 400 is 148
  // pixels. Pixel 147 must therefore have the bar colour and pixel 149 must not, while 148 is left
  // unchecked so either rounding passes.
  TRendForm *view = Shown(H(kFutures, kDayFuture), 0, nullptr, 400, 300);
  ASSERT_EQ(view->ChartRect.right - view->ChartRect.left, 400);
  SendMessageA(view->Handle, kMsgSeriesAgent, 37, view->TrendAgent);
  EXPECT_EQ(view->LoadPercent, 37);
  // The fixture fills the colour table with distinct colours, so a pixel of this colour can only
  // come from that entry.
  const COLORREF bar = Scheme(32);  // COLOR33
  EXPECT_EQ(PixelAt(view->Handle, 147, 10), bar);
  EXPECT_NE(PixelAt(view->Handle, 149, 10), bar);
  // Painted over, the same percentage does not draw the bar again.
  HDC dc = GetDC(view->Handle);
  // The title strip is blackened through a device context of the view's window, bypassing the view
  // itself. Any redraw of the bar would then show up as a non-black pixel.
  const RECT strip{0, 0, 400, kTrendTitleHeight};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(dc, &strip, black);
  DeleteObject(HGDI(black));
  ReleaseDC(view->Handle, dc);
  // The same 37 percent, even from another agent, leaves the strip black. The bar is drawn only
  // when the percentage changes.
  SendMessageA(view->Handle, kMsgSeriesAgent, 37, view->TickAgent);
  EXPECT_EQ(PixelAt(view->Handle, 100, 10), RGB(0, 0, 0));
  EXPECT_EQ(view->RefreshPending, 0);  // progress alone asks for no refresh
  // 100 is still stored as LoadPercent, so a finished load is recorded like any other percentage.
  SendMessageA(view->Handle, kMsgSeriesAgent, 100, view->TrendAgent);
  EXPECT_EQ(view->LoadPercent, 100);
}

// ------------------------------------------------------------------ reload

class ReloadTest : public DynformTest {
 protected:
  // The scripted requests answer infoClientExists from `online`, so the offline case can flip it.
  // The tick-count clock is put into test mode and moved 10000 ms ahead, so the first reload
  // cannot fall inside a two-second window that starts at zero. Message boxes are recorded as
  // "caption: text" and answered with IDOK.
  void SetUp() override {
    DynformTest::SetUp();
    if (HasFatalFailure()) return;
    seriesRequests_ = std::make_unique<ScriptedSeriesRequests>();
    seriesRequests_->infoClientExists = [this] { return online; };
    SetTickCountTestClock(true);
    AdvanceTickCountTestClock(10000);
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    });
  }
  // The previous message-box sink and the real clock are restored, and the scripted requests are
  // dropped, before the base fixture tears the views down.
  void TearDown() override {
    SetMessageBoxSink(previousSink_);
    SetTickCountTestClock(false);
    seriesRequests_.reset();
    DynformTest::TearDown();
  }

  // For example, market kFutures, code m1509, folder trend and extension .tr4 give Zenk/data/
  // followed by the market's folder name and then trend/m1509.tr4.
  std::string CachePath(int market, const char *code, const char *folder, const char *extension) const {
    return "Zenk/data/" + MarketFolderName(markets[static_cast<size_t>(market)]) + "/" + folder + "/" + code +
           extension;
  }
  // These are the four cache files a reload must delete. The tick folder appears twice, with two
  // extensions. The day file is kept out of this table because a reload must leave it alone.
  static constexpr const char *kFiles[][2] = {
      {"tick", ".tk1"}, {"htrend", ".ot4"}, {"trend", ".tr4"}, {"tick", ".nt2"}};
  void WriteCacheFiles(int market, const char *code) const {
    for (const auto &f : kFiles) tree.Write(CachePath(market, code, f[0], f[1]), "x");
    tree.Write(CachePath(market, code, "day", ".da2"), "x");
  }
  // Deleted counts how many of the four files are missing, so 4 means all were deleted and 0 means
  // none.
  int Deleted(int market, const char *code) const {
    int gone = 0;
    for (const auto &f : kFiles) gone += tree.Exists(CachePath(market, code, f[0], f[1])) ? 0 : 1;
    return gone;
  }

  bool online = true;
  std::vector<std::string> boxes;

 private:
  std::unique_ptr<ScriptedSeriesRequests> seriesRequests_;
  MessageBoxSink previousSink_;
};

TEST_F(ReloadTest, ASecondReloadOfTheSameInstrumentWithinTwoSecondsDeletesNothing) {
  TRendForm *m1509 = Shown(H(kFutures, kDayFuture));
  TRendForm *x1509 = Shown(H(kFutures, kEarlyAfternoon));
  struct Step {
    TRendForm *view;
    DWORD after;
    bool deletes;
  };
  // The steps trace the guard. m1509 at time T deletes. At T+1500 it is guarded and deletes
  // nothing. x1509 then deletes, and m1509 right after deletes again, because a reload of another
  // instrument clears the guard. At T+3499 (1999 ms later) m1509 is guarded, and 1 ms later,
  // exactly 2000 ms, it deletes.
  const Step steps[] = {{m1509, 0, true}, {m1509, 1500, false}, {x1509, 0, true}, {m1509, 0, true},
                        {m1509, 1999, false}, {m1509, 1, true}};
  for (const Step &s : steps) {
    const char *code = s.view == m1509 ? "m1509" : "x1509";
    SCOPED_TRACE(std::string(code) + " after " + std::to_string(s.after));
    // The files are rewritten before every step so that a deletion by an earlier step is not
    // counted again.
    WriteCacheFiles(kFutures, code);
    AdvanceTickCountTestClock(s.after);
    s.view->ReloadData();
    EXPECT_EQ(Deleted(kFutures, code), s.deletes ? 4 : 0);
    // The day file survives every reload, whether or not the reload was guarded.
    EXPECT_TRUE(tree.Exists(CachePath(kFutures, code, "day", ".da2")));
  }
  // While online, no step shows a message box.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ReloadTest, OfflineTheUserIsToldAndTheGuardDoesNotStart) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  WriteCacheFiles(kFutures, "m1509");
  // Offline, the reload deletes nothing and tells the user once. Back online, a reload deletes at
  // once, which shows the refused attempt did not start the two-second guard; it also posts one
  // subscription rebuild.
  online = false;
  view->ReloadData();
  EXPECT_EQ(Deleted(kFutures, "m1509"), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "提示: 未连接行情服务器，数据没有重新下载。");
  online = true;
  view->ReloadData();
  EXPECT_EQ(Deleted(kFutures, "m1509"), 4);
  EXPECT_EQ(CountMessages(TakeMessages(host->MainWindow()), kMsgRebuildSubscription), 1);
}

// ------------------------------------------------------------------ subscription

TEST_F(DynformTest, TheSubscriptionListGetsTheInstrumentOnceAndNothingAt256) {
  // The global market rights are saved and replaced by a single entry whose mask has every bit
  // set, then copied back after the cases.
  MarketRight saved[kMaxMarketRights];
  std::memcpy(saved, MarketRights, sizeof saved);
  std::memset(MarketRights, 0, sizeof MarketRights);
  MarketRights[0] = MarketRight{2200, 0xFFFFFFFFu};
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  struct Case {
    int filler;
    int expected;
  };
  // The filler entries STKMS(0, 100 + i) fill the list ahead of the view's entry. With 0 fillers
  // the list ends at 1, with 255 at 256, and with 256 fillers it stays at 256. Calling
  // CollectSubscriptions twice shows that the instrument is never added a second time.
  for (const Case c : {Case{0, 1}, Case{255, 256}, Case{256, 256}}) {
    SCOPED_TRACE(c.filler);
    EArray<STKMS> list(64);
    for (int i = 0; i < c.filler; ++i) list.Add(STKMS(0, static_cast<short>(i + 100)));
    view->CollectSubscriptions(&list);
    view->CollectSubscriptions(&list);
    EXPECT_EQ(list.GetCount(), c.expected);
  }
  std::memcpy(MarketRights, saved, sizeof saved);
}

// ------------------------------------------------------------------ price-volume page

TEST_F(DynformTest, ThePriceVolumePageFitsItsColumnsAndShowsNoFixedRowWithoutTrades) {
  struct Case {
    int width;
    int outer;
    int middle;
  };
  // In both widths the three columns add up to 20 less than the chart width: 20 + 100 + 20 = 160 −
  // 20, and 50 + 280 + 50 = 400 − 20. The outer columns are an eighth of the width.
  for (const Case c : {Case{160, 20, 100}, Case{400, 50, 280}}) {
    SCOPED_TRACE(c.width);
    TRendForm *view = Shown(H(kFutures, kDayFuture), kTrendPricePage, nullptr, c.width, 400);
    ASSERT_EQ(view->ChartRect.right - view->ChartRect.left, c.width);
    EXPECT_TRUE(view->Panel3->Visible);
    for (TDrawGrid *grid : {view->DrawGrid2, view->DrawGrid3}) {
      EXPECT_EQ(grid->ColCount, 3);
      EXPECT_EQ(grid->ColWidths[0], c.outer);
      EXPECT_EQ(grid->ColWidths[1], c.middle);
      EXPECT_EQ(grid->ColWidths[2], c.outer);
    }
    // With no trades the upper grid holds one row and no fixed row.
    EXPECT_EQ(view->DrawGrid2->RowCount, 1);
    EXPECT_EQ(view->DrawGrid2->FixedRows, 0);
    // A futures market shows the kinds of the trades below.
    EXPECT_TRUE(view->DrawGrid3->Visible);
    EXPECT_EQ(view->DrawGrid3->RowCount, 9);
  }
}

// ------------------------------------------------------------------ display settings

TEST_F(DynformTest, EachChangedPropertyBitRefreshesOnceAndOnlyTheOwnMarksBitReloads) {
  struct Case {
    const char *name;
    int32_t bit;
    uint32_t paints;
    uint32_t reloads;
    bool result;
  };
  // The cases run in order on one Property value, so their bits accumulate. By the cross-hair case
  // the own-marks bit 0x4000 is already set, which is why that case neither paints nor answers
  // true.
  const Case cases[] = {
      {"volume by direction", 0x1000, 1, 0, true}, {"open interest scale", 0x2000, 1, 0, true},
      {"tick average hidden", 0x0400, 1, 0, true}, {"reference in the middle", 0x0008, 1, 0, true},
      {"own marks hidden", 0x4000, 1, 1, true},
      // With the own marks hidden the answer is false.
      {"Enter toggles the cross-hair", 0x0200, 0, 0, false},
  };
  // The stored UI property is saved and zeroed before the view is made, so that it starts from 0.
  // It is written back after the cases.
  const int32_t saved = ReadUiProperty();
  WriteUiProperty(0);
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  view->Attr.Property = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t before = view->Attr.Property;
    const uint32_t paints = view->ChartPaints;
    const uint32_t reloads = view->TickReloads;
    // XOR against the view's current value flips exactly this case's bit, so ApplyViewProperties
    // sees a single changed bit.
    WriteUiProperty(before ^ c.bit);
    const bool result = view->ApplyViewProperties();
    // The view adopts the stored value whole, and only bit 0x4000 also reloads the tick series.
    EXPECT_EQ(view->Attr.Property, before ^ c.bit);
    EXPECT_EQ(view->ChartPaints - paints, c.paints);
    EXPECT_EQ(view->TickReloads - reloads, c.reloads);
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(view->Tick.ShowAverage, 0);  // 0x0400 is set now
  WriteUiProperty(saved);
}

TEST_F(DynformTest, TheAverageModeFollowsTheMainWindowsItem) {
  // Make without showing is enough, because the mode is read from the host's averageItem on each
  // call: items 0 to 3 map, in order, onto the four modes listed.
  TRendForm *view = Make(H(kFutures, kDayFuture));
  const AverageMode modes[] = {AverageMode::Server, AverageMode::Amount, AverageMode::Accumulated,
                               AverageMode::Count};
  for (int item = 0; item < 4; ++item) {
    host->averageItem = item;
    EXPECT_EQ(view->GetAverageMode(), modes[item]) << item;
  }
}

}  // namespace
}  // namespace dynformtest
