// The intraday series agents on the real road against a simulator at 10:00
// market time: the information login and store load, the agents built from
// the day's replies, the real-time login and subscription, then pushes step
// by step.
// - The full-tick agent must hold exactly the day's trades as served
//   followed by one trade per pushed quote whose volume grew: same prices,
//   per-trade volumes and open interest, no trade twice and none left out,
//   whether the subscription's full quote arrives before the tick reply or
//   after it.
// - The trend agent must hold the served day as the client reads either
//   trend layout: open interest, the server's average and side volume of a
//   futures contract, the unweighted index and its members of an index,
//   ending at the quote a new subscriber gets.
// - Agents attached after the process has run get the live trades and
//   minutes with the day: a tick agent holds each trade once, a trend agent
//   ends at the clock's minute and the quote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/EArray.h"
#include "core/containers/STKMS.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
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

// The tests in a namespace of their own: the names below reach no other
// source compiled in the same batch.
namespace intraday_road_test {

namespace {

constexpr const char *kUser = "ticker";
constexpr const char *kPassword = "pw1357";
constexpr uint32_t kTen = 100000;

// A copy of a value, so that a field of a packed record can go into a check
// that takes its arguments by reference.
template <typename T>
T V(T value) {
  return value;
}

// What the chart window was told by its agent.
std::vector<std::pair<WPARAM, LPARAM>> agentNotes;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgDataEvent:
      if (wParam == kDataQuote || wParam == kDataStaticPart) {
        const auto *slot = reinterpret_cast<const ZKMSGPKG *>(lParam);
        UpdateAgentsOnQuote(slot->instrument.ToInt(), slot, slot->mask);
      }
      return 0;
    case kMsgInfoReply: {
      // The day's ticks and trend go to the agents as the main window hands
      // them on.
      const uint16_t detail = LOWORD(wParam);
      if (HIWORD(wParam) == kReplyTicks) {
        UpdateAgentsOnHistory(static_cast<uint32_t>(lParam), kSeriesTicks, 0, detail & 0xFF,
                              (detail >> 8) != 0 ? 1 : 0);
      } else if (HIWORD(wParam) == kReplyTrend) {
        UpdateAgentsOnHistory(static_cast<uint32_t>(lParam), kSeriesTrend, 0, detail, 0);
      }
      return 0;
    }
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

// One road: an instrument (by code, or the busiest whose code starts with
// the prefix) and whether the subscription comes before the tick reply.
struct RoadCase {
  const char *what;
  int32_t market;
  const char *code;
  const char *prefix;
  bool subscribeFirst;
};

// One trade as a tick agent holds it.
struct Trade {
  int32_t price;
  double volume;  // of the trade
  float secondQuantity;
};

// The fields of a pushed quote record (kinds 1-6) that make a trade.
struct Pushed {
  int32_t marketCode;
  std::string code;
  int32_t last;
  double volume;
  uint32_t openInt;
};

template <typename Head>
Pushed PushedQuote(const std::vector<uint8_t> &record) {  // the word, then the body
  Head h;
  std::memcpy(&h, record.data() + 2, std::min(sizeof h, record.size() - 2));
  return {h.marketCode, std::string(h.code, strnlen(h.code, kCodeSize)), h.last, h.volume, h.openInt};
}

class IntradayRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    integration::PrepareInstalledTree(tree_, kUser, kPassword);
    WNDCLASSA main{};
    main.lpfnWndProc = MainProc;
    main.lpszClassName = "IntradayRoadMain";
    RegisterClassA(&main);
    WNDCLASSA chart{};
    chart.lpfnWndProc = ChartProc;
    chart.lpszClassName = "IntradayRoadChart";
    RegisterClassA(&chart);
    window_ = CreateWindowExA(0, "IntradayRoadMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    chart_ = CreateWindowExA(0, "IntradayRoadChart", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(chart_, nullptr);
    agentNotes.clear();
  }

