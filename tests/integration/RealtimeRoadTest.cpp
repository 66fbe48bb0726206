// The real-time road over loopback against the quote-server simulator: the
// information login and market-store load, then the real-time login, a
// subscription of 256 instruments and pushes step by step. Every pushed
// change must be merged into the store with the right change mask and
// announced with 2026 once, in push order; a chart-side window attached to a
// trend agent follows the history reply and the live quotes; a connection
// dropped in the middle of a frame and a kick-out are reported with 2527.
//
// Each test ends by checking that everything the simulator received was
// well formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Memory.h"
#include "core/containers/EArray.h"
#include "core/containers/STKMS.h"
#include "core/env/UserFolder.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteMerge.h"
#include "market/store/QuoteNotice.h"
#include "market/store/STKPTR.h"
#include "net/info/InfoReplies.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/info/RequestRing.h"
#include "net/login/SessionPasswords.h"
#include "net/realtime/RealDataClnt.h"
#include "net/realtime/RealtimeRecords.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/integration/InstalledTree.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"
#include "tools/quotesim/Simulator.h"
#include "tests/integration/TestAccount.h"

namespace realtime_road_test {

namespace {

using integrationtest::kPassword;
using integrationtest::kUser;
constexpr int16_t kFuturesMarketCode = 2000;

// What the main window received: 2026 quote notices (read from the ring
// slot while the client waits) and 2527.
struct QuoteNote {
  uint32_t instrument;
  int32_t mask;
  WPARAM wParam;
};
struct LostNote {
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<QuoteNote> quoteNotes;
std::vector<LostNote> lostNotes;
std::vector<std::pair<WPARAM, LPARAM>> agentNotes;  // 2559 to the chart window
bool feedAgents = false;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgDataEvent:
      if (wParam == kDataQuote || wParam == kDataStaticPart) {
        const auto *slot = reinterpret_cast<const ZKMSGPKG *>(lParam);
        quoteNotes.push_back({slot->instrument.ToInt(), slot->mask, wParam});
        if (feedAgents) UpdateAgentsOnQuote(slot->instrument.ToInt(), slot, slot->mask);
      }
      return 0;
    case kMsgConnectionLost:
      lostNotes.push_back({wParam, lParam});
      return 0;
    case kMsgInfoReply:
      // A stored trend reply goes to the series agents as the main window
      // hands it on.
      if ((wParam >> 16) == kReplyTrend) {
        UpdateAgentsOnHistory(static_cast<uint32_t>(lParam), kSeriesTrend, 0,
                              static_cast<int32_t>(wParam & 0xFF), 0);
      }
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

LRESULT ChartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgSeriesAgent) {
    agentNotes.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The quote record without the two fields the client keeps for itself.
StkQuoteRecord Comparable(const StkQuoteRecord &q) {
  StkQuoteRecord c;
  std::memcpy(static_cast<void *>(&c), &q, sizeof c);
  c.time = PackedSecondStamp(0);
  c.fastChange = 0;
  return c;
}

bool IntegerPartsDiffer(double a, double b) { return std::trunc(a) != std::trunc(b); }

// A quote sub-record of kinds 1-6 as read from the wire.
struct WireQuote {
  int16_t marketCode = 0;
  char code[kCodeSize + 1] = {};
  int32_t high = 0, low = 0, last = 0, avgPrice = 0, settle = 0;
  bool hasSettle = false;
  double volume = 0, amount = 0;
  uint32_t openInt = 0;
  float curVolume = 0;
  int levels = 0;
  QuoteLevel bids[10] = {};
  QuoteLevel asks[10] = {};
};

template <class Head>
WireQuote ReadQuote(const uint8_t *body, int levels) {
  Head h;
  std::memcpy(&h, body, sizeof h);
  WireQuote w;
  w.marketCode = h.marketCode;
  std::memcpy(w.code, h.code, kCodeSize);
  w.high = h.high;
  w.low = h.low;
  w.last = h.last;
  w.volume = h.volume;
  w.openInt = h.openInt;
  w.amount = h.amount;
  w.curVolume = h.curVolume;
  w.avgPrice = h.avgPrice;
  w.levels = levels;
  std::memcpy(w.bids, body + sizeof h, sizeof(QuoteLevel) * levels);
  std::memcpy(w.asks, body + sizeof h + sizeof(QuoteLevel) * levels, sizeof(QuoteLevel) * levels);
  return w;
}

// The change mask a quote record must give against the quote held before it.
int32_t ExpectedQuoteMask(const StkQuoteRecord &q, const WireQuote &u) {
  int32_t mask = 0;
  if (IntegerPartsDiffer(u.curVolume, q.curVolume) && std::trunc(q.curVolume) != 0) mask |= kChangeCurVolume;
  if (u.last != q.last) mask |= kChangeLast;
  if (IntegerPartsDiffer(u.volume, q.volume) && std::trunc(q.volume) != 0) mask |= kChangeVolume;
  if (u.hasSettle && u.settle != q.settle) mask |= kChangeSettle;
  if (u.bids[0].price != q.bid[0].price) mask |= kChangeBid1Price;
  if (u.asks[0].price != q.ask[0].price) mask |= kChangeAsk1Price;
  if (u.bids[0].volume != q.bid[0].volume && q.bid[0].volume != 0) mask |= kChangeBid1Volume;
  if (u.asks[0].volume != q.ask[0].volume && q.ask[0].volume != 0) mask |= kChangeAsk1Volume;
  for (int i = 1; i < u.levels; ++i) {
    if (u.bids[i].price != q.bid[i].price) mask |= kChangeBidPrices;
    if (u.asks[i].price != q.ask[i].price) mask |= kChangeAskPrices;
    if (u.bids[i].volume != q.bid[i].volume && q.bid[i].volume != 0) mask |= kChangeBidVolumes;
    if (u.asks[i].volume != q.ask[i].volume && q.ask[i].volume != 0) mask |= kChangeAskVolumes;
  }
  if (u.volume > q.volume) {
    mask |= kChangeNewTrade;
    mask |= ClassifyTrade(u.last, q.ask[0].price, q.bid[0].price, u.asks[0].price, u.bids[0].price);
  }
  return mask;
}

// One expected notice: the instrument, the mask (when the record kind lets
// the test derive it) and which bits of the mask are compared.
struct Expected {
  uint32_t instrument;
  int32_t mask;
  int32_t compared;  // 0: the mask is not checked
  uint64_t step;
  uint8_t frameType;
  uint8_t kind;
};

// (The first instrument of the first market is 0 in integer form.)
constexpr uint32_t kNoInstrument = UINT32_MAX;

uint32_t InstrumentOf(int16_t marketCode, const char (&code)[kCodeSize + 1]) {
  const uint8_t market = FindMarketIndex(marketCode);
  if (market == kNoMarket) return kNoInstrument;
  const StkNameRecord *record = FindInstrumentByCode(code, market);
  return record == nullptr ? kNoInstrument : STKPTR(record).ToInt();
}

class RealtimeRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    integration::PrepareInstalledTree(tree_, kUser, kPassword);
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "RealtimeRoadTestMain";
    RegisterClassA(&wc);
    WNDCLASSA chart{};
    chart.lpfnWndProc = ChartProc;
    chart.lpszClassName = "RealtimeRoadTestChart";
    RegisterClassA(&chart);
    window_ = CreateWindowExA(0, "RealtimeRoadTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    quoteNotes.clear();
    lostNotes.clear();
    agentNotes.clear();
    feedAgents = false;
  }

  void TearDown() override {
    delete RealDataClient;
    RealDataClient = nullptr;
    // Notice blocks of a kick-out not taken by a test.
    MSG msg;
    while (window_ != nullptr && PeekMessageA(&msg, window_, kMsgConnectionLost, kMsgConnectionLost, PM_REMOVE)) {
      if (msg.wParam == kConnectionKickedOut) MemFree(reinterpret_cast<void *>(msg.lParam));
    }
    for (const LostNote &n : lostNotes) {
      if (n.wParam == kConnectionKickedOut && n.lParam != 0) MemFree(reinterpret_cast<void *>(n.lParam));
    }
    lostNotes.clear();
    if (sim_ != nullptr) {
      for (const quotesim::MalformedRequest &m : sim_->MalformedRequests()) {
        ADD_FAILURE() << (m.realtime ? "real-time " : "") << "malformed request of kind " << int(m.kind)
                      << " (frame type " << int(m.frameType) << "): " << m.reason;
      }
    }
    FreeDataAgents();
    SetSeriesRequestHost(nullptr);
    ResetRequestQueue();
    delete NormalClient;
    NormalClient = nullptr;
    io_.reset();
    ClearMarketTables();
    GetMarketLoadHooks() = MarketLoadHooks{};
    sim_.reset();
    socktest::DiscardQueue();
    if (chart_ != nullptr) DestroyWindow(chart_);
    if (window_ != nullptr) DestroyWindow(window_);
    SetTickCountBiasForTesting(0);
    ForgetSessionPassword(SecretKind::Login);
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  // Both logins: the information login with its downloads and the store
  // load, the information client on notices, then the real-time login to
  // the simulator's second port at the address the first login recorded.
  void LoginBoth() {
    quotesim::SimOptions options;
    options.accounts = {{kUser, kPassword}};
    options.realtime.recordPushes = true;
    sim_ = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    logintest::SetServer("127.0.0.1", sim_->Port());
    NormalClient = new TNormalClnt(window_);
    ASSERT_EQ(NormalClient->ConnectAndLogin(nullptr), kLoginOk) << NormalClient->messageText;
    // Live, with the login's rights and session.
    InstallNormalClient(NormalClient);
    ASSERT_EQ(NormalClient->DownloadMarketInfo(nullptr), 0) << NormalClient->messageText;
    InstallMarketLoadHooks();
    io_ = std::make_unique<TDataIO>(nullptr);
    ASSERT_TRUE(io_->Succeeded());
    ASSERT_NE(NormalClient, nullptr);
    ASSERT_TRUE(NormalClient->StartAsync());
    InstallSeriesRequestHooks();

    WritePrivateProfileStringA("Server", "Port2", std::to_string(sim_->RealtimePort()).c_str(), ".\\server.ini");
    RealDataClient = new TRealDataClnt(window_);
    ASSERT_TRUE(RealDataClient->ConnectAndLogin(kUser));
    ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Logins() == 1; }));
    EXPECT_EQ(sim_->Realtime().Refusals(), 0u);
  }

