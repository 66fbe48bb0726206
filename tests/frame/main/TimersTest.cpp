// The main window's timers on the test clock: the views' periodic notices
// and the chart tick, the connection indicator, the code-table countdowns,
// the paging-key debounce, the news line, the idle lock and the quote
// strip on resize.
#include "core/base/WindowMessages.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "platform/vcl/Forms.h"
#include "tests/frame/main/FakeViewHost.h"
#include "tests/frame/main/MainformTestSupport.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace {

using mainformtest::FrameTest;
using mainformtest::Pump;
using mainformtest::SpyPane;

class Timers : public FrameTest {
 protected:
  void TearDown() override {
    TMFrame::DeleteClients();
    FrameTest::TearDown();
  }
  // Clients that exist without a connection: the indicator runs.
  void UnconnectedClients() {
    NormalClient = new TNormalClnt(nullptr);
    RealDataClient = new TRealDataClnt(nullptr);
  }
};

// SortTime 0 sorts every second, a negative value never; the refresh and
// page-turn periods count in seconds; the chart tick reaches every chart
// pane, ready or not, and nothing else.
TEST_F(Timers, PeriodicNoticesFollowTheirPeriods) {
  struct Case {
    int32_t sort, page, refresh;
    bool cycle;
    int sorts, pageTurns, refreshes;  // after 10 seconds
  };
  const Case cases[] = {
      {0, 15, 30, false, 10, 0, 0},
      {-1, 15, 30, false, 0, 0, 0},
      {3, 2, 5, true, 3, 5, 2},
      {30, 2, 4, false, 0, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sort);
    std::vector<SpyPane *> panes = OpenPage({kViewQuoteTable, kViewTrend, kViewKLine});
    panes[2]->Ready = false;
    frame->SortTicks = c.sort;
    frame->PageTicks = c.page;
    frame->RefreshTicks = c.refresh;
    frame->CyclePaging = c.cycle;
    frame->TickCounter = frame->LastSortTick = frame->LastPageTick = frame->LastRefreshTick = 0;
    frame->EnableTimer1();
    Seconds(10);
    EXPECT_EQ(panes[0]->Count(kRefreshSort), c.sorts);
    EXPECT_EQ(panes[0]->Count(kRefreshPageTurn), c.pageTurns);
    EXPECT_EQ(panes[0]->Count(kRefreshData), c.refreshes);
    EXPECT_EQ(panes[0]->Count(kRefreshChartTick), 0);
    EXPECT_EQ(panes[1]->Count(kRefreshChartTick), 10);
    // Not ready: only the chart tick.
    EXPECT_EQ(panes[2]->Count(kRefreshChartTick), 10);
    EXPECT_EQ(panes[2]->refreshes.size(), 10u);
    frame->Timer1->Enabled = false;
    delete frame->CurrentPage;
    frame->CurrentPage = nullptr;
  }
}

// The indicator over a title of four letters: 1, 2, 3, 4, 1 ...; congestion
// at 2 gives -3, then -4, -1; its end at -4 gives 5, which wraps to 1.
TEST_F(Timers, ConnectionIndicatorCycles) {
  UnconnectedClients();
  frame->ConnectionTitle = "ZENK";
  struct Step {
    bool slow;
    intptr_t tag;
    const char *hint;
  };
  const Step steps[] = {
      {false, 1, "已联机，网络正常"}, {false, 2, "已联机，网络正常"}, {false, 3, "已联机，网络正常"},
      {false, 4, "已联机，网络正常"}, {false, 1, "已联机，网络正常"}, {false, 2, "已联机，网络正常"},
      {true, -3, "已联机，行情堵塞"},  {true, -4, "已联机，行情堵塞"},  {true, -1, "已联机，行情堵塞"},
      {true, -2, "已联机，行情堵塞"},  {true, -3, "已联机，行情堵塞"},  {true, -4, "已联机，行情堵塞"},
      {false, 1, "已联机，网络正常"},
  };
  for (const Step &s : steps) {
    RealDataClient->slowNetwork = s.slow ? 1 : 0;
    frame->Timer1Timer();
    EXPECT_EQ(frame->Panel5->Tag, s.tag);
    EXPECT_EQ(std::string(frame->Panel5->Hint.c_str()), s.hint);
  }
}

