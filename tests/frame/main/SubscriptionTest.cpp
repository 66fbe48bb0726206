// The real-time subscription set: its sources in their order of priority,
// the rights check, the cut at 256 and the comparison with the set the
// client holds, as the frames the real-time client sends show them.
#include <optional>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "market/series/DataAgent.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketLookup.h"
#include "net/info/LoginReply.h"
#include "net/info/NormalClnt.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "net/realtime/RealtimeRecords.h"
#include "net/realtime/RealtimeWire.h"
#include "net/transport/FrameHeader.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "orders/conditions/ConditionOrders.h"
#include "settings/Alarmodi/Alarmodi.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/frame/main/FrameHubFixture.h"
#include "tests/support/LoopbackSockets.h"

namespace framehub {
namespace {

// One decoded subscription frame: `items` holds each (market code, index) pair in wire order, and
// `leading` holds the body's leadingCount. In the steps below, a whole set has `leading` equal to
// its size, and a diff counts only the added items placed at its front.
struct Sent {
  std::vector<std::pair<int, int>> items;  // market code, instrument index
  int leading = 0;
};

// Connects the real-time client to a loopback listener and keeps the accepted peer socket, so each
// test reads exactly the bytes the client sent. Market rights are widened for the run and put back
// in TearDown.
class SubscriptionTest : public FrameHubTest {
 protected:
  void SetUp() override {
    FrameHubTest::SetUp();
    // Sockets must be started before the client creates its socket; WSACleanup is the last step of
    // TearDown.
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    listener_ = std::make_unique<socktest::LoopbackListener>();
    NormalClient = new TNormalClnt(nullptr);
    RealDataClient = new TRealDataClnt(nullptr);
    ASSERT_TRUE(RealDataClient->Create(SOCK_STREAM, 0, AF_INET));
    ASSERT_TRUE(RealDataClient->Connect("127.0.0.1", listener_->port(), nullptr));
    peer_ = listener_->Accept();
    ASSERT_NE(peer_, INVALID_SOCKET);
    savedRights_[0] = MarketRights[0];
    savedRights_[1] = MarketRights[1];
    // Only codes 1000 and 2200 get a right, with every bit set. An instrument of any other market,
    // such as the kHK alarm below, is left out of the set.
    MarketRights[0] = MarketRight{1000, 0xFFFFFFFFu};
    MarketRights[1] = MarketRight{2200, 0xFFFFFFFFu};
    pane_ = AddPane("pane", kViewQuoteTable);
  }
  void TearDown() override {
    TMFrame::DeleteClients();
    if (peer_ != INVALID_SOCKET) closesocket(peer_);
    listener_.reset();
    ConditionOrderList().Clear();
    MarketRights[0] = savedRights_[0];
    MarketRights[1] = savedRights_[1];
    DataCenter::FreeInstance();
    socktest::DiscardQueue();
    FrameHubTest::TearDown();
    WSACleanup();
  }

  // The frame the last rebuild sent, or none when nothing arrived.
  std::optional<Sent> Received() {
    // A frame always has this fixed size: the header plus the whole subscription body, whatever
    // the item count. Only `count` items of the body are read back.
    constexpr int kFrame = kFrameHeaderSize + static_cast<int>(sizeof(RtSubscriptionBody));
    std::vector<char> bytes(kFrame);
    u_long on = 1;
    // The first read is non-blocking, so a rebuild that sent nothing returns none instead of
    // hanging. Once bytes have arrived, blocking reads finish the frame.
    ioctlsocket(peer_, FIONBIO, &on);
    int got = recv(peer_, bytes.data(), kFrame, 0);
    u_long off = 0;
    ioctlsocket(peer_, FIONBIO, &off);
    // A would-block error returns -1, which lands here as "nothing sent".
    if (got <= 0) return std::nullopt;
    while (got < kFrame) {
      const int more = recv(peer_, bytes.data() + got, kFrame - got, 0);
      if (more <= 0) return std::nullopt;
      got += more;
    }
    RtSubscriptionBody body;
    std::memcpy(&body, bytes.data() + kFrameHeaderSize, sizeof body);
    Sent sent;
    for (int i = 0; i < body.count; ++i) sent.items.emplace_back(body.items[i].marketCode, body.items[i].index);
    sent.leading = body.leadingCount;
    return sent;
  }

