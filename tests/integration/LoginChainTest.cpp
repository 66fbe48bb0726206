// The login chain of the main window against the quote-server simulator:
// the login thread's steps with their progress messages in order, the
// clients handed to the GUI thread and the real-time login there; a dropped
// real-time connection followed by the automatic re-login that installs new
// clients on 2733; the countdown running out; offline browsing with the
// simulator down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Memory.h"
#include "core/containers/STKMS.h"
#include "core/env/UserFolder.h"
#include "frame/main/Mainform.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/login/LoginThread.h"
#include "net/login/ReLoginThread.h"
#include "net/login/SessionPasswords.h"
#include "net/realtime/RealDataClnt.h"
#include "options/datacenter/DataCenter.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/integration/InstalledTree.h"
#include "tests/support/LoginSettings.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"
#include "tools/quotesim/Simulator.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "tests/integration/TestAccount.h"

namespace {

using integrationtest::kPassword;
using integrationtest::kUser;

struct PanelNote {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::string text;  // of 2725
};
std::vector<PanelNote> panelNotes;

// The login panel's stand-in: records the progress messages.
LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 2725 && message <= 2736) {
    PanelNote n{message, wParam, lParam, {}};
    if (message == kMsgLoginError && wParam != 0) {
      n.text = reinterpret_cast<const char *>(wParam);
      MemFree(reinterpret_cast<void *>(wParam));
    }
    panelNotes.push_back(std::move(n));
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct Box {
  std::string text;
  UINT type;
};

// A pane that subscribes the instruments it is given.
class LoginChainSubscribingPane : public TMultiViewChild {
 public:
  LoginChainSubscribingPane(ViewPage *page, std::vector<STKMS> items)
      : TMultiViewChild(page, nullptr, nullptr, nullptr), items_(std::move(items)) {}
  void CollectSubscriptions(EArray<STKMS> *list) override {
    for (const STKMS &item : items_) list->Add(item);
  }

 private:
  std::vector<STKMS> items_;
};

class LoginChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    integration::PrepareInstalledTree(tree_, kUser, kPassword);
    WNDCLASSA wc{};
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = "LoginChainTestPanel";
    RegisterClassA(&wc);
    panel_ = CreateWindowExA(0, "LoginChainTestPanel", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(panel_, nullptr);
    panelNotes.clear();
    boxes_.clear();
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *, UINT type) {
      boxes_.push_back({text != nullptr ? text : "", type});
      return IDNO;
    });
  }

  void TearDown() override {
    thread_.reset();
    if (frame_ != nullptr) frame_->CurrentPage = nullptr;
    delete page_;
    page_ = nullptr;
    frame_.reset();
    ResetRequestQueue();
    ClearMarketTables();
    DataCenter::FreeInstance();
    GetMarketLoadHooks() = MarketLoadHooks{};
    sim_.reset();
    socktest::DiscardQueue();
    if (panel_ != nullptr) DestroyWindow(panel_);
    SetMessageBoxSink(previousSink_);
    SetTickCountBiasForTesting(0);
    ForgetSessionPassword(SecretKind::Login);
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  void StartSimulator() {
    quotesim::SimOptions options;
    options.accounts = {{kUser, kPassword}};
    sim_ = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    logintest::SetServer("127.0.0.1", sim_->Port());
    WritePrivateProfileStringA("Server", "Port2", std::to_string(sim_->RealtimePort()).c_str(), ".\\server.ini");
  }

  // Runs the login thread as the panel does and waits for its end (2727 or
  // 2725).
  void RunLoginThread(bool reconnect) {
    if (frame_ == nullptr) frame_ = std::make_unique<TMFrame>(nullptr);
    thread_ = std::make_unique<LoginThread>(frame_.get(), panel_, reconnect);
    ASSERT_TRUE(thread_->Start());
    ASSERT_TRUE(socktest::PumpUntil([] {
      return std::any_of(panelNotes.begin(), panelNotes.end(), [](const PanelNote &n) {
        return n.message == kMsgLoginSucceeded || n.message == kMsgLoginError;
      });
    }));
    thread_->Stop();
  }

  // The whole first login: the thread, the hand-over, the real-time login.
  void FullLogin() {
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    ASSERT_NO_FATAL_FAILURE(RunLoginThread(false));
    ASSERT_TRUE(frame_->AcceptLogin(*thread_));
    thread_.reset();
    ASSERT_NE(NormalClient, nullptr);
    ASSERT_NE(RealDataClient, nullptr);
    ASSERT_TRUE(frame_->LoginRealTime());
    ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Logins() == 1; }));
  }

  // Position of the first note with that message; -1 when none.
  static int FirstOf(UINT message) {
    for (size_t i = 0; i < panelNotes.size(); ++i)
      if (panelNotes[i].message == message) return static_cast<int>(i);
    return -1;
  }

  // The first n instruments of the first market with a store.
  static std::vector<STKMS> Instruments(size_t n) {
    std::vector<STKMS> items;
    for (uint32_t m = 0; m < GetMarketCount() && items.size() < n; ++m) {
      const TMarketData *store = GetMarketData(m);
      if (store == nullptr || store->quotes == nullptr) continue;
      for (uint32_t i = 0; i < store->instrumentCount && items.size() < n; ++i)
        items.emplace_back(static_cast<short>(m), static_cast<short>(i));
    }
    return items;
  }

  ProgramTree tree_;
  HWND panel_ = nullptr;
  std::unique_ptr<quotesim::Simulator> sim_;
  std::unique_ptr<TMFrame> frame_;
  TMultiViewMain *page_ = nullptr;
  std::unique_ptr<LoginThread> thread_;
  std::vector<Box> boxes_;
  MessageBoxSink previousSink_;
};

