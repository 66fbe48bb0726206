// The information client's data roads over loopback against the quote-server
// simulator: the login downloads and the market-store load, K-line history of
// every period, the limit of 15 outstanding requests, and the 20-second
// time-out of a request the server never answers (on the test clock).
//
// Each test starts its own simulator and program tree, logs in with the
// process-wide client and ends by checking that every request the simulator
// received was well formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "core/env/UserFolder.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/series/StoreFiles.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/info/RequestRing.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/integration/InstalledTree.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimMarket.h"
#include "tests/integration/TestAccount.h"

namespace {

using quotesim::SimMarket;

using integrationtest::kPassword;
using integrationtest::kUser;
constexpr int16_t kFuturesMarketCode = 2000;

std::string AsString(const std::vector<uint8_t> &bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string CodeOf(const StkNameRecord &name) {
  std::string code(name.code, strnlen(name.code, sizeof name.code));
  code.erase(code.find_last_not_of(' ') + 1);
  return code;
}

std::string FolderOf(const MarketInfoRecord &info) {
  return std::string(info.folder, strnlen(info.folder, sizeof info.folder));
}

// The mkinfo.cfg image the market-information download makes of the
// simulator's stream: per market its 54-byte block over the record's first
// 54 bytes, then each 54-byte kind block over the 53-byte kind record with
// the two run-time fields zeroed, and the extension "zk".
std::string ExpectedMarketInfoFile(const std::vector<uint8_t> &stream) {
  std::string image(static_cast<size_t>(kMarketInfoFileSize), '\0');
  std::memcpy(image.data(), stream.data(), sizeof(MarketInfoFileHeader));
  uint16_t markets;
  std::memcpy(&markets, stream.data() + 8, 2);
  size_t at = sizeof(MarketInfoFileHeader);
  for (uint16_t m = 0; m < markets; ++m) {
    MarketInfoRecord r{};
    std::memcpy(static_cast<void *>(&r), stream.data() + at, 54);
    at += 54;
    for (uint16_t k = 0; k < r.kindCount; ++k, at += 54) {
      std::memcpy(static_cast<void *>(&r.kinds[k]), stream.data() + at, sizeof r.kinds[k]);
      r.kinds[k].currentMinuteIndex = 0;
      r.kinds[k].totalMinutes = 0;
    }
    std::memcpy(r.ext, "zk", 3);
    std::memcpy(image.data() + sizeof(MarketInfoFileHeader) + m * sizeof r, &r, sizeof r);
  }
  return image;
}

// Messages 2624 the client's main window received.
struct Notice {
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Notice> replies;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgInfoReply) {
    replies.push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class InfoDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    integration::PrepareInstalledTree(tree_, kUser, kPassword);
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "InfoDataTestMain";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "InfoDataTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
    replies.clear();
  }

  void TearDown() override {
    if (sim_ != nullptr) ExpectWellFormedRequests();
    ResetRequestQueue();
    delete NormalClient;
    NormalClient = nullptr;
    io_.reset();
    ClearMarketTables();
    GetMarketLoadHooks() = MarketLoadHooks{};
    sim_.reset();
    socktest::DiscardQueue();
    if (window_ != nullptr) DestroyWindow(window_);
    SetTickCountBiasForTesting(0);
    ForgetSessionPassword(SecretKind::Login);
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  // Every request the simulator received was well formed: a heartbeat sent
  // after the last one is counted first, so none is still on its way.
  void ExpectWellFormedRequests() {
    if (NormalClient != nullptr && NormalClient->socket != INVALID_SOCKET) {
      const uint32_t before = sim_->Heartbeats();
      EXPECT_TRUE(NormalClient->SendHeartbeat());
      EXPECT_TRUE(socktest::PumpUntil([&] { return sim_->Heartbeats() > before; }));
    }
    for (const quotesim::MalformedRequest &m : sim_->MalformedRequests()) {
      ADD_FAILURE() << "malformed request of kind " << int(m.kind) << " (frame type "
                    << int(m.frameType) << "): " << m.reason;
    }
  }

  // The login phase as the login thread runs it: the login, the downloads,
  // and the market-store load, which asks the process-wide client for the
  // market states and the code tables.
  void LoginPhase() {
    quotesim::SimOptions options;
    options.accounts = {{kUser, kPassword}};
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
  }

  // The login phase, then the client on socket notices.
  void LoginAndStartAsync() {
    ASSERT_NO_FATAL_FAILURE(LoginPhase());
    ASSERT_TRUE(NormalClient->StartAsync());
  }

  const SimMarket &Market() const { return sim_->Market(); }

  // The index of the futures market whose instruments the tests ask about
  // (night sessions past midnight), with at least n instruments.
  static uint32_t FuturesMarket(size_t n) {
    const uint8_t market = FindMarketIndex(kFuturesMarketCode);
    EXPECT_NE(market, kNoMarket);
    if (market == kNoMarket) return 0;
    EXPECT_GE(static_cast<size_t>(GetMarketData(market)->instrumentCount), n);
    return market;
  }

  std::string DataFile(uint32_t market, const std::string &sub, const std::string &name) const {
    return "Zenk/data/" + FolderOf(*GetMarketInfo(market)) + "/" + sub + "/" + name;
  }

  // Sets the tick clock so that it reads `target` now.
  void SetClock(DWORD target) {
    bias_ += target - GetTickCount();
    SetTickCountBiasForTesting(bias_);
  }

  ProgramTree tree_;
  HWND window_ = nullptr;
  std::unique_ptr<quotesim::Simulator> sim_;
  std::unique_ptr<TDataIO> io_;
  DWORD bias_ = 0;
};

// After the login the local files are what the simulator served: the
// market information, the listed files (an option file moved into its
// market's folder), the block files, and each market's code table.
TEST_F(InfoDataTest, LoginDownloadsMatchWhatTheSimulatorServed) {
  ASSERT_NO_FATAL_FAILURE(LoginPhase());

  const std::string mkinfo = tree_.Read("Zenk/cfg/mkinfo.cfg");
  const std::string expected = ExpectedMarketInfoFile(Market().MarketInfoStream());
  ASSERT_EQ(mkinfo.size(), expected.size());
  const auto differ = std::mismatch(mkinfo.begin(), mkinfo.end(), expected.begin());
  EXPECT_TRUE(differ.first == mkinfo.end())
      << "mkinfo.cfg differs from the market information served at byte "
      << (differ.first - mkinfo.begin());

  size_t optionFiles = 0;
  for (const quotesim::SimFile &f : Market().Files()) {
    SCOPED_TRACE(f.name);
    const std::string suffix = "_option.xml";
    if (f.name.size() > suffix.size() &&
        f.name.compare(f.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      const std::string folder = f.name.substr(0, f.name.size() - suffix.size());
      ASSERT_TRUE(tree_.Exists("Zenk/data/" + folder + "/option.xml"));
      EXPECT_EQ(tree_.Read("Zenk/data/" + folder + "/option.xml"), AsString(f.bytes));
      EXPECT_FALSE(tree_.Exists("Zenk/cfg/" + f.name));
      ++optionFiles;
      continue;
    }
    ASSERT_TRUE(tree_.Exists("Zenk/cfg/" + f.name));
    EXPECT_EQ(tree_.Read("Zenk/cfg/" + f.name), AsString(f.bytes));
  }
  EXPECT_GT(optionFiles, 0u);

  EXPECT_EQ(tree_.Read("Zenk/cfg/Block/BlockType.idx"), AsString(Market().BlockTypes()));
  const std::vector<uint8_t> &types = Market().BlockTypes();
  size_t blocks = 0;
  for (size_t at = 4; at + 37 <= types.size(); at += 37) {
    const uint8_t type = types[at];
    const std::vector<uint8_t> index = Market().BlockIndex(type);
    const std::string indexName = "Zenk/cfg/Block/Block" + std::to_string(type) + ".idx";
    EXPECT_EQ(tree_.Read(indexName), AsString(index)) << indexName;
    ASSERT_GE(index.size(), 9u);
    uint32_t entries;
    std::memcpy(&entries, index.data() + 5, 4);
    ASSERT_LE(9 + size_t{entries} * 25, index.size());
    for (uint32_t e = 0; e < entries; ++e) {
      uint32_t number;
      std::memcpy(&number, index.data() + 9 + e * 25, 4);
      const std::string blockName = "Zenk/cfg/Block/" + std::to_string(number) + ".dat";
      EXPECT_EQ(tree_.Read(blockName), AsString(Market().BlockFile(type, number))) << blockName;
      ++blocks;
    }
  }
  EXPECT_GT(blocks, 0u);

  const auto &plan = Market().Plan().markets;
  ASSERT_EQ(GetMarketCount(), plan.size());
  for (uint32_t m = 0; m < plan.size(); ++m) {
    SCOPED_TRACE(FolderOf(plan[m].info));
    const TMarketData *store = GetMarketData(m);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(static_cast<int>(store->marketCode), static_cast<int>(plan[m].info.code));
    ASSERT_EQ(static_cast<size_t>(store->instrumentCount), plan[m].instruments.size());
    for (size_t i = 0; i < plan[m].instruments.size(); ++i) {
      EXPECT_EQ(CodeOf(store->names[i]), CodeOf(plan[m].instruments[i].name)) << i;
    }
  }
}

// A history request for each period writes the period's file with the
// latest 200 bars the simulator holds, and posts 2624 per packet with the
// progress and the period.
TEST_F(InfoDataTest, KLineHistoryOfEveryPeriod) {
  ASSERT_NO_FATAL_FAILURE(LoginAndStartAsync());
  const uint32_t market = FuturesMarket(1);
  ASSERT_FALSE(HasFailure());
  const TMarketData &store = *GetMarketData(market);
  const uint16_t index = 0;
  const std::string code = CodeOf(store.names[index]);
  const int planIndex = Market().FindInstrument(*Market().FindMarket(store.marketCode), code);
  ASSERT_GE(planIndex, 0);
  const LPARAM instrument =
      static_cast<LPARAM>(STKPTR(static_cast<uint8_t>(market), index).ToInt());

  const struct {
    int32_t period;  // chart cycle asked for
    uint8_t code;    // period code of the request and the reply
    const char *folder;
    const char *extension;
  } periods[] = {
      {1, quotesim::kPeriodMinute1, "min1", ".m12"},
      {4, quotesim::kPeriodMinute5, "min5", ".mi2"},
      {7, quotesim::kPeriodMinute60, "min60", ".hr2"},
      {8, quotesim::kPeriodDay, "day", ".da2"},
  };
  for (const auto &p : periods) RequestKLineData(market, index, 0, p.period, 0, 0, window_);
  auto lastPackets = [&] {
    return std::count_if(replies.begin(), replies.end(),
                         [](const Notice &n) { return (n.wParam >> 8 & 0xFF) == 100; });
  };
  ASSERT_TRUE(
      socktest::PumpUntil([&] { return lastPackets() == 4 && OutstandingRequestCount() == 0; }));
  EXPECT_EQ(sim_->Requests(kRequestKLine), 4u);

  for (const auto &p : periods) {
    SCOPED_TRACE(p.folder);
    const std::vector<KLineRecord> &all = Market().Bars(store.marketCode, planIndex, p.code);
    ASSERT_GE(all.size(), 200u);
    const std::string file = tree_.Read(DataFile(market, p.folder, code + p.extension));
    ASSERT_EQ(file.size(), 200 * sizeof(KLineRecord));
    for (size_t i = 0; i < 200; ++i) {
      const KLineRecord &want = all[all.size() - 200 + i];
      KLineRecord got;
      std::memcpy(&got, file.data() + i * sizeof got, sizeof got);
      // Everything the reply carries is stored as sent; the rest of the
      // volume is computed from the volume and the side volume on receipt.
      EXPECT_EQ(std::memcmp(&got, &want, offsetof(KLineRecord, otherVolume)), 0) << "bar " << i;
      EXPECT_EQ(got.otherVolume,
                static_cast<float>(want.volume - static_cast<double>(want.sideVolume)))
          << "bar " << i;
    }
    // 200 bars come in two packets.
    std::vector<WPARAM> got;
    for (const Notice &n : replies) {
      if ((n.wParam & 0xFF) == p.code) {
        got.push_back(n.wParam);
        EXPECT_EQ(n.lParam, instrument);
      }
    }
    EXPECT_EQ(got,
              (std::vector<WPARAM>{12u << 16 | 50u << 8 | p.code, 12u << 16 | 100u << 8 | p.code}));
  }
}

// The weight answers are stored as they came: a share's file holds its
// 36-byte ex-rights records, an index's file is empty; each answer posts
// 2624 for its instrument.
TEST_F(InfoDataTest, WeightDataIsStoredAsServed) {
  ASSERT_NO_FATAL_FAILURE(LoginAndStartAsync());
  const uint8_t market = FindMarketIndex(1000);
  ASSERT_NE(market, kNoMarket);
  const struct {
    const char *code;
    size_t records;
  } cases[] = {{"609001", 3}, {"609004", 3}, {"000300", 0}};
  for (const auto &c : cases) {
    const StkNameRecord *name = FindInstrumentByCode(c.code, market);
    ASSERT_NE(name, nullptr) << c.code;
    RequestWeightData(market, name->index, window_);
  }
  auto answered = [] {
    return std::count_if(replies.begin(), replies.end(), [](const Notice &n) { return n.wParam >> 16 == 18; });
  };
  ASSERT_TRUE(socktest::PumpUntil([&] { return answered() == 3 && OutstandingRequestCount() == 0; }));
  EXPECT_EQ(sim_->Requests(kRequestWeight), 3u);

  const demomarket::MarketPlan &served = *Market().FindMarket(1000);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    const std::string path = DataFile(market, "weight", std::string(c.code) + ".wgt");
    ASSERT_TRUE(tree_.Exists(path));
    const std::string file = tree_.Read(path);
    EXPECT_EQ(file.size(), c.records * 36);
    EXPECT_EQ(file, AsString(Market().Weight(1000, Market().FindInstrument(served, c.code))));
    // The path the chart reads the file from names what the client wrote.
    const int32_t h = FileOpen(InstrumentFilePath(*GetMarketData(market), "weight", c.code, ".wgt").c_str(), "rb", 64);
    ASSERT_GT(h, 0);
    std::string read(static_cast<size_t>(std::max(FileSize(h), 0)), '\0');
    EXPECT_EQ(FileRead(h, read.data(), 1, read.size()), static_cast<int32_t>(read.size()));
    FileClose(h);
    EXPECT_EQ(read, file);
    const LPARAM instrument = static_cast<LPARAM>(STKPTR(FindInstrumentByCode(c.code, market)).ToInt());
    EXPECT_EQ(std::count_if(replies.begin(), replies.end(),
                            [&](const Notice &n) { return n.wParam >> 16 == 18 && n.lParam == instrument; }),
              1);
  }
}

// 16 trend requests at once: 15 go out, the 16th waits in the ring until the
// first reply retires a request, and then every trend file is written.
TEST_F(InfoDataTest, SixteenRequestsKeepFifteenOutstanding) {
  ASSERT_NO_FATAL_FAILURE(LoginAndStartAsync());
  const uint32_t market = FuturesMarket(16);
  ASSERT_FALSE(HasFailure());
  const TMarketData &store = *GetMarketData(market);

  sim_->HoldReplies(true);
  for (uint16_t i = 0; i < 16; ++i) RequestTrendData(market, i, window_);
  EXPECT_EQ(OutstandingRequestCount(), 15);
  EXPECT_EQ(QueuedRequestCount(), 1);
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Requests(kRequestTrend) == 15; }));
  // Whatever the client sent before a heartbeat has arrived once the
  // heartbeat has: still 15.
  const uint32_t heartbeats = sim_->Heartbeats();
  ASSERT_TRUE(NormalClient->SendHeartbeat());
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Heartbeats() > heartbeats; }));
  EXPECT_EQ(sim_->Requests(kRequestTrend), 15u);
  EXPECT_EQ(OutstandingRequestCount(), 15);

  sim_->HoldReplies(false);
  // While the 16th waits, 15 stay outstanding; it goes out as soon as one
  // retires.
  bool waitedWithRoom = false;
  auto trendFiles = [&] {
    int n = 0;
    for (uint16_t i = 0; i < 16; ++i)
      n += tree_.Exists(DataFile(market, "trend", CodeOf(store.names[i]) + ".tr4"));
    return n;
  };
  ASSERT_TRUE(socktest::PumpUntil([&] {
    waitedWithRoom = waitedWithRoom || (QueuedRequestCount() > 0 && OutstandingRequestCount() < 15);
    return OutstandingRequestCount() == 0 && QueuedRequestCount() == 0 && trendFiles() == 16;
  }));
  EXPECT_FALSE(waitedWithRoom);
  EXPECT_EQ(sim_->Requests(kRequestTrend), 16u);
  for (uint16_t i = 0; i < 16; ++i) {
    const std::string file = tree_.Read(DataFile(market, "trend", CodeOf(store.names[i]) + ".tr4"));
    EXPECT_GT(file.size(), sizeof(TrendHeader)) << CodeOf(store.names[i]);
  }
}