  void TearDown() override {
    delete RealDataClient;
    RealDataClient = nullptr;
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

  // The information login with its downloads and the store load, the
  // information client on notices, then the real-time login; the market
  // clock moves by `secondsPerStep` a step.
  void LoginBoth(uint32_t secondsPerStep = 1) {
    quotesim::SimOptions options;
    options.accounts = {{kUser, kPassword}};
    options.marketTime = kTen;
    options.cutAtMarketTime = true;
    options.realtime.secondsPerStep = secondsPerStep;
    options.realtime.recordPushes = true;
    sim_ = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    logintest::SetServer("127.0.0.1", sim_->Port());
    NormalClient = new TNormalClnt(window_);
    ASSERT_EQ(NormalClient->ConnectAndLogin(nullptr), kLoginOk) << NormalClient->messageText;
    InstallNormalClient(NormalClient);
    ASSERT_EQ(NormalClient->DownloadMarketInfo(nullptr), 0) << NormalClient->messageText;
    InstallMarketLoadHooks();
    io_ = std::make_unique<TDataIO>(nullptr);
    ASSERT_TRUE(io_->Succeeded());
    ASSERT_TRUE(NormalClient->StartAsync());
    InstallSeriesRequestHooks();

    WritePrivateProfileStringA("Server", "Port2", std::to_string(sim_->RealtimePort()).c_str(), ".\\server.ini");
    RealDataClient = new TRealDataClnt(window_);
    ASSERT_TRUE(RealDataClient->ConnectAndLogin(kUser));
    ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Logins() == 1; }));
  }

  // The instrument of a market with this code.
  static STKPTR Find(int32_t marketCode, const char *code) {
    const uint8_t market = FindMarketIndex(static_cast<int16_t>(marketCode));
    if (market == kNoMarket) return STKPTR();
    const StkNameRecord *record = FindInstrumentByCode(code, market);
    return record == nullptr ? STKPTR() : STKPTR(record);
  }

  void Subscribe(const STKPTR &instrument) {
    auto *list = new EArray<STKMS>(256);
    list->Add(STKMS(static_cast<short>(instrument.market), static_cast<short>(instrument.index)));
    const uint32_t before = sim_->Realtime().Subscriptions();
    ASSERT_EQ(RealDataClient->Subscribe(list, 1), 0);
    ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Subscriptions() > before; }));
  }

  // Waits until every request is answered and the agent was rebuilt from
  // the day's reply.
  static void WaitForReply(int32_t agent) {
    ASSERT_TRUE(socktest::PumpUntil([&] {
      const bool rebuilt = std::any_of(agentNotes.begin(), agentNotes.end(), [agent](const auto &n) {
        return n.first == 100 && n.second == agent;
      });
      return rebuilt && OutstandingRequestCount() == 0 && QueuedRequestCount() == 0;
    }));
  }

  // The busiest instrument of a market whose code starts with `prefix`, or
  // the one with this code.
  std::string CodeOf(int32_t marketCode, const std::string &code, const std::string &prefix) const {
    if (!code.empty()) return code;
    const demomarket::MarketPlan &mp = *sim_->Market().FindMarket(marketCode);
    std::string best;
    double most = -1;
    for (size_t i = 0; i < mp.instruments.size(); ++i) {
      const std::string each(mp.instruments[i].name.code, strnlen(mp.instruments[i].name.code, kCodeSize));
      const double volume = sim_->Market().Quote(marketCode, static_cast<int>(i)).volume;
      if (each.rfind(prefix, 0) == 0 && volume > most) {
        most = volume;
        best = each;
      }
    }
    return best;
  }

  // Pushes `steps` steps and waits until the client's quote of the
  // instrument is the simulator's.
  void PushAndFollow(const STKPTR &instrument, int32_t marketCode, uint64_t steps) {
    sim_->Realtime().PushStep(steps);
    quotesim::RtInstrument r;
    ASSERT_TRUE(sim_->Realtime().Instrument(marketCode, instrument.index, &r));
    ASSERT_TRUE(socktest::PumpUntil([&] {
      const StkQuoteRecord *q = instrument.GetQuote();
      return q != nullptr && q->volume == r.quote.volume && q->last == r.quote.last;
    }));
    socktest::PumpFor(50);  // anything still queued
  }

  // The trades the agent should hold: the day's as served, then one per
  // pushed quote of the instrument whose volume grew past the one before.
  std::vector<Trade> ExpectedTrades(int32_t marketCode, int index, const std::string &code) const {
    std::vector<Trade> out;
    double volume = 0;
    for (const quotesim::WireTick &t : sim_->Market().Ticks(marketCode, index)) {
      out.push_back({t.price, t.volume - volume, t.secondQuantity});
      volume = t.volume;
    }
    for (const quotesim::SimRtPush &p : sim_->Realtime().Pushed()) {
      if (p.sessionId != SessionId || p.frameType != kRtPushType || p.record.size() < 2) continue;
      uint16_t word;
      std::memcpy(&word, p.record.data(), 2);
      const uint8_t kind = SubRecordKind(word);
      if (kind < kRecQuote1 || kind > kRecSettleQuote5) continue;
      const Pushed q = kind <= kRecQuote3 ? PushedQuote<RtQuoteHead>(p.record) : PushedQuote<RtSettleQuoteHead>(p.record);
      if (q.marketCode != marketCode || q.code != code || !(q.volume > volume)) continue;
      out.push_back({q.last, q.volume - volume, static_cast<float>(q.openInt)});
      volume = q.volume;
    }
    return out;
  }

  static std::vector<Trade> HeldTrades(int32_t agent) {
    std::vector<Trade> out;
    const CDataAgent *a = GetDataAgent(agent);
    if (a == nullptr) return out;
    void *records = nullptr;
    int32_t count = 0;
    a->GetRecords(records, count);
    const auto *ticks = static_cast<const TickRecord *>(records);
    for (int32_t i = 0; i < count; ++i) out.push_back({ticks[i].price, ticks[i].volume, ticks[i].secondQuantity});
    return out;
  }

  static void ExpectSameTrades(const std::vector<Trade> &held, const std::vector<Trade> &expected,
                               bool openInterest) {
    EXPECT_EQ(held.size(), expected.size());
    int reported = 0;
    for (size_t i = 0; i < std::min(held.size(), expected.size()) && reported < 5; ++i) {
      const bool same = held[i].price == expected[i].price && held[i].volume == expected[i].volume &&
                        (!openInterest || held[i].secondQuantity == expected[i].secondQuantity);
      if (!same) {
        ++reported;
        ADD_FAILURE() << "trade " << i << " of " << expected.size() << ": price " << held[i].price << " volume "
                      << held[i].volume << " second " << held[i].secondQuantity << ", expected price "
                      << expected[i].price << " volume " << expected[i].volume << " second "
                      << expected[i].secondQuantity;
      }
    }
  }

  ProgramTree tree_;
  HWND window_ = nullptr;
  HWND chart_ = nullptr;
  std::unique_ptr<quotesim::Simulator> sim_;
  std::unique_ptr<TDataIO> io_;
};

}  // namespace