// The login thread reports each stage in order and leaves both clients to
// the GUI thread, which installs them and logs the real-time client in.
TEST_F(LoginChainTest, FullChainPostsProgressInOrderAndHandsOverTheClients) {
  ASSERT_NO_FATAL_FAILURE(StartSimulator());
  ASSERT_NO_FATAL_FAILURE(RunLoginThread(false));
  EXPECT_EQ(FirstOf(kMsgLoginError), -1) << panelNotes[static_cast<size_t>(std::max(FirstOf(kMsgLoginError), 0))].text;
  ASSERT_EQ(panelNotes.back().message, kMsgLoginSucceeded);
  // Connecting, logged in, version check, downloads, market stores, data
  // centres, done.
  const UINT order[] = {kMsgLoginConnecting, kMsgLoggedIn, kMsgVersionCheck, kMsgDownloadStep,
                        kMsgMarketLoadProgress, kMsgDataCenterProgress, kMsgLoginSucceeded};
  int previous = -1;
  for (UINT m : order) {
    const int at = FirstOf(m);
    ASSERT_GE(at, 0) << "no message " << m;
    EXPECT_GT(at, previous) << "message " << m << " out of order";
    previous = at;
  }
  EXPECT_EQ(panelNotes[static_cast<size_t>(FirstOf(kMsgVersionCheck))].wParam, 0u);
  const int downloads = FirstOf(kMsgDownloadStep);
  EXPECT_EQ(panelNotes[static_cast<size_t>(downloads)].lParam, 0);
  // Every download step comes before the market stores load, the market
  // information (step 1) among them.
  const int stores = FirstOf(kMsgMarketLoadProgress);
  bool marketInfo = false;
  for (size_t i = 0; i < panelNotes.size(); ++i) {
    if (panelNotes[i].message != kMsgDownloadStep) continue;
    EXPECT_LT(static_cast<int>(i), stores);
    marketInfo = marketInfo || panelNotes[i].lParam == kStepMarketInfo;
  }
  EXPECT_TRUE(marketInfo);

  // Nothing was installed by the worker: the globals wait for the GUI thread.
  EXPECT_EQ(NormalClient, nullptr);
  EXPECT_EQ(RealDataClient, nullptr);
  ASSERT_NE(thread_->Slots().Info(), nullptr);
  ASSERT_NE(thread_->Slots().Realtime(), nullptr);
  EXPECT_TRUE(thread_->Slots().Info()->asyncMode);
  EXPECT_EQ(thread_->Slots().Realtime()->socket, INVALID_SOCKET);
  ASSERT_TRUE(frame_->AcceptLogin(*thread_));
  EXPECT_EQ(thread_->Slots().Info(), nullptr);
  EXPECT_NE(frame_->DataIO, nullptr);
  EXPECT_STREQ(frame_->LoginName(), kUser);
  thread_.reset();
  ASSERT_NE(NormalClient, nullptr);
  EXPECT_GT(GetMarketCount(), 0u);

  ASSERT_TRUE(frame_->LoginRealTime());
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Logins() == 1; }));
  EXPECT_EQ(frame_->ReloginCountdown, kReLoginArmed);
  EXPECT_TRUE(boxes_.empty());
}

