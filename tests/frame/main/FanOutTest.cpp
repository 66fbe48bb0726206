// The data events of the main window: one quote's road to the panes and the
// other consumers in their order and under their rules, the server time's
// day change, market states, views to open and the restart order.
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "market/store/CoreGlobals.h"
#include "market/store/QuoteNotice.h"
#include "net/realtime/RealtimeRecords.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/user/Paint.h"
#include "settings/Alarmodi/Alarmodi.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/frame/main/FrameHubFixture.h"
#include "controls/XPPriceEdit.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "tests/frame/main/TradingTestSupport.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/base/ViewEventCode.h"

namespace framehub {
namespace {

class FanOutTest : public FrameHubTest {
 protected:
  void TearDown() override {
    DataCenter::FreeInstance();
    FrameHubTest::TearDown();
  }
  // Sends the quote notice of the instrument as the real-time client does.
  void Quote(STKPTR instrument, int32_t mask, WPARAM kind = kDataQuote) {
    ZKMSGPKG slot{instrument, mask};
    Send(kMsgDataEvent, kind, reinterpret_cast<LPARAM>(&slot));
  }
  void ServerTime(uint32_t year, uint32_t month, uint32_t day, int32_t minutes) {
    CurrentStamp = PackedMinuteStamp::Make(year, month, day, static_cast<uint32_t>(minutes / 60),
                                           static_cast<uint32_t>(minutes % 60));
    Send(kMsgDataEvent, kDataServerTime, minutes);
  }
  // The process's alarm engine (the window's close deletes it) with one
  // alarm on cu1509 that any price fires, and a price in its quote.
  void ArmAlarm() {
    AlarmEngine = new TAlarm(frame->Handle, alarmtest::RecordingPlayer(&plays_));
    AlarmData alarm = EmptyAlarm(cu_);
    alarm.lower = 1e9f;
    ASSERT_EQ(AlarmEngine->Add(alarm), 0);
    cu_.GetQuote()->last = 352000;
  }
  AlarmData &Alarm() { return AlarmEngine->Alarms().GetData()[0]; }
  const STKPTR cu_ = Handle(recordstest::kSHFE, 1);