  // The first n instruments of the markets in table order, the futures
  // market first.
  static std::vector<STKMS> Instruments(size_t n) {
    std::vector<uint8_t> order;
    const uint8_t futures = FindMarketIndex(kFuturesMarketCode);
    if (futures != kNoMarket) order.push_back(futures);
    for (uint32_t m = 0; m < GetMarketCount(); ++m)
      if (m != futures) order.push_back(static_cast<uint8_t>(m));
    std::vector<STKMS> items;
    for (uint8_t m : order) {
      const TMarketData *store = GetMarketData(m);
      if (store == nullptr || store->quotes == nullptr) continue;
      for (uint32_t i = 0; i < store->instrumentCount && items.size() < n; ++i)
        items.emplace_back(static_cast<short>(m), static_cast<short>(i));
    }
    return items;
  }

  // Subscribes `items` (all new) and waits until the server has them.
  void Subscribe(const std::vector<STKMS> &items, size_t applied) {
    auto *list = new EArray<STKMS>(256);
    for (const STKMS &s : items) list->Add(s);
    const uint32_t before = sim_->Realtime().Subscriptions();
    ASSERT_EQ(RealDataClient->Subscribe(list, static_cast<int16_t>(items.size())), 0);
    ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Subscriptions() > before; }));
    ASSERT_EQ(sim_->Realtime().Subscription(SessionId).size(), applied);
  }

  // The notices the pushes recorded so far must give, in order, with the
  // expected masks; `model` holds the quotes as the client held them before
  // the first push and follows every push.
  std::vector<Expected> ExpectedNotices(std::map<uint32_t, StkQuoteRecord> model) const {
    std::vector<Expected> out;
    for (const quotesim::SimRtPush &p : sim_->Realtime().Pushed()) {
      if (p.sessionId != SessionId || p.frameType == kRtKickOutType || p.record.size() < 2) continue;
      uint16_t word;
      std::memcpy(&word, p.record.data(), 2);
      const uint8_t kind = SubRecordKind(word);
      const uint8_t *body = p.record.data() + 2;
      const int length = static_cast<int>(p.record.size()) - 2;
      Expected e{0, 0, 0, p.step, p.frameType, kind};
      if (kind >= kRecQuote1 && kind <= kRecSettleQuote5) {
        static const int kLevels[] = {0, 1, 5, 10, 3, 1, 5};
        const int levels = kLevels[kind];
        WireQuote u;
        if (kind <= kRecQuote3) {
          u = ReadQuote<RtQuoteHead>(body, levels);
        } else {
          u = ReadQuote<RtSettleQuoteHead>(body, levels);
          RtSettleQuoteHead h;
          std::memcpy(&h, body, sizeof h);
          u.settle = h.settle;
          u.hasSettle = true;
        }
        EXPECT_GE(length, static_cast<int>(sizeof(RtQuoteHead)) + 16 * levels);
        e.instrument = InstrumentOf(u.marketCode, u.code);
        StkQuoteRecord &q = model[e.instrument];
        e.mask = ExpectedQuoteMask(q, u);
        e.compared = ~0;
        for (int i = 0; i < levels; ++i) {
          q.bid[i] = u.bids[i];
          q.ask[i] = u.asks[i];
        }
        q.high = u.high;
        q.low = u.low;
        q.last = u.last;
        if (u.hasSettle) q.settle = u.settle;
        q.volume = u.volume;
        q.openInt = u.openInt;
        q.amount = u.amount;
        q.curVolume = u.curVolume;
        q.avgPrice = u.avgPrice;
      } else if (kind == kRecIndexQuote) {
        RtIndexQuote r;
        std::memcpy(&r, body, sizeof r);
        char code[kCodeSize + 1] = {};
        std::memcpy(code, r.code, kCodeSize);
        e.instrument = InstrumentOf(r.marketCode, code);
        StkQuoteRecord &q = model[e.instrument];
        // The current volume of an index is derived by the client: its bit
        // is left out.
        e.compared = ~kChangeCurVolume;
        if (r.last != q.last) e.mask |= kChangeLast;
        if (IntegerPartsDiffer(r.volume, q.volume) && std::trunc(q.volume) != 0) e.mask |= kChangeVolume;
        if (r.volume > q.volume) e.mask |= kChangeNewTrade;
        q.high = r.high;
        q.low = r.low;
        q.last = r.last;
        q.volume = r.volume;
        q.amount = r.amount;
      } else if (kind == kRecStaticPart) {
        RtStaticPart r;
        std::memcpy(&r, body, sizeof r);
        char code[kCodeSize + 1] = {};
        std::memcpy(code, r.code, kCodeSize);
        e.instrument = InstrumentOf(r.marketCode, code);
        StkQuoteRecord &q = model[e.instrument];
        std::memcpy(static_cast<void *>(&q), body + offsetof(RtStaticPart, preClose), 32);  // preClose .. limitDown
        if (q.preSettle == 0) q.preSettle = q.preClose;
        e.mask = kChangeSettle;
        e.compared = ~0;
      } else if (kind == kRecOptionFields) {
        RtOptionHead h;
        std::memcpy(&h, body, sizeof h);
        char code[kCodeSize + 1] = {};
        std::memcpy(code, h.code, kCodeSize);
        e.instrument = InstrumentOf(h.marketCode, code);
        e.mask = kChangeOptionFields;
        e.compared = ~0;
      } else {
        continue;  // market time and the like: no quote notice
      }
      EXPECT_NE(e.instrument, kNoInstrument) << "a pushed record of kind " << int(kind) << " names an instrument the stores lack";
      out.push_back(e);
    }
    return out;
  }

  // The client's quotes of the subscribed instruments.
  static std::map<uint32_t, StkQuoteRecord> QuotesOf(const std::vector<STKMS> &items) {
    std::map<uint32_t, StkQuoteRecord> quotes;
    for (const STKMS &s : items) {
      const TMarketData *store = GetMarketData(static_cast<uint8_t>(s.market));
      quotes[STKPTR(static_cast<uint8_t>(s.market), s.index).ToInt()] = store->quotes[s.index];
    }
    return quotes;
  }

  // Every market's quote records, byte for byte.
  static std::vector<std::string> AllQuotes() {
    std::vector<std::string> all;
    for (uint32_t m = 0; m < GetMarketCount(); ++m) {
      const TMarketData *store = GetMarketData(m);
      if (store == nullptr || store->quotes == nullptr) {
        all.emplace_back();
        continue;
      }
      all.emplace_back(reinterpret_cast<const char *>(store->quotes),
                       sizeof(StkQuoteRecord) * store->instrumentCount);
    }
    return all;
  }

  // Pumps until the notices received are as many as the pushes call for
  // and compares them one by one.
  void ExpectNoticesMatchPushes(const std::map<uint32_t, StkQuoteRecord> &before) {
    std::vector<Expected> expected;
    ASSERT_TRUE(socktest::PumpUntil([&] {
      expected = ExpectedNotices(before);
      return quoteNotes.size() >= expected.size();
    })) << quoteNotes.size() << " notices of " << expected.size();
    ASSERT_EQ(quoteNotes.size(), expected.size());
    int reported = 0;
    for (size_t i = 0; i < expected.size() && reported < 10; ++i) {
      const Expected &e = expected[i];
      const QuoteNote &n = quoteNotes[i];
      const bool same = n.instrument == e.instrument && (n.mask & e.compared) == (e.mask & e.compared) &&
                        n.wParam == (e.kind == kRecStaticPart ? kDataStaticPart : kDataQuote);
      if (!same) {
        ++reported;
        ADD_FAILURE() << "notice " << i << " (step " << e.step << ", kind " << int(e.kind) << "): instrument "
                      << n.instrument << " mask 0x" << std::hex << n.mask << ", expected instrument " << std::dec
                      << e.instrument << " mask 0x" << std::hex << (e.mask & e.compared);
      }
    }
  }

  ProgramTree tree_;
  HWND window_ = nullptr;
  HWND chart_ = nullptr;
  std::unique_ptr<quotesim::Simulator> sim_;
  std::unique_ptr<TDataIO> io_;
};