// A refused login: 2725 with the client's text and code, nothing built.
TEST_F(LoginChainTest, RefusedLoginReportsTheTextAndKeepsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartSimulator());
  SetSessionPassword(SecretKind::Login, "wrong");
  ASSERT_NO_FATAL_FAILURE(RunLoginThread(false));
  const int at = FirstOf(kMsgLoginError);
  ASSERT_GE(at, 0);
  EXPECT_NE(panelNotes[static_cast<size_t>(at)].lParam, 0);
  EXPECT_FALSE(panelNotes[static_cast<size_t>(at)].text.empty());
  EXPECT_EQ(FirstOf(kMsgLoginSucceeded), -1);
  EXPECT_EQ(FirstOf(kMsgLoggedIn), -1);
  EXPECT_EQ(thread_->Slots().Info(), nullptr);
  EXPECT_EQ(thread_->Slots().Realtime(), nullptr);
  EXPECT_FALSE(frame_->AcceptLogin(*thread_));
  EXPECT_EQ(NormalClient, nullptr);
}

// The real-time server drops the connection: the main window deletes both
// clients on 2527, the next timer tick starts a re-login, whose clients
// arrive with 2733 and are installed; the subscription goes out again on
// the new real-time session.
TEST_F(LoginChainTest, DroppedConnectionIsFollowedByAnAutomaticReLogin) {
  ASSERT_NO_FATAL_FAILURE(FullLogin());
  const std::vector<STKMS> items = Instruments(16);
  ASSERT_EQ(items.size(), 16u);
  page_ = new TMultiViewMain(nullptr, kPageBlank, nullptr);
  new LoginChainSubscribingPane(page_, items);
  frame_->CurrentPage = page_;
  frame_->BuildSubscription(false);
  const uint32_t firstSession = SessionId;
  // The pane's 16 (of the first market, which holds the status bar's
  // Shanghai indices too) and the status bar's Shenzhen index.
  const size_t subscribed = items.size() + 1;
  ASSERT_TRUE(
      socktest::PumpUntil([&] { return sim_->Realtime().Subscription(firstSession).size() == subscribed; }));
  // An unchanged page sends nothing.
  const uint32_t subscriptions = sim_->Realtime().Subscriptions();
  frame_->BuildSubscription(true);
  socktest::PumpFor(100);
  EXPECT_EQ(sim_->Realtime().Subscriptions(), subscriptions);

  ASSERT_EQ(sim_->Realtime().DropMidFrame(), 1u);
  ASSERT_TRUE(socktest::PumpUntil([] { return NormalClient == nullptr && RealDataClient == nullptr; }));
  EXPECT_EQ(frame_->ReloginCountdown, kReLoginArmed);

  frame_->Timer1Timer(nullptr);
  EXPECT_EQ(frame_->ReloginCountdown, kReLoginArmed - 1);
  ASSERT_NE(frame_->ReLoginWorker, nullptr);
  ASSERT_TRUE(socktest::PumpUntil([] { return NormalClient != nullptr && RealDataClient != nullptr; }));
  EXPECT_EQ(frame_->ReloginCountdown, kReLoginArmed);
  EXPECT_EQ(sim_->Logins(), 2u);
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Logins() == 2; }));
  EXPECT_NE(SessionId, firstSession);
  EXPECT_TRUE(NormalClient->asyncMode);
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Subscription(SessionId).size() == subscribed; }));
  // Both clients present: further ticks start nothing.
  frame_->Timer3Timer(nullptr);
  frame_->Timer1Timer(nullptr);
  EXPECT_EQ(frame_->ReLoginWorker, nullptr);
  EXPECT_TRUE(boxes_.empty());
}

// A re-login builds its clients on its own thread: their rights and session
// become the live ones only when the main window installs them (2733), so
// the GUI thread never sees the tables of a login it has not taken.
TEST_F(LoginChainTest, ReLoginRightsTakeEffectOnlyWhenInstalled) {
  ASSERT_NO_FATAL_FAILURE(FullLogin());
  const uint32_t firstSession = SessionId;
  // Marks in the live tables where no login of the simulator writes.
  MarketRights[kMaxMarketRights - 1] = MarketRight{-7, 0x5A5A5A5Au};
  InfoTypeRights[kInfoTypeRightBytes - 1] = 0xA5;
  panelNotes.clear();
  // The panel's stand-in receives the attempt's 2733 in place of the main
  // window, which installs the clients only when handed them.
  ReLoginThread relogin(panel_, kUser);
  ASSERT_TRUE(relogin.Start());
  ASSERT_TRUE(socktest::PumpUntil([] { return FirstOf(kMsgLoggedIn) >= 0 || FirstOf(kMsgLoginError) >= 0; }));
  relogin.Join();
  ASSERT_GE(FirstOf(kMsgLoggedIn), 0);
  const LPARAM handed = panelNotes[static_cast<size_t>(FirstOf(kMsgLoggedIn))].lParam;
  ASSERT_NE(handed, 0);
  const TNormalClnt *info = reinterpret_cast<ReLoginResult *>(handed)->info;
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(socktest::PumpUntil([&] { return sim_->Realtime().Logins() == 2; }));
  EXPECT_NE(uint32_t{info->login.sessionId}, firstSession);
  EXPECT_EQ(SessionId, firstSession);
  EXPECT_EQ(static_cast<int>(MarketRights[kMaxMarketRights - 1].marketCode), -7);
  EXPECT_EQ(InfoTypeRights[kInfoTypeRightBytes - 1], 0xA5);

  const uint32_t newSession = info->login.sessionId;
  frame_->AfterLogin(0, handed);
  EXPECT_EQ(NormalClient, info);
  EXPECT_EQ(SessionId, newSession);
  EXPECT_EQ(std::memcmp(MarketRights, info->login.marketRights, sizeof MarketRights), 0);
  EXPECT_EQ(std::memcmp(InfoTypeRights, info->login.infoTypeRights, sizeof InfoTypeRights), 0);
  EXPECT_EQ(std::memcmp(FeatureRights, info->login.featureRights, sizeof FeatureRights), 0);
}

