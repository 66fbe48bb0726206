// The developer test menu and the option commands on the main window: the
// simulated market opening and its notice, the market clock stepped back,
// the average-price modes the trend charts read, the latency recorder and
// log, the option pane command, the screening window's and the bars'
// options dialog's openers, and the futures-market session test.
#include <memory>
#include <string>
#include <vector>

#include "core/latency/Datalog.h"
#include "core/latency/TimeRecorder.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/ui/MarketSelectDlg.h"
#include "net/realtime/RealDataClnt.h"
#include "options/board/Optionfilterform.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/kernel/TimeApi.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "views/base/MainFrameServices.h"

namespace testmenutest {

using frametest::Queued;
using recordstest::kHK;
using recordstest::kSH;
using recordstest::kSHFE;

class TestMenu : public frametest::FrameTest {
 protected:
  void TearDown() override {
    if (RealDataClient != nullptr) {
      delete RealDataClient;
      RealDataClient = nullptr;
    }
    ClearLatencyLog();
    TimeRecorder::Instance().Stop();
    FrameTest::TearDown();
  }

  // The market list answers `result` with market `market` chosen; records
  // whether the modal flag was up meanwhile.
  void AnswerMarketList(int result, int market) {
    host.market = [this, result, market](TMarketSelectDlg &dialog) {
      ++marketLists;
      modalDuringList = ModalDialogOpen;
      dialog.SelectedMarketIndex = market;
      return result;
    };
  }

  static void Click(TMenuItem *item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->OnClick) << std::string(item->Name);
    item->OnClick(item);
  }

  static DateTimeRecord At(int y, int m, int d, int h, int mi) {
    DateTimeRecord t;
    t.Set(y, m, d, h, mi, 0);
    return t;
  }

  int marketLists = 0;
  bool modalDuringList = false;
};

// 模拟市场开盘: the chosen market goes live and its notice is queued for
// the main window as the quote server's; cancelled, nothing changes.
TEST_F(TestMenu, SimulatedOpeningPostsTheMarketStateNotice) {
  struct Case {
    int result;
    int market;
    bool posted;
  };
  const Case cases[] = {{mrOk, kSHFE, true}, {mrOk, kHK, true}, {mrCancel, kSHFE, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.market);
    TMarketData *store = GetMarketData(static_cast<uint32_t>(c.market));
    ASSERT_NE(store, nullptr);
    store->marketState = kMarketDormant;
    frame->CodeTableRefreshSoon = false;
    TakeQueued();
    AnswerMarketList(c.result, c.market);
    Click(frame->O3);
    EXPECT_TRUE(modalDuringList);
    EXPECT_FALSE(ModalDialogOpen);
    int notices = 0;
    for (const Queued &q : TakeQueued()) {
      if (q.window != frame->Handle || q.message != kMsgDataEvent) continue;
      ++notices;
      EXPECT_EQ(q.wParam, 3u);
      EXPECT_EQ(q.lParam, 0x10000 + c.market * 256 + 2);
    }
    EXPECT_EQ(notices, c.posted ? 1 : 0);
    EXPECT_EQ(store->marketState, c.posted ? kMarketTrading : kMarketDormant);
    EXPECT_EQ(frame->CodeTableRefreshSoon, c.posted);
  }
  EXPECT_EQ(marketLists, 3);
}

// The notice takes the road of the server's: the market's code table is
// due, and the next second's timer asks for it in 3 s instead of 1-300.
TEST_F(TestMenu, SimulatedOpeningAsksForTheCodeTableInThreeSeconds) {
  TMarketData *store = GetMarketData(kSHFE);
  store->CodeTableDue = false;
  AnswerMarketList(mrOk, kSHFE);
  Click(frame->O3);
  Pump();
  EXPECT_TRUE(store->CodeTableDue);
  frame->TickCounter = 7;  // not a full minute
  frame->ScheduleCodeTables(GetTickCount());
  EXPECT_EQ(frame->CodeTableCountdown[kSHFE], 3);
  EXPECT_FALSE(frame->CodeTableRefreshSoon);
}