  static STKMS Item(uint8_t market, uint16_t index) { return STKMS(STKPTR(market, index)); }
  // Wire gives the pair the frame carries, with the market number turned into its market code by
  // GetMarketCode.
  static std::pair<int, int> Wire(uint8_t market, uint16_t index) { return {GetMarketCode(market), index}; }
  // The status bar's first instrument; null: no status-bar instruments.
  static void StatusBar(const char *stock1) {
    // Freeing the data center drops any loaded status-bar list, so a null `stock1` leaves the
    // status bar adding nothing.
    DataCenter::FreeInstance();
    if (stock1 == nullptr) return;
    ConfigureMgr::Instance()->SetString(4, "StatusBar", "Stock1", stock1);
    DataCenter::GetInstance()->GetDataCenter(kSBStockDataCenter)->LoadData(nullptr);
  }
  static void ConditionOn(STKPTR instrument) {
    ConditionOrder order{};
    order.Instrument = instrument;
    ConditionOrderList().Add(order);
  }

  // The armed alarms of the process's engine (made on first use; the
  // window's close deletes it).
  void SetAlarms(const std::vector<STKPTR> &instruments) {
    // The engine is made on first use only; the loop then empties it, since Remove(0) returns
    // false once nothing is left.
    if (AlarmEngine == nullptr) AlarmEngine = new TAlarm(frame->Handle, alarmtest::RecordingPlayer(&plays_));
    while (AlarmEngine->Remove(0)) {
    }
    for (STKPTR instrument : instruments) ASSERT_GE(AlarmEngine->Add(EmptyAlarm(instrument)), 0);
  }

  SpyPane *pane_ = nullptr;
  alarmtest::RecordedPlays plays_;