// With the server refusing every login every attempt fails; after the
// twelfth the main window asks whether to reconnect (answered No here) and
// stops trying. The server counts the attempts.
TEST_F(LoginChainTest, CountdownRunsOutAndAsksTheUser) {
  ASSERT_NO_FATAL_FAILURE(FullLogin());
  const uint16_t port = sim_->Port();
  sim_.reset();
  ASSERT_TRUE(socktest::PumpUntil([] { return NormalClient == nullptr && RealDataClient == nullptr; }));
  // A server in its place that refuses every login counts the attempts.
  quotesim::SimOptions refusing;
  refusing.port = port;
  refusing.refuseText = "系统维护中";
  sim_ = std::make_unique<quotesim::Simulator>(std::move(refusing));
  std::string error;
  ASSERT_TRUE(sim_->Start(&error)) << error;
  for (int tick = 0; tick < 80 && frame_->ReloginCountdown != kReLoginOff; ++tick) {
    frame_->Timer1Timer(nullptr);
    // Each attempt ends (2725) before the next tick.
    if (frame_->ReLoginWorker != nullptr) frame_->ReLoginWorker->Join();
    socktest::PumpFor(5);
  }
  EXPECT_EQ(frame_->ReloginCountdown, kReLoginOff);
  EXPECT_EQ(frame_->ReLoginWorker, nullptr);
  ASSERT_TRUE(socktest::PumpUntil([&] { return !boxes_.empty(); }));
  EXPECT_EQ(boxes_[0].text, "网络故障，与服务器的连接已断开。是否重新连接？  ");
  EXPECT_EQ(boxes_[0].type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(NormalClient, nullptr);
  EXPECT_EQ(sim_->Refusals(), 12u);
  EXPECT_EQ(sim_->Logins(), 0u);
}

// Offline browsing with the simulator down loads the market stores from the
// local files a former login left, and connects to nothing.
TEST_F(LoginChainTest, OfflineBrowsingLoadsOnlyLocalData) {
  ASSERT_NO_FATAL_FAILURE(FullLogin());
  const uint32_t markets = GetMarketCount();
  ASSERT_GT(markets, 0u);
  frame_.reset();
  ClearMarketTables();
  GetMarketLoadHooks() = MarketLoadHooks{};
  sim_.reset();
  boxes_.clear();

  frame_ = std::make_unique<TMFrame>(nullptr);
  ASSERT_TRUE(frame_->OfflineBrowse());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "脱机浏览时不会显示即时数据。  ");
  EXPECT_EQ(boxes_[0].type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(GetMarketCount(), markets);
  uint32_t instruments = 0;
  for (uint32_t m = 0; m < GetMarketCount(); ++m)
    if (const TMarketData *store = GetMarketData(m)) instruments += store->instrumentCount;
  EXPECT_GT(instruments, 0u);
  EXPECT_EQ(NormalClient, nullptr);
  EXPECT_EQ(RealDataClient, nullptr);
  // No clients: the timer's re-login stays off.
  frame_->Timer1Timer(nullptr);
  EXPECT_EQ(frame_->ReLoginWorker, nullptr);
}

// Offline browsing without any local market data fails with its box.
TEST_F(LoginChainTest, OfflineBrowsingWithoutLocalDataFails) {
  frame_ = std::make_unique<TMFrame>(nullptr);
  EXPECT_FALSE(frame_->OfflineBrowse());
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, "初始化数据失败。  ");
  EXPECT_EQ(boxes_[1].type & MB_ICONMASK, MB_ICONERROR);
}

}  // namespace