class TickAgentRoad : public IntradayRoad, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(TickAgentRoad, TheAgentHoldsExactlyTheServedAndPushedTrades) {
  const RoadCase &c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  const std::string code = CodeOf(c.market, c.code, c.prefix);
  const int index = sim_->Market().FindInstrument(*sim_->Market().FindMarket(c.market), code);
  ASSERT_GE(index, 0) << code;
  const STKPTR instrument = Find(c.market, code.c_str());
  ASSERT_TRUE(instrument.IsValid()) << code;
  ASSERT_EQ(instrument.index, index);
  const bool openInterest = sim_->Market().Quote(c.market, index).openInt > 0;

  if (c.subscribeFirst) {
    ASSERT_NO_FATAL_FAILURE(Subscribe(instrument));
    ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 0));
  }
  const int32_t agent = AttachDataAgent(instrument, kSeriesTicks, 0, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
  ASSERT_GE(agent, 0);
  ASSERT_NO_FATAL_FAILURE(WaitForReply(agent));
  EXPECT_EQ(sim_->Requests(kRequestTicks), 1u);
  if (!c.subscribeFirst) {
    ASSERT_NO_FATAL_FAILURE(Subscribe(instrument));
    ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 0));
  }
  // Nothing traded yet: the agent holds the day as served.
  ExpectSameTrades(HeldTrades(agent), ExpectedTrades(c.market, index, code), openInterest);

  for (int round = 0; round < 4; ++round) {
    ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 15));
  }
  const std::vector<Trade> expected = ExpectedTrades(c.market, index, code);
  EXPECT_GT(expected.size(), sim_->Market().Ticks(c.market, index).size() + 10) << "too few live trades";
  ExpectSameTrades(HeldTrades(agent), expected, openInterest);
  DetachDataAgent(agent, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
}

// A gold contract (open interest, night market) and a share, each with the
// subscription after the tick reply and before it.
INSTANTIATE_TEST_SUITE_P(Roads, TickAgentRoad,
                         ::testing::Values(RoadCase{"GoldAfterTheTickReply", 2000, "", "au", false},
                                           RoadCase{"GoldBeforeIt", 2000, "", "au", true},
                                           RoadCase{"ShareAfterTheTickReply", 1000, "609001", "", false},
                                           RoadCase{"ShareBeforeIt", 1000, "609001", "", true}),
                         [](const ::testing::TestParamInfo<RoadCase> &param) { return std::string(param.param.what); });