 private:
  std::unique_ptr<socktest::LoopbackListener> listener_;
  SOCKET peer_ = INVALID_SOCKET;
  MarketRight savedRights_[2];
};

TEST_F(SubscriptionTest, TheSetBySourceCutAndDiff) {
  using recordstest::kHK;
  using recordstest::kSH;
  using recordstest::kSHFE;
  StatusBar(nullptr);
  std::vector<STKMS> many;
  // Three hundred pane items cycling through indexes 0..18 of market 3, so duplicates are kept as
  // separate items.
  for (uint16_t i = 0; i < 300; ++i) many.push_back(Item(3, static_cast<uint16_t>(i % 19)));
  std::vector<std::pair<int, int>> cut = {Wire(kSHFE, 2), Wire(kSH, 1)};
  // The expected cut: the condition order and the one alarm with a right come first (2 items),
  // then pane items up to 256 in all. So 254 of the 300 pane items survive, and the rest, the
  // status bar and the strip are dropped.
  for (size_t i = 0; cut.size() < 256; ++i) cut.push_back(Wire(3, static_cast<uint16_t>(i % 19)));

  struct Step {
    const char *what;
    std::function<void()> setup;
    bool diff;
    std::optional<Sent> sent;
  };
  // Steps are cumulative: each setup starts from the state the previous step left. A diff step
  // sends nothing when the set is unchanged, even in a new order.
  const std::vector<Step> steps = {
      {"the panes, whole", [&] { pane_->subscribes = {Item(kSHFE, 0), Item(kSHFE, 1)}; }, false,
       Sent{{Wire(kSHFE, 0), Wire(kSHFE, 1)}, 2}},
      {"nothing changed", [] {}, true, std::nullopt},
      {"the same items in another order", [&] { pane_->subscribes = {Item(kSHFE, 1), Item(kSHFE, 0)}; }, true,
       std::nullopt},
      {"an added item goes first",
       [&] { pane_->subscribes = {Item(kSHFE, 1), Item(kSHFE, 0), Item(kSH, 0)}; }, true,
       Sent{{Wire(kSH, 0), Wire(kSHFE, 1), Wire(kSHFE, 0)}, 1}},
      {"only removals", [&] { pane_->subscribes = {Item(kSHFE, 0)}; }, true, Sent{{Wire(kSHFE, 0)}, 0}},
      {"a status-bar instrument that a pane shows is there twice",
       [&] {
         pane_->subscribes = {Item(kSHFE, 1)};
         StatusBar("铜,2200,cu1509,0");
       },
       false, Sent{{Wire(kSHFE, 1), Wire(kSHFE, 1)}, 2}},
      {"condition orders and alarms come before the panes; no right, no item",
       [&] {
         ConditionOn(STKPTR(kSHFE, 2));
         SetAlarms({STKPTR(kHK, 0), STKPTR(kSH, 1)});
         pane_->subscribes = {Item(kSHFE, 0)};
       },
       false, Sent{{Wire(kSHFE, 2), Wire(kSH, 1), Wire(kSHFE, 0), Wire(kSHFE, 1)}, 4}},
      {"past 256 the panes' tail, the status bar and the strip are cut",
       [&] {
         pane_->subscribes = many;
         frame->DrawGrid1->Visible = true;
         frame->DrawGrid1->ColCount = 4;
         frame->DrawGrid1->RowCount = 1;
         // The strip (block 0, four cells) is set up here only to show it is cut past 256.
         frame->QuoteStripBlockRecord = FindBlockById(0);
       },
       false, Sent{cut, 256}},
      {"the strip's members as far as its cells reach",
       [&] {
         pane_->subscribes.clear();
         ConditionOrderList().Clear();
         SetAlarms({});
         StatusBar(nullptr);
         // With two columns and one row the strip adds only as many members as its cells reach:
         // two here.
         frame->DrawGrid1->ColCount = 2;
       },
       false, Sent{{Wire(kSHFE, 0), Wire(kSHFE, 1)}, 2}},
      {"a hidden strip adds nothing", [&] { frame->DrawGrid1->Visible = false; }, false, Sent{{}, 0}},
  };
  for (const Step &s : steps) {
    s.setup();
    // The received frame is compared with the expectation before the next setup runs.
    frame->BuildSubscription(s.diff);
    const std::optional<Sent> sent = Received();
    ASSERT_EQ(sent.has_value(), s.sent.has_value()) << s.what;
    if (!sent) continue;
    EXPECT_EQ(sent->items, s.sent->items) << s.what;
    EXPECT_EQ(sent->leading, s.sent->leading) << s.what;
  }
}

// A market-state change empties the market's quotes; the whole set goes out
// again as new items, so that each subscribed instrument gets a full quote
// with its static part, whatever the market's type.
TEST_F(SubscriptionTest, AMarketResetSendsTheWholeSetAsNew) {
  using recordstest::kSH;
  using recordstest::kSHFE;
  StatusBar(nullptr);
  TMarketData *shfe = GetMarketData(kSHFE);
  // The market's type is changed per case and restored after the loop.
  const uint8_t savedType = shfe->info.type;
  struct Case {
    const char *what;
    uint8_t type;
    uint8_t oldState, newState;
    bool dayChanged;
    bool sent;
    bool codeTableDue;
  };
  const Case cases[] = {
      {"futures opening", 1, 1, 2, false, true, true},
      {"stock market opening", 0, 1, 2, false, true, true},
      {"spot market opening", 5, 1, 2, false, true, true},
      {"other market opening", 6, 1, 2, false, true, false},
      {"futures, new trading day", 1, 2, 1, true, true, true},
      {"futures going to sleep", 1, 2, 0, false, false, false},
  };
  pane_->subscribes = {Item(kSHFE, 0), Item(kSHFE, 1), Item(kSH, 0)};
  for (const Case &c : cases) {
    // Each case first sends the whole set, so the client holds it before the state change.
    frame->BuildSubscription(false);
    ASSERT_TRUE(Received().has_value()) << c.what;
    shfe->info.type = c.type;
    // Cleared before each change, so the expectation shows whether this change marked the code
    // table due. In the cases, types 0, 1 and 5 mark it and type 6 does not.
    shfe->CodeTableDue = false;
    shfe->TradeDayChanged = c.dayChanged;
    // A nonzero value that reads 0 afterwards shows the market's quotes were emptied. That happens
    // exactly in the cases that send.
    shfe->quotes[0].preSettle = 4321;
    Send(kMsgDataEvent, kDataMarketState, MarketStateParam(kSHFE, c.oldState, c.newState));
    const std::optional<Sent> sent = Received();
    EXPECT_EQ(shfe->CodeTableDue, c.codeTableDue) << c.what;
    EXPECT_EQ(shfe->quotes[0].preSettle == 0, c.sent) << c.what;
    ASSERT_EQ(sent.has_value(), c.sent) << c.what;
    if (!sent) continue;
    const std::vector<std::pair<int, int>> all = {Wire(kSHFE, 0), Wire(kSHFE, 1), Wire(kSH, 0)};
    EXPECT_EQ(sent->items, all) << c.what;
    EXPECT_EQ(sent->leading, 3) << c.what;
  }
  shfe->info.type = savedType;
}

TEST_F(SubscriptionTest, NothingIsBuiltWithoutBothClientsOrAPage) {
  pane_->subscribes = {Item(recordstest::kSHFE, 0)};
  TMultiViewMain *saved = frame->CurrentPage;
  // Without a current page no frame is built.
  frame->CurrentPage = nullptr;
  frame->BuildSubscription(false);
  EXPECT_FALSE(Received().has_value());
  frame->CurrentPage = saved;
  TNormalClnt *info = NormalClient;
  // Without the information client no frame is built either, even with the real-time client
  // present.
  NormalClient = nullptr;
  frame->BuildSubscription(false);
  EXPECT_FALSE(Received().has_value());
  NormalClient = info;
  // 2626: wParam 0 sends a changed set only, any other value the whole set.
  Send(kMsgRebuildSubscription, 1, 0);
  ASSERT_TRUE(Received().has_value());
  Send(kMsgRebuildSubscription, 0, 0);
  // The whole set just went out, so a changed-only rebuild finds no difference and sends nothing.
  EXPECT_FALSE(Received().has_value());
  Send(kMsgRebuildSubscription, 7, 0);
  EXPECT_TRUE(Received().has_value());
}


// The series agents' instruments count while a window holds them; a freed
// agent's slot keeps its instrument but adds nothing.
TEST_F(SubscriptionTest, OnlyAgentsInUseAddTheirInstruments) {
  using recordstest::kSH;
  using recordstest::kSHFE;
  StatusBar(nullptr);
  pane_->subscribes = {Item(kSHFE, 0)};
  // An arbitrary handle value; the agent only needs the same value for attach and detach.
  const intptr_t window = 0x5150;
  const int32_t agent = AttachDataAgent(STKPTR(kSH, 1), kSeriesTrend, 0, window, kAttachWindow);
  ASSERT_GE(agent, 0);
  frame->BuildSubscription(false);
  std::optional<Sent> sent = Received();
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->items, (std::vector<std::pair<int, int>>{Wire(kSHFE, 0), Wire(kSH, 1)}));
  // After the window lets go, the agent's instrument kSH 1 drops out of the next set.
  DetachDataAgent(agent, window, kAttachWindow);
  frame->BuildSubscription(false);
  sent = Received();
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->items, (std::vector<std::pair<int, int>>{Wire(kSHFE, 0)}));
}

}  // namespace
}  // namespace framehub