// 256 instruments subscribed and pushed for 30 steps: every notice in push
// order with its mask, one per changed instrument and step, and every
// quote record as the simulator holds it.
TEST_F(RealtimeRoadTest, PushesAreMergedAndAnnouncedOnceInOrder) {
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  const std::vector<STKMS> items = Instruments(256);
  ASSERT_EQ(items.size(), 256u);
  const std::map<uint32_t, StkQuoteRecord> before = QuotesOf(items);
  ASSERT_NO_FATAL_FAILURE(Subscribe(items, 256));
  ASSERT_NO_FATAL_FAILURE(ExpectNoticesMatchPushes(before));
  ASSERT_FALSE(quoteNotes.empty());

  for (int step = 0; step < 30; ++step) {
    const size_t from = quoteNotes.size();
    const uint64_t reached = sim_->Realtime().PushStep();
    ASSERT_NO_FATAL_FAILURE(ExpectNoticesMatchPushes(before));
    // The instruments announced at this step are those the process changed
    // at it, each once (option fields aside).
    std::multiset<uint32_t> announced;
    for (size_t i = from; i < quoteNotes.size(); ++i)
      if (quoteNotes[i].mask != kChangeOptionFields) announced.insert(quoteNotes[i].instrument);
    std::multiset<uint32_t> changed;
    for (const STKMS &s : items) {
      quotesim::RtInstrument r;
      ASSERT_TRUE(sim_->Realtime().Instrument(GetMarketCode(static_cast<uint8_t>(s.market)), s.index, &r));
      if (r.changedAt == reached) changed.insert(STKPTR(static_cast<uint8_t>(s.market), s.index).ToInt());
    }
    EXPECT_EQ(announced, changed) << "step " << reached;
  }
  // The steps traded, on both sides, and moved books.
  for (const int32_t bit : {kChangeNewTrade, kChangeBuyTrade, kChangeSellTrade, kChangeBid1Volume, kChangeAskPrices}) {
    EXPECT_TRUE(std::any_of(quoteNotes.begin(), quoteNotes.end(), [bit](const QuoteNote &n) { return (n.mask & bit) != 0; }))
        << "no notice with bit 0x" << std::hex << bit;
  }

  for (const STKMS &s : items) {
    const uint8_t market = static_cast<uint8_t>(s.market);
    quotesim::RtInstrument r;
    ASSERT_TRUE(sim_->Realtime().Instrument(GetMarketCode(market), s.index, &r));
    const StkQuoteRecord got = Comparable(GetMarketData(market)->quotes[s.index]);
    const StkQuoteRecord want = Comparable(r.quote);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "market " << GetMarketCode(market) << " index " << s.index
                                                        << " code " << r.code;
  }
}