// The trend agents of a gold contract, index futures and the index 000300,
// built from the day's trend replies: every served point as the model made
// it, in the fields the reply's layout carries, the last one at the quote.
TEST_F(IntradayRoad, TheTrendAgentHoldsTheServedDayInEitherLayout) {
  struct Case {
    int32_t market;
    const char *code;
    const char *prefix;
    bool index;
  };
  const Case cases[] = {{2000, "", "au", false}, {2300, "", "IF", false}, {1000, "000300", "", true}};
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  for (const Case &c : cases) {
    const std::string code = CodeOf(c.market, c.code, c.prefix);
    SCOPED_TRACE(code);
    const int index = sim_->Market().FindInstrument(*sim_->Market().FindMarket(c.market), code);
    ASSERT_GE(index, 0);
    const STKPTR instrument = Find(c.market, code.c_str());
    ASSERT_TRUE(instrument.IsValid());
    ASSERT_NO_FATAL_FAILURE(Subscribe(instrument));
    ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 0));
    agentNotes.clear();  // a freed agent's index comes back
    const int32_t agent = AttachDataAgent(instrument, kSeriesTrend, 0, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
    ASSERT_GE(agent, 0);
    ASSERT_NO_FATAL_FAILURE(WaitForReply(agent));

    const quotesim::InstrumentHistory &history = *sim_->Market().History(c.market, index);
    const std::vector<quotesim::SimTrendPoint> served = history.TrendPoints(history.Days().size() - 1);
    void *records = nullptr;
    int32_t count = 0;
    GetDataAgent(agent)->GetRecords(records, count);
    const auto *held = static_cast<const TrendPoint *>(records);
    ASSERT_EQ(static_cast<size_t>(count), served.size());
    for (size_t i = 0; i < served.size(); ++i) {
      const TrendPoint &h = held[i];
      const quotesim::SimTrendPoint &s = served[i];
      ASSERT_EQ(V(h.price), s.price) << "point " << i;
      ASSERT_EQ(V(h.volume), s.volume) << "point " << i;
      if (c.index) {
        ASSERT_EQ(V(h.counter1), s.breadth.deviation) << "point " << i;
        ASSERT_EQ(V(h.counter2), s.breadth.rising) << "point " << i;
        ASSERT_EQ(V(h.counter3), s.breadth.falling) << "point " << i;
      } else {
        ASSERT_EQ(V(h.openInt), s.openInt) << "point " << i;
        ASSERT_EQ(V(h.avgPrice), s.avgPrice) << "point " << i;
        ASSERT_EQ(V(h.sideVolume), static_cast<float>(s.sideVolume)) << "point " << i;
        ASSERT_EQ(V(h.otherVolume), static_cast<float>(s.volume - static_cast<float>(s.sideVolume))) << "point " << i;
      }
    }
    const StkQuoteRecord &q = *instrument.GetQuote();
    const TrendPoint &last = held[count - 1];
    EXPECT_EQ(V(last.price), V(q.last));
    EXPECT_EQ(V(last.volume), V(q.volume));
    if (c.index) {
      EXPECT_EQ(V(last.counter1), V(q.counter1));
      EXPECT_EQ(V(last.counter2), V(q.counter2));
      EXPECT_EQ(V(last.counter3), V(q.counter3));
    } else {
      EXPECT_EQ(V(last.openInt), static_cast<int32_t>(q.openInt));
      EXPECT_EQ(V(last.avgPrice), V(q.avgPrice));
    }
    DetachDataAgent(agent, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
  }
}