 private:
  alarmtest::RecordedPlays plays_;
};

TEST_F(FanOutTest, AQuoteReachesReadyPanesLastToFirstThenTheOtherConsumersInOrder) {
  std::vector<std::string> road;
  for (SpyPane *pane : {AddPane("table", kViewQuoteTable), AddPane("empty", 0), AddPane("unready", kViewKLine, false),
                        AddPane("trend", kViewTrend)}) {
    pane->trace = &road;
  }
  frame->OrderInstrument = cu_;
  frame->OrderEntryLayout = 1;
  frame->O1 = new TMenuItem(frame.get());
  frame->O1->Checked = true;
  ArmAlarm();
  frame->DrawGrid1->Visible = true;
  Quote(cu_, kChangeLast | kChangeVolume);
  // The panes, then the alarms (the order panel's price and the strip's
  // cells of the instrument follow; their own tests).
  EXPECT_EQ(road, (std::vector<std::string>{"trend", "table"}));
  EXPECT_NE(Alarm().triggered, 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, kEventQuote);
  EXPECT_EQ(events[0].instrument, cu_);
  EXPECT_EQ(events[0].param, 0);
  EXPECT_EQ(events[0].data, kChangeLast | kChangeVolume);
}

TEST_F(FanOutTest, TheStaticPartTakesTheSameRoadAndOtherKindsNone) {
  AddPane("table", kViewQuoteTable);
  Quote(cu_, kChangeSettle, kDataStaticPart);
  Quote(cu_, kChangeSettle, 0x10007);
  Quote(cu_, kChangeSettle, 0x30005);
  EXPECT_EQ(PanesTold(kEventQuote), std::vector<std::string>{"table"});
}

TEST_F(FanOutTest, TheOrderPanelPriceFollowsOnlyPriceWordsAndItsOwnInstrument) {
  struct Case {
    int layout;
    const char *box;
    STKPTR order;
    bool follows;
  };
  const STKPTR other = Handle(recordstest::kSHFE, 0);
  const std::vector<Case> cases = {
      {0, "3520", cu_, false}, {0, "对手价", cu_, true}, {0, "最新价", cu_, true}, {0, "", cu_, false},
      {1, "3520", cu_, true},  {2, "3520", cu_, true},   {3, "3520", cu_, true},   {4, "对手价", cu_, false},
      {1, "对手价", other, false},
  };
  // The trading panel with the contract table the adapter would give: the
  // price shows in the order buttons' hints (layout 0) or the bid label
  // (layout 1), the keyboard page's price box (2) or the buttons again (3).
  frame->CreateTradingObjects();
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  const tradingtest::OneContract contract("cu1509", cu_, 10);
  for (const Case &c : cases) {
    frame->OrderInstrument = c.order;
    frame->OrderEntryLayout = c.layout;
    panel->XPEdit1002->Text = c.box;
    panel->XPButton1032->Hint = "-";
    panel->Label20->Caption = "-";
    panel->XPPriceEditF7->Text = "-";
    Quote(cu_, kChangeLast);
    const bool shown = std::string(panel->XPButton1032->Hint) != "-" || std::string(panel->Label20->Caption) != "-" ||
                       std::string(panel->XPPriceEditF7->Text) != "-";
    EXPECT_EQ(shown, c.follows) << "layout " << c.layout << " box " << c.box;
  }
}

TEST_F(FanOutTest, AlarmsAreCheckedOnlyWhileTheAlarmSwitchIsOn) {
  int checks = 0;
  ArmAlarm();
  const auto quote = [&] {
    Alarm().triggered = 0;
    Quote(cu_, kChangeLast);
    checks += Alarm().triggered != 0 ? 1 : 0;
  };
  frame->O1->Checked = false;  // on at start: switched off
  quote();
  frame->O1 = new TMenuItem(frame.get());
  quote();
  frame->O1->Checked = true;
  quote();
  EXPECT_EQ(checks, 1);
}

TEST_F(FanOutTest, OnlyAStatusBarInstrumentRepaintsTheIndexPanel) {
  ConfigureMgr::Instance()->SetString(4, "StatusBar", "Stock1", "铜,2200,cu1509,0");
  auto *center = static_cast<SBStockDataCenter *>(DataCenter::GetInstance()->GetDataCenter(kSBStockDataCenter));
  ASSERT_NE(center, nullptr);
  center->LoadData(nullptr);
  frame->SetBounds(0, 0, 640, 480);
  frame->Panel2->Width = 120;
  frame->OnCreate = nullptr;  // no start-up sequence: no login dialog
  frame->Show();
  Pump();
  const HWND panel = frame->Panel2->Handle;
  RECT dirty{};
  ValidateRect(panel, nullptr);
  Quote(Handle(recordstest::kSHFE, 0), kChangeLast);
  EXPECT_FALSE(GetUpdateRect(panel, &dirty, FALSE));
  Quote(cu_, kChangeLast);
  EXPECT_TRUE(GetUpdateRect(panel, &dirty, FALSE));
}

// Fired alarms come back with each new Beijing day, also after a gap of
// days; UTC midnight is no Beijing midnight.
TEST_F(FanOutTest, AlarmsAreArmedAgainOnEachNewBeijingDay) {
  struct Step {
    uint32_t day;
    int32_t minutes;
    int rearmed;  // re-arms so far
  };
  const std::vector<std::vector<Step>> runs = {
      {{10, 959, 0}, {10, 960, 1}},                // 23:59 -> 00:00 Beijing
      {{10, 1439, 0}, {11, 0, 0}},                 // 07:59 -> 08:00 Beijing, UTC midnight
      {{10, 600, 0}, {13, 600, 1}, {13, 601, 1}},  // a gap of three days
      {{10, 0, 0}},                                // the first time of the run
  };
  for (const std::vector<Step> &run : runs) {
    LastServerClock = 0;
    LastServerBeijingDate = 0;
    int rearmed = 0;
    if (AlarmEngine == nullptr) ArmAlarm();
    for (const Step &s : run) {
      Alarm().triggered = kAlarmLower;  // fired: a new day arms it again
      ServerTime(2026, 12, s.day, s.minutes);
      rearmed += Alarm().triggered == 0 ? 1 : 0;
      EXPECT_EQ(frame->ClockMinutes, s.minutes);
      EXPECT_EQ(rearmed, s.rearmed) << "day " << s.day << " minute " << s.minutes;
    }
  }
}

TEST_F(FanOutTest, AMarketOpeningMarksItsCodeTableOrNothing) {
  TMarketData *shfe = GetMarketData(recordstest::kSHFE);
  Send(kMsgDataEvent, kDataMarketState, MarketStateParam(recordstest::kSHFE, 0, 1));
  EXPECT_FALSE(shfe->CodeTableDue);
  Send(kMsgDataEvent, kDataMarketState, MarketStateParam(recordstest::kSHFE, 1, 2));
  EXPECT_TRUE(shfe->CodeTableDue);
  shfe->CodeTableDue = false;
  shfe->TradeDayChanged = true;
  Send(kMsgDataEvent, kDataMarketState, MarketStateParam(recordstest::kSHFE, 2, 1));
  EXPECT_TRUE(shfe->CodeTableDue);
  EXPECT_FALSE(shfe->TradeDayChanged);
}

TEST_F(FanOutTest, ATrendChartOpensInTheActivePaneInTheModeOfT1) {
  for (bool tickFirst : {false, true}) {
    frame->T1->Checked = tickFirst;
    page->SetActivePane(page->ViewAt(0));
    VIEW_ATTR_15 attr{};
    attr.Kind = kViewTrend;
    attr.Instrument = cu_;
    // The request is the handler's to free.
    Send(kMsgDataEvent, 0, reinterpret_cast<LPARAM>(new VIEW_ATTR_15(attr)));
    auto *made = dynamic_cast<SpyPane *>(page->Root->First->View);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Attr.Kind, kViewTrend);
    EXPECT_EQ(made->toggles, tickFirst ? 1 : 0);
    Pump();
  }
}

TEST_F(FanOutTest, TheRestartOrderAsksNothingAndEndsTheProgramForARestart) {
  frame->OnCreate = nullptr;  // no start-up sequence: no login dialog
  // The close itself (the shutdown) is another test's; here it only hides.
  int closes = 0;
  frame->OnClose = [&closes](TObject *, TCloseAction &) { ++closes; };
  frame->Show();
  Send(kMsgDataEvent, kDataRestart, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "因系统重要数据升级，客户端必须立刻重启，点击确定完成重启。");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_TRUE(frame->RestartRequested);
  EXPECT_TRUE(frame->QuitRequested);
  EXPECT_FALSE(frame->Visible);
  EXPECT_EQ(closes, 1);
  frame->OnClose = nullptr;
}

}  // namespace
}  // namespace framehub