// A list of 257 items goes out with 256: the last one is refused.
TEST_F(RealtimeRoadTest, TheTwoHundredFiftySeventhItemIsRefused) {
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  const std::vector<STKMS> items = Instruments(257);
  ASSERT_EQ(items.size(), 257u);
  ASSERT_NO_FATAL_FAILURE(Subscribe(items, 256));
  ASSERT_NE(RealDataClient->subscription, nullptr);
  EXPECT_EQ(RealDataClient->subscription->GetCount(), 256);
  const auto applied = sim_->Realtime().Subscription(SessionId);
  for (size_t i = 0; i < applied.size(); ++i) {
    EXPECT_EQ(applied[i].first, GetMarketCode(static_cast<uint8_t>(items[i].market))) << i;
    EXPECT_EQ(applied[i].second, items[i].index) << i;
  }
}

// A chart window on a trend agent: the history reply's packets (1-99), the
// rebuild (100), then live updates (0) as pushed quotes arrive.
TEST_F(RealtimeRoadTest, TrendAgentFollowsHistoryThenLiveQuotes) {
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  chart_ = CreateWindowExA(0, "RealtimeRoadTestChart", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(chart_, nullptr);
  const std::vector<STKMS> items = Instruments(8);
  ASSERT_EQ(items.size(), 8u);
  ASSERT_EQ(GetMarketCode(static_cast<uint8_t>(items[0].market)), kFuturesMarketCode);
  const STKPTR instrument(static_cast<uint8_t>(items[0].market), items[0].index);
  feedAgents = true;

  const int32_t agent = AttachDataAgent(instrument, kSeriesTrend, 0, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
  ASSERT_GE(agent, 0);
  const size_t attached = agentNotes.size();
  ASSERT_TRUE(socktest::PumpUntil([&] { return OutstandingRequestCount() == 0 && QueuedRequestCount() == 0; }));
  EXPECT_EQ(sim_->Requests(kRequestTrend), 1u);
  ASSERT_NO_FATAL_FAILURE(Subscribe(items, 8));
  ASSERT_TRUE(socktest::PumpUntil([&] {
    if (std::any_of(agentNotes.begin() + static_cast<std::ptrdiff_t>(attached), agentNotes.end(),
                    [](const auto &n) { return n.first == 0; }))
      return true;
    sim_->Realtime().PushStep();
    return false;
  }));

  // After the attach: at least one partial packet, each in 1-99 and rising,
  // then 100, then only live updates.
  std::vector<WPARAM> seen;
  for (size_t i = attached; i < agentNotes.size(); ++i) {
    EXPECT_EQ(agentNotes[i].second, agent);
    seen.push_back(agentNotes[i].first);
  }
  size_t at = 0;
  while (at < seen.size() && seen[at] >= 1 && seen[at] <= 99) ++at;
  EXPECT_GE(at, 1u) << "no partial packet";
  for (size_t i = 1; i < at; ++i) EXPECT_LT(seen[i - 1], seen[i]);
  ASSERT_LT(at, seen.size());
  EXPECT_EQ(seen[at], 100u);
  for (size_t i = at + 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], 0u) << i;
  EXPECT_EQ(seen.back(), 0u);
}

// The server drops the connection in the middle of a frame: one 2527
// (0, 1), and the stores keep the quotes merged before.
TEST_F(RealtimeRoadTest, DropMidFrameReportsOnceAndKeepsTheStores) {
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  const std::vector<STKMS> items = Instruments(64);
  ASSERT_EQ(items.size(), 64u);
  const std::map<uint32_t, StkQuoteRecord> before = QuotesOf(items);
  ASSERT_NO_FATAL_FAILURE(Subscribe(items, 64));
  sim_->Realtime().PushStep(3);
  ASSERT_NO_FATAL_FAILURE(ExpectNoticesMatchPushes(before));
  const std::vector<std::string> merged = AllQuotes();
  const size_t notices = quoteNotes.size();

  ASSERT_EQ(sim_->Realtime().DropMidFrame(), 1u);
  ASSERT_TRUE(socktest::PumpUntil([&] { return !lostNotes.empty(); }));
  // Anything else the loss might still post is given its chance.
  socktest::PumpFor(300);
  ASSERT_EQ(lostNotes.size(), 1u);
  EXPECT_EQ(lostNotes[0].wParam, 0u);
  EXPECT_EQ(lostNotes[0].lParam, kRealTimeClientLost);
  EXPECT_EQ(RealDataClient->socket, INVALID_SOCKET);
  EXPECT_EQ(quoteNotes.size(), notices);
  EXPECT_TRUE(AllQuotes() == merged) << "a cut frame changed the stores";
  // Deleting the closed client reports nothing more.
  delete RealDataClient;
  RealDataClient = nullptr;
  socktest::PumpFor(50);
  EXPECT_EQ(lostNotes.size(), 1u);
}

// A kick-out naming this session: 2527 (2, block) with the text at byte 20.
TEST_F(RealtimeRoadTest, KickOutPostsTheNotice) {
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  quotesim::SimKickOut kick;
  kick.sessionId = SessionId;
  kick.text = "您的账号已在别处登录";
  ASSERT_EQ(sim_->Realtime().SendKickOut(kick), 1u);
  ASSERT_TRUE(socktest::PumpUntil([&] { return !lostNotes.empty(); }));
  const LostNote first = lostNotes[0];
  lostNotes.erase(lostNotes.begin());
  ASSERT_EQ(first.wParam, kConnectionKickedOut);
  ASSERT_NE(first.lParam, 0);
  auto *block = reinterpret_cast<uint8_t *>(first.lParam);
  uint32_t id;
  std::memcpy(&id, block, 4);
  EXPECT_EQ(id, SessionId);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(block + 20)), kick.text);
  EXPECT_EQ(block[kKickOutNoticeSize - 1], 0);
  MemFree(block);
  // Only the connection-lost notice may follow.
  socktest::PumpFor(100);
  for (const LostNote &n : lostNotes) {
    EXPECT_EQ(n.wParam, 0u);
    EXPECT_EQ(n.lParam, kRealTimeClientLost);
  }
  EXPECT_LE(lostNotes.size(), 1u);
}

}  // namespace

}  // namespace realtime_road_test