// 市场时间-1: the market's clock a calendar day back across a leap day and
// a year's end; cancelled, the clock stays.
TEST_F(TestMenu, MarketTimeStepsBackOneCalendarDay) {
  struct Case {
    DateTimeRecord before;
    int result;
    DateTimeRecord after;
    DateTimeRecord tradeDate;
  };
  const Case cases[] = {
      {At(2028, 3, 1, 10, 30), mrOk, At(2028, 2, 29, 10, 30), At(2028, 2, 29, 0, 0)},
      // A Sunday: the trade date is the Friday before.
      {At(2027, 3, 1, 10, 30), mrOk, At(2027, 2, 28, 10, 30), At(2027, 2, 26, 0, 0)},
      {At(2027, 1, 1, 9, 5), mrOk, At(2026, 12, 31, 9, 5), At(2026, 12, 31, 0, 0)},
      {At(2027, 1, 1, 9, 5), mrCancel, At(2027, 1, 1, 9, 5), At(2027, 1, 1, 0, 0)},
  };
  TMarketData *store = GetMarketData(kSHFE);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.before.year * 10000 + c.before.month * 100 + c.before.day);
    store->SetMarketTime(c.before);
    store->ComputeTradeDate();
    frame->CodeTableRefreshSoon = false;
    AnswerMarketList(c.result, kSHFE);
    Click(frame->N111);
    EXPECT_TRUE(store->marketTime.Equal(c.after))
        << +store->marketTime.year << "-" << +store->marketTime.month << "-" << +store->marketTime.day;
    EXPECT_EQ(store->minuteOfDay, c.after.hour * 60 + c.after.minute);
    // The trade date follows the clock.
    EXPECT_TRUE(store->tradeDate.SameDate(c.tradeDate)) << +store->tradeDate.year << "-" << +store->tradeDate.month << "-" << +store->tradeDate.day;
    EXPECT_EQ(frame->CodeTableRefreshSoon, c.result == mrOk);
  }
  // The other markets keep their clocks.
  const DateTimeRecord sh = GetMarketData(kSH)->marketTime;
  store->SetMarketTime(At(2028, 3, 1, 10, 30));
  Click(frame->N111);
  EXPECT_TRUE(GetMarketData(kSH)->marketTime.Equal(sh));
}

// N84 frees the three modes; a mode click while the server's mode rules
// changes nothing; the trend charts read the choice through the host.
TEST_F(TestMenu, AverageModeItems) {
  struct Step {
    TMenuItem *TMFrame::*click;
    bool n84;
    bool modesEnabled;
    bool marks[3];  // N86, N87, N88
    int32_t item;
  };
  const Step steps[] = {
      {nullptr, true, false, {true, false, false}, 0},
      {&TMFrame::N87, true, false, {true, false, false}, 0},
      {&TMFrame::N84, false, true, {true, false, false}, 1},
      {&TMFrame::N87, false, true, {false, true, false}, 2},
      {&TMFrame::N88, false, true, {false, false, true}, 3},
      {&TMFrame::N88, false, true, {false, false, true}, 3},
      {&TMFrame::N84, true, false, {false, false, true}, 0},
      {&TMFrame::N86, true, false, {false, false, true}, 0},
      {&TMFrame::N84, false, true, {false, false, true}, 3},
      {&TMFrame::N86, false, true, {true, false, false}, 1},
  };
  int n = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(n++);
    if (s.click != nullptr) Click(frame->*s.click);
    EXPECT_EQ(frame->N84->Checked, s.n84);
    TMenuItem *modes[] = {frame->N86, frame->N87, frame->N88};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(modes[i]->Enabled, s.modesEnabled) << i;
      EXPECT_EQ(modes[i]->Checked, s.marks[i]) << i;
    }
    ASSERT_EQ(GetMainFrameServices(), static_cast<MainFrameServices *>(frame));
    EXPECT_EQ(GetMainFrameServices()->TrendAverageItem(), s.item);
  }
}