// A market marked due gets a countdown of 1-300 s at the next full minute;
// after a simulated opening every due market gets 3 s at the next tick.
TEST_F(Timers, CodeTableCountdowns) {
  ASSERT_GE(GetMarketCount(), 2u);
  GetMarketData(0)->CodeTableDue = true;
  frame->TickCounter = 58;
  frame->Timer1Timer();
  EXPECT_EQ(frame->CodeTableCountdown[0], 0);
  frame->Timer1Timer();  // tick 60
  EXPECT_GE(frame->CodeTableCountdown[0], 1);
  EXPECT_LE(frame->CodeTableCountdown[0], 300);
  EXPECT_FALSE(GetMarketData(0)->CodeTableDue);

  frame->CodeTableCountdown[0] = 0;
  GetMarketData(0)->CodeTableDue = true;
  GetMarketData(1)->CodeTableDue = true;
  frame->CodeTableRefreshSoon = true;
  frame->Timer1Timer();
  EXPECT_EQ(frame->CodeTableCountdown[0], 3);
  EXPECT_EQ(frame->CodeTableCountdown[1], 3);
  EXPECT_FALSE(frame->CodeTableRefreshSoon);
  // Counted down once a second; without a client the request is skipped.
  for (int i = 0; i < 3; ++i) frame->Timer1Timer();
  EXPECT_EQ(frame->CodeTableCountdown[0], 0);
  EXPECT_EQ(frame->CodeTableCountdown[1], 0);
  // With nothing due the flag stays for the next due market.
  frame->CodeTableRefreshSoon = true;
  frame->Timer1Timer();
  EXPECT_TRUE(frame->CodeTableRefreshSoon);
}

// Paging keys held down keep the rebuild back; it follows 350 ms after the
// last key, once, and clears the quote tables' paging flags.
TEST_F(Timers, PagingKeysEndInOneRebuild350MsAfterTheLast) {
  std::vector<SpyPane *> panes = OpenPage({kViewQuoteTable, kViewTrend});
  // The quote tables' paging flags as the spies count them.
  class PagingViews : public frametest::FakeViewHost {
   public:
    using FakeViewHost::FakeViewHost;
    void ClearPagingKey(TMultiViewChild &view) override { ++static_cast<SpyPane &>(view).pagingKeyClears; }
  };
  frametest::LinesLog log;
  PagingViews views(*frame, log);
  frame->SetViewHost(&views);
  const int before = frame->Count(kMsgRebuildSubscription);
  for (int key = 0; key < 10; ++key) {
    frame->PagingKeyTick = GetTickCount();
    Advance(90);
  }
  EXPECT_EQ(frame->Count(kMsgRebuildSubscription), before);
  Advance(349 - 90);
  EXPECT_EQ(frame->Count(kMsgRebuildSubscription), before);
  Advance(60);
  EXPECT_EQ(frame->Count(kMsgRebuildSubscription), before + 1);
  EXPECT_EQ(frame->PagingKeyTick, 0u);
  EXPECT_EQ(panes[0]->pagingKeyClears, 1);
  EXPECT_EQ(panes[1]->pagingKeyClears, 0);
  Advance(1000);
  EXPECT_EQ(frame->Count(kMsgRebuildSubscription), before + 1);
  frame->SetViewHost(nullptr);
}

// The news line moves one pixel a tick; the head leaves after its width
// plus the panel's, and the next item starts 30 pixels in.
TEST_F(Timers, NewsLineScrollsAndHandsOnToTheNextItem) {
  // Wide enough that the news line keeps room beside the status panels.
  frame->SetBounds(0, 0, 2000, 600);
  const int panel = frame->Panel1->Width;
  ASSERT_GT(panel, 30);
  frame->NewsTicker.Append("first", 50);
  frame->NewsTicker.Append("second", 40);
  NewsTickerItem *second = frame->NewsTicker.First()->next;
  for (int i = 0; i < 50 + panel - 1; ++i) frame->Timer2Timer();
  EXPECT_EQ(frame->NewsTickerOffset, 50 + panel - 1);
  frame->Timer2Timer();
  EXPECT_EQ(frame->NewsTicker.First(), second);
  EXPECT_EQ(frame->NewsTickerOffset, panel - 30);
  for (int i = 0; i < 40 + 30; ++i) frame->Timer2Timer();
  // The last item comes round again.
  EXPECT_EQ(frame->NewsTicker.First(), second);
  EXPECT_EQ(frame->NewsTickerOffset, 0);
  frame->FreeNewsTicker();
}