// A trend request the server never answers stays outstanding at 19,999 ms
// and is forgotten when a request is queued at 20,000 ms.
TEST_F(InfoDataTest, UnansweredRequestTimesOutAfterTwentySeconds) {
  ASSERT_NO_FATAL_FAILURE(LoginAndStartAsync());
  sim_->SetSilent(kRequestTrend, true);
  const uint32_t market = FuturesMarket(3);
  ASSERT_FALSE(HasFailure());

  // Queues a trend request with the clock reading `at` exactly; false when
  // the clock moved on to the next millisecond before the ring looked at it
  // (the request's send stamp, taken after the time-out check, tells).
  auto queueAt = [&](DWORD at, uint16_t instrument) {
    const DWORD start = GetTickCount();
    while (GetTickCount() == start) {
    }
    SetClock(at);
    RequestTrendData(market, instrument, window_);
    const RequestSlot &sent = RequestQueue.slots[static_cast<uint8_t>(RequestQueue.sendPos - 1)];
    return sent.kind == kRequestTrend && sent.stamp == at;
  };

  // The millisecond may turn between setting the clock and the check; such
  // a round says nothing and is run again.
  bool exact = false;
  uint32_t asked = 0;
  for (int round = 0; round < 20 && !exact; ++round) {
    ResetRequestQueue();
    RequestTrendData(market, 0, window_);
    ++asked;
    ASSERT_EQ(OutstandingRequestCount(), 1);
    const DWORD silentSent = RequestQueue.slots[RequestQueue.tail].stamp;

    ++asked;
    if (!queueAt(silentSent + kRequestTimeoutMs - 1, 1)) continue;
    EXPECT_EQ(OutstandingRequestCount(), 2);
    EXPECT_EQ(std::string(RequestQueue.slots[RequestQueue.tail].code),
              CodeOf(GetMarketData(market)->names[0]));
    EXPECT_TRUE(IsTrendRequestPending(RequestQueue.slots[RequestQueue.tail].code, market));

    ++asked;
    if (!queueAt(silentSent + kRequestTimeoutMs, 2)) continue;
    exact = true;
  }
  ASSERT_TRUE(exact) << "the clock never held still for one request";
  // The silent request is gone; the one queued at 19,999 ms stays.
  EXPECT_EQ(OutstandingRequestCount(), 2);
  EXPECT_EQ(std::string(RequestQueue.slots[RequestQueue.tail].code),
            CodeOf(GetMarketData(market)->names[1]));
  EXPECT_FALSE(IsTrendRequestPending(CodeOf(GetMarketData(market)->names[0]).c_str(), market));
  EXPECT_TRUE(IsTrendRequestPending(CodeOf(GetMarketData(market)->names[2]).c_str(), market));

  // Every request reached the simulator and none was answered.
  const uint32_t heartbeats = sim_->Heartbeats();
  ASSERT_TRUE(NormalClient->SendHeartbeat());
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Heartbeats() > heartbeats; }));
  EXPECT_EQ(sim_->Requests(kRequestTrend), asked);
  EXPECT_TRUE(replies.empty());
}

}  // namespace