// The two bar switches toggle their own marks.
TEST_F(TestMenu, BarSwitchesToggleTheirMarks) {
  for (TMenuItem *TMFrame::*item : {&TMFrame::KH1, &TMFrame::T2}) {
    EXPECT_FALSE((frame->*item)->Checked);
    Click(frame->*item);
    EXPECT_TRUE((frame->*item)->Checked);
    Click(frame->*item);
    EXPECT_FALSE((frame->*item)->Checked);
  }
}

// 开始计时, 停止计时 and 保存结果: the recorder's stamps go to
// .\SpeedTest beside the program.
TEST_F(TestMenu, LatencyRecorderItems) {
  TimeRecorder &recorder = TimeRecorder::Instance();
  Click(frame->S3);
  EXPECT_TRUE(recorder.IsRecording());
  recorder.Stamp(kQuoteLatencyKey, true, kStageReceived);
  Click(frame->T4);
  EXPECT_FALSE(recorder.IsRecording());
  recorder.Stamp(kQuoteLatencyKey, true, kStageReceived);  // not kept
  Click(frame->V2);
  const std::string saved = tree.Read("Zenk/bin/SpeedTest/Data_0.csv");
  EXPECT_FALSE(saved.empty());
  ASSERT_NE(recorder.StampsOf(kQuoteLatencyKey), nullptr);
  EXPECT_EQ(recorder.StampsOf(kQuoteLatencyKey)->size(), 1u);
  // A new start clears.
  Click(frame->S3);
  EXPECT_EQ(recorder.StampsOf(kQuoteLatencyKey), nullptr);
}

// 重新记录 and 保存结果 of the latency log: nothing without the real-time
// client; with it the log is cleared, or written to today's file.
TEST_F(TestMenu, LatencyLogItemsNeedTheRealTimeClient) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::string name = std::string(LatencyLogFileName(now).c_str()).substr(2);  // without ".\"
  const std::string file = "Zenk/bin/" + name;
  SYSTEMTIME at{};
  at.wHour = 9;
  AddLatencyLog(MakeDataLogUnit(at, 100, 2, 93000, 500));
  frame->R4Click();
  frame->V3Click();
  EXPECT_EQ(LatencyLog().size(), 1u);
  EXPECT_FALSE(tree.Exists(file));

  RealDataClient = new TRealDataClnt(frame->Handle);
  Click(frame->V3);
  ASSERT_TRUE(tree.Exists(file));
  EXPECT_FALSE(tree.Read(file).empty());
  frame->R4Click();
  EXPECT_TRUE(LatencyLog().empty());
  EXPECT_FALSE(frame->R4->Enabled);
}

// 期权报价 posts the option-board command to the page for the active pane;
// without a page nothing.
TEST_F(TestMenu, OptionQuotePostsThePaneCommand) {
  const std::vector<frametest::SpyView *> panes = Panes({kViewQuoteTable, kViewKLine});
  TakeQueued();
  Click(frame->T5);
  int hits = 0;
  for (const Queued &q : TakeQueued())
    hits += q.window == page->Handle && q.message == kMsgPaneOptionBoard && q.wParam == 0 &&
                    q.lParam == reinterpret_cast<LPARAM>(page->ActivePane)
                ? 1
                : 0;
  EXPECT_EQ(hits, 1);
  frame->CurrentPage = nullptr;
  Click(frame->T5);
  EXPECT_EQ(CountQueued(TakeQueued(), page->Handle, kMsgPaneOptionBoard), 0);
  frame->CurrentPage = page;
}