// A tick agent attached after the process has traded for a while, the
// subscription made before: the tick reply carries the live trades as well,
// so the agent holds the served day, the trades since and those pushed after
// the reply, each once.
class LateTickAgentRoad : public IntradayRoad, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(LateTickAgentRoad, TheAgentHoldsTheLiveTradesOnce) {
  const RoadCase &c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoginBoth());
  const std::string code = CodeOf(c.market, c.code, c.prefix);
  const int index = sim_->Market().FindInstrument(*sim_->Market().FindMarket(c.market), code);
  ASSERT_GE(index, 0) << code;
  const STKPTR instrument = Find(c.market, code.c_str());
  ASSERT_TRUE(instrument.IsValid()) << code;
  const bool openInterest = sim_->Market().Quote(c.market, index).openInt > 0;
  ASSERT_NO_FATAL_FAILURE(Subscribe(instrument));
  ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 0));
  for (int round = 0; round < 2; ++round) {
    ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 15));
  }

  const int32_t agent = AttachDataAgent(instrument, kSeriesTicks, 0, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
  ASSERT_GE(agent, 0);
  ASSERT_NO_FATAL_FAILURE(WaitForReply(agent));
  const std::vector<Trade> before = ExpectedTrades(c.market, index, code);
  EXPECT_GT(before.size(), sim_->Market().Ticks(c.market, index).size() + 5) << "too few live trades";
  ExpectSameTrades(HeldTrades(agent), before, openInterest);

  for (int round = 0; round < 2; ++round) {
    ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 15));
  }
  const std::vector<Trade> after = ExpectedTrades(c.market, index, code);
  EXPECT_GT(after.size(), before.size());
  ExpectSameTrades(HeldTrades(agent), after, openInterest);
  DetachDataAgent(agent, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
}

INSTANTIATE_TEST_SUITE_P(Roads, LateTickAgentRoad,
                         ::testing::Values(RoadCase{"Gold", 2000, "", "au", true},
                                           RoadCase{"Share", 1000, "609001", "", true}),
                         [](const ::testing::TestParamInfo<RoadCase> &param) { return std::string(param.param.what); });

// Trend agents attached after the clock has moved on a minute a step: each
// holds a point for the opening and every minute up to the clock's, the last
// one at the quote the client holds.
TEST_F(IntradayRoad, ALateTrendAgentEndsAtTheClocksMinuteAndTheQuote) {
  struct Case {
    int32_t market;
    const char *code;
    const char *prefix;
    bool index;
  };
  const Case cases[] = {{2000, "", "au", false}, {2300, "", "IF", false}, {1000, "000300", "", true}};
  ASSERT_NO_FATAL_FAILURE(LoginBoth(60));
  for (const Case &c : cases) {
    const std::string code = CodeOf(c.market, c.code, c.prefix);
    SCOPED_TRACE(code);
    const int index = sim_->Market().FindInstrument(*sim_->Market().FindMarket(c.market), code);
    ASSERT_GE(index, 0);
    const STKPTR instrument = Find(c.market, code.c_str());
    ASSERT_TRUE(instrument.IsValid());
    ASSERT_NO_FATAL_FAILURE(Subscribe(instrument));
    ASSERT_NO_FATAL_FAILURE(PushAndFollow(instrument, c.market, 5));
    agentNotes.clear();  // a freed agent's index comes back
    const int32_t agent = AttachDataAgent(instrument, kSeriesTrend, 0, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
    ASSERT_GE(agent, 0);
    ASSERT_NO_FATAL_FAILURE(WaitForReply(agent));

    // Served to 10:00, then one minute a step (all before the morning break).
    const quotesim::InstrumentHistory &history = *sim_->Market().History(c.market, index);
    const size_t served = history.MinuteBars(history.Days().size() - 1).size();
    void *records = nullptr;
    int32_t count = 0;
    GetDataAgent(agent)->GetRecords(records, count);
    const auto *held = static_cast<const TrendPoint *>(records);
    ASSERT_EQ(static_cast<size_t>(count), served + sim_->Realtime().Step() + 1);
    for (int32_t i = 1; i < count; ++i) ASSERT_GE(V(held[i].volume), V(held[i - 1].volume)) << "point " << i;
    const StkQuoteRecord &q = *instrument.GetQuote();
    const TrendPoint &last = held[count - 1];
    EXPECT_EQ(V(last.price), V(q.last));
    EXPECT_EQ(V(last.volume), V(q.volume));
    EXPECT_GT(V(q.volume), V(sim_->Market().Quote(c.market, index).volume)) << "no live trade";
    if (c.index) {
      EXPECT_EQ(V(last.counter1), V(q.counter1));
      EXPECT_EQ(V(last.counter2), V(q.counter2));
      EXPECT_EQ(V(last.counter3), V(q.counter3));
    } else {
      EXPECT_EQ(V(last.openInt), static_cast<int32_t>(q.openInt));
      EXPECT_EQ(V(last.avgPrice), V(q.avgPrice));
    }
    DetachDataAgent(agent, reinterpret_cast<intptr_t>(chart_), kAttachWindow);
  }
}

}  // namespace intraday_road_test