// The one-second tick looks at usersetting.ini: an edit is found by the
// tick after it, so that a check of its own finds nothing new.
TEST_F(Timers, OneSecondTickFindsEditsOfTheUserSettings) {
  tree.Write("Zenk/cfg/usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=30\r\n");
  frame->EnableTimer1();
  Seconds(1);
  EXPECT_FALSE(CWorkdayMgr::CheckUserSettingsFile());
  tree.Write("Zenk/cfg/usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=2300,30\r\n");
  Seconds(1);
  EXPECT_FALSE(CWorkdayMgr::CheckUserSettingsFile());
  frame->Timer1->Enabled = false;
  tree.Write("Zenk/cfg/usersetting.ini", "[MktID]\r\nOpenDayAsTradeDay=2300\r\n");
  Seconds(1);
  EXPECT_TRUE(CWorkdayMgr::CheckUserSettingsFile());  // no tick: the edit was still new
}

// AutoLockSystem 5: five minutes without input lock the trading panel once,
// through its own lock button (the login page over the running login).
TEST_F(Timers, IdleTradingPanelLocksOnce) {
  frame->CreateTradingObjects();
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  panel->SetLoginState(12);
  frame->AutoLockSystem = 5;
  frame->SetBounds(0, 0, 400, 300);
  frame->OnCreate = nullptr;  // no start-up sequence: no login dialog
  frame->Show();
  SimulateMouseMove(frame->Handle, 20, 20);
  Pump();
  frame->EnableTimer1();
  Seconds(299);
  EXPECT_FALSE(frame->TradeLocked);
  EXPECT_EQ(panel->LoginState(), 12);
  Seconds(1);
  EXPECT_TRUE(frame->TradeLocked);
  EXPECT_EQ(panel->LoginState(), 0);
  EXPECT_EQ(std::string(panel->XPButton5->Caption), "解锁");
  // Locked, the idle checks stop.
  panel->XPButton5->Caption = "";
  Seconds(120);
  EXPECT_EQ(std::string(panel->XPButton5->Caption), "");
  // Not logged in to trading: no idle checks at all.
  frame->TradeLocked = false;
  panel->SetLoginState(11);
  Seconds(400);
  EXPECT_FALSE(frame->TradeLocked);
  EXPECT_EQ(panel->LoginState(), 11);
}

// A width of 1000 with 8 strip columns of 120 pixels leaves 7.
TEST_F(Timers, ResizeShrinksTheQuoteStrip) {
  struct Case {
    int width, columns, expected;
  };
  for (const Case &c : {Case{1000, 8, 7}, Case{1200, 8, 8}, Case{200, 8, 1}}) {
    frame->DrawGrid1->DefaultColWidth = 120;
    frame->DrawGrid1->ColCount = c.columns;
    frame->DrawGrid1->Visible = true;
    frame->Width = c.width;
    frame->FormResize(nullptr);
    EXPECT_EQ(frame->DrawGrid1->ColCount, c.expected) << c.width;
  }
}

}  // namespace

namespace {

constexpr char kBoxTestClass[] = "ZkTimersBoxWindow";

HWND MakeBoxWindow(HWND owner) {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kBoxTestClass;
    return RegisterClassExA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, kBoxTestClass, "box", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, owner, nullptr, nullptr,
                         nullptr);
}

// A modal box disables the main window, its owner: the one-second timer
// leaves the focus in the box (keys answer it), where a focus left in the
// disabled window itself would move on.
TEST_F(Timers, AModalBoxOverTheDisabledMainWindowKeepsTheFocus) {
  // The main window holds the focus: it becomes the active form.
  const HWND main = frame->Handle;
  SetFocus(main);
  frame->FocusChanged(frame);
  ASSERT_EQ(Screen->ActiveForm, frame);
  const HWND box = MakeBoxWindow(main);
  ASSERT_NE(box, nullptr);
  // A hidden window of the program's right behind the main window.
  const HWND hidden = MakeBoxWindow(nullptr);
  ASSERT_NE(hidden, nullptr);
  ShowWindow(hidden, SW_HIDE);
  SetWindowPos(hidden, main, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(GetWindow(main, GW_HWNDNEXT), hidden);
  EnableWindow(main, FALSE);
  SetFocus(box);
  ASSERT_EQ(GetFocus(), box);
  frame->RepairDisabledActiveWindow();
  EXPECT_EQ(GetFocus(), box);
  Seconds(2);
  EXPECT_EQ(GetFocus(), box);
  EnableWindow(main, TRUE);
  DestroyWindow(box);
  DestroyWindow(hidden);
}

}  // namespace