// 期权筛选 and its button: the main window's own opener makes the one
// screening form on first use and shows it again later; disabled without an
// opener; with another both reach it, modelessly.
TEST_F(TestMenu, OptionScreeningThroughItsOpener) {
  EXPECT_TRUE(frame->OptionFilt->Enabled);
  EXPECT_TRUE(frame->ToolButton8->Enabled);
  Click(frame->OptionFilt);
  Pump();
  TOptionFilterForm *screening = OptionFilterForm;
  ASSERT_NE(screening, nullptr);
  EXPECT_TRUE(screening->Visible);
  EXPECT_EQ(static_cast<TComponent *>(screening->Owner), frame);
  screening->XPButton2Click(nullptr);
  EXPECT_FALSE(screening->Visible);
  frame->ToolButton8->Click();
  Pump();
  EXPECT_EQ(OptionFilterForm, screening) << "one form, kept";
  EXPECT_TRUE(screening->Visible);
  screening->XPButton2Click(nullptr);
  frame->RegisterDialogOpener("TOptionFilterForm", nullptr);
  EXPECT_FALSE(frame->OptionFilt->Enabled);
  EXPECT_FALSE(frame->ToolButton8->Enabled);
  int opened = 0;
  bool modal = false;
  frame->RegisterDialogOpener("TOptionFilterForm", [&](TMFrame::DialogRequest &) {
    ++opened;
    modal = modal || ModalDialogOpen;
    return 0;
  });
  EXPECT_TRUE(frame->OptionFilt->Enabled);
  EXPECT_TRUE(frame->ToolButton8->Enabled);
  Click(frame->OptionFilt);
  frame->ToolButton8->Click();
  Pump();
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(modal);
  frame->RegisterDialogOpener("TOptionFilterForm", nullptr);
  EXPECT_FALSE(frame->OptionFilt->Enabled);
}

// 自定义: the options dialog opens on its page 3 without the page list,
// modally; OK reloads the status-bar instruments, cancel does nothing.
TEST_F(TestMenu, BarOptionsOpenPageThreeAndReloadTheStatusBar) {
  struct Case {
    int result;
    bool reloaded;
  };
  for (const Case &c : {Case{mrCancel, false}, Case{mrOk, true}}) {
    DataCenter::FreeInstance();
    TMFrame::DialogRequest seen;
    bool modal = false;
    frame->RegisterDialogOpener("TQuoteOptionDlg", [&](TMFrame::DialogRequest &request) {
      seen = request;
      modal = ModalDialogOpen;
      return c.result;
    });
    frame->C3Click();
    EXPECT_EQ(seen.optionPage, 3);
    EXPECT_FALSE(seen.optionPageList);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(ModalDialogOpen);
    EXPECT_EQ(DataCenter::GetInstance()->DataCenters().count(kSBStockDataCenter), c.reloaded ? 1u : 0u)
        << c.result;
  }
  // The tools menu's own options item keeps the first page and the list.
  TMFrame::DialogRequest seen;
  frame->RegisterDialogOpener("TQuoteOptionDlg", [&](TMFrame::DialogRequest &request) {
    seen = request;
    return static_cast<int>(mrCancel);
  });
  frame->O2Click();
  EXPECT_EQ(seen.optionPage, 0);
  EXPECT_TRUE(seen.optionPageList);
}

// A futures market of the five codes in its hours on a trading day makes
// the answer 1; outside them, or for other codes, 0.
TEST_F(TestMenu, TradeMarketOpenByTheFiveCodes) {
  TMarketData *futures = GetMarketData(kSHFE);  // market code 2200
  ASSERT_EQ(futures->info.code, 2200);
  struct Case {
    DateTimeRecord time;
    int open;
  };
  const Case cases[] = {
      {At(2015, 5, 12, 10, 0), 1},   // Tuesday, first session
      {At(2015, 5, 12, 10, 20), 0},  // the morning break
      {At(2015, 5, 12, 16, 0), 0},   // after the close
      {At(2015, 5, 12, 14, 59), 1},
  };
  for (const Case &c : cases) {
    futures->SetMarketTime(c.time);
    futures->ComputeTradeDate();
    EXPECT_EQ(frame->IsMarketInSession(2200), c.open) << c.time.hour * 100 + c.time.minute;
    EXPECT_EQ(frame->IsAnyTradeMarketOpen(), c.open) << c.time.hour * 100 + c.time.minute;
  }
  // The stock market in its hours is none of the five.
  futures->SetMarketTime(At(2015, 5, 12, 16, 0));
  GetMarketData(kSH)->SetMarketTime(At(2015, 5, 12, 10, 0));
  EXPECT_EQ(frame->IsMarketInSession(1000), 1);
  EXPECT_EQ(frame->IsAnyTradeMarketOpen(), 0);
  EXPECT_EQ(frame->IsMarketInSession(2000), 0);  // not loaded
}

}  // namespace testmenutest
