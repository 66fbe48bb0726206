// The trade login and the dispatcher against an adapter made of test
// functions: who owns each lParam, the refusals of the login button, and the
// steps of the login sequence.
#include "trading/dispatch/TradeSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/env/UserFolder.h"
#include "platform/kernel/Module.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/TradingTestSupport.h"

namespace {

using tradingtest::Fake;

// Packs the code into the high 16 bits and the kind into the low bits of the WPARAM that
// OnTradeReturn takes: Kind(22, 3) is 3 << 16 | 22 = 0x30016.
WPARAM Kind(int kind, int code = 0) { return static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | kind); }

// Each test gets a program tree, the fake adapter, a test main window and a session with a
// recording panel. Message boxes go into boxes as "caption: text" and answer IDOK, so no dialog
// waits for a click.
class TradeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    // The sink that was set before is kept so TearDown can put it back for the next test.
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    });
    NewSession();
  }
  void TearDown() override {
    // Messages the session posted to itself are run while it still exists; the window then drops
    // its pointer, so nothing reaches the session after the fixture destroys it.
    window.Pump();
    window.session = nullptr;
    SetMessageBoxSink(previous_);
  }

  // Replaces the panel and the session and points the window at the new session, so each loop pass
  // starts from a session that has seen no returns.
  void NewSession() {
    panel = std::make_unique<tradingtest::RecordingPanel>();
    session = std::make_unique<TradeSession>(window.hwnd, panel.get());
    window.session = session.get();
  }

  ProgramTree tree;
  tradingtest::FakeAdapter adapter;
  tradingtest::MainWindow window;
  std::unique_ptr<tradingtest::RecordingPanel> panel;
  std::unique_ptr<TradeSession> session;
  std::vector<std::string> boxes;
  MessageBoxSink previous_;
};

// For each kind and code the fake counts how often each pointer is handed back to it: a record
// lParam must come back exactly once, and an integer lParam never. Kind 22 with code 3 gets a real
// block but must not free it.
TEST_F(TradeSessionTest, EveryRecordIsHandedBackOnceAndIntegersNever) {
  struct Case {
    int kind;
    int code;
    bool record;  // the lParam is a record of the adapter
  };
  const Case cases[] = {
      {2, 0, false},  {3, 0, false},  {30, 0, false}, {14, 0, false}, {39, 0, false}, {40, 0, false},
      {22, 3, false},  // a failed trade return carries no record
      {14, 5, true},  {39, 5, true},  {40, 5, true},  {22, 0, true},  {4, 0, true},   {4, 3, true},
      {5, 3, true},   {6, 2, true},   {7, 2, true},   {9, 1, true},   {10, 0, true},  {10, 4, true},
      {11, 0, true},  {12, 0, true},  {13, 0, true},  {15, 0, true},  {16, 0, true},  {17, 0, true},
      {21, 0, true},  {24, 0, true},  {25, 0, true},  {26, 0, true},  {27, 0, true},  {28, 4, true},
      {29, 0, true},  {35, 0, true},  {36, 0, true},  {37, 0, true},  {38, 0, true},
      // Kinds the dispatcher does not know still give their record back.
      {1, 0, true},   {18, 0, true},  {99, 0, true},  {0, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " code " << c.code);
    NewSession();
    Fake().freed.clear();
    // A zeroed block large enough for every record; its texts are empty.
    std::vector<char> block(1024, '\0');
    // Cases without a record get the integer 0x10001, except kind 22, which always gets the block
    // so the failing return can show that it leaves the block alone.
    const LPARAM lParam = c.record || c.kind == 22 ? reinterpret_cast<LPARAM>(block.data()) : 0x10001;
    EXPECT_EQ(session->OnTradeReturn(Kind(c.kind, c.code), lParam), 0);
    // A record handed back by a step the dispatcher posted is counted only after the pump.
    window.Pump();  // what the dispatcher posted to itself
    EXPECT_EQ(Fake().freed[block.data()], c.record ? 1 : 0);
    // Nothing else was handed back (integers never are).
    EXPECT_EQ(Fake().freed.count(reinterpret_cast<void *>(0x10001)), 0u);
    // Any pointer other than the block in the freed map fails the case.
    for (const auto &f : Fake().freed) {
      if (f.first != block.data()) ADD_FAILURE() << "freed " << f.first;
    }
  }
}

// A null lParam for these kinds must not reach the adapter's free function.
TEST_F(TradeSessionTest, NullRecordsAreNeverHandedBack) {
  for (int kind : {4, 5, 8, 9, 11, 12, 13, 23, 28, 36, 37}) {
    NewSession();
    Fake().freed.clear();
    session->OnTradeReturn(Kind(kind, 0), 0);
    window.Pump();
    EXPECT_TRUE(Fake().freed.empty()) << kind;
  }
}

// With GetTraderDllVersion cleared the session treats the adapter as absent: a kind 9 return
// changes nothing on the panel, but its record is still handed back.
TEST_F(TradeSessionTest, WithoutAnAdapterNothingIsHandled) {
  TraderDllApi.GetTraderDllVersion = nullptr;
  std::vector<char> text(16, '\0');
  session->OnTradeReturn(Kind(9, 1), reinterpret_cast<LPARAM>(text.data()));
  EXPECT_TRUE(panel->states.empty());
  EXPECT_TRUE(panel->setups.empty());
  // The record still goes back.
  EXPECT_EQ(Fake().freed[text.data()], 1);
}

// Input checks come before the adapter: a missing server, an empty password, a security code that
// differs from the verification code, and an empty dynamic password each set their own status text
// and leave initializeCalls at 0. The table then maps each TradeInitialize result to its red
// status text, with unknown values, -1 among them, sharing one text. Result 0 succeeds in blue.
TEST_F(TradeSessionTest, LoginRefusalsAndTheTextsOfTheInitializeResult) {
  TradeSession::LoginInput input;
  input.server = 0;
  input.account = "8001";
  input.password = "pw";
  input.securityCode = input.verificationCode = "1234";

  TradeSession::LoginInput noServer = input;
  noServer.server = -1;
  EXPECT_FALSE(session->Login(noServer));
  EXPECT_EQ(panel->loginStatus, "请先选择交易服务器。");
  TradeSession::LoginInput noPassword = input;
  noPassword.password = "";
  EXPECT_FALSE(session->Login(noPassword));
  EXPECT_EQ(panel->loginStatus, "登录失败。请填写用户号及交易密码。");
  TradeSession::LoginInput wrongCode = input;
  wrongCode.securityCode = "4321";
  EXPECT_FALSE(session->Login(wrongCode));
  EXPECT_EQ(panel->loginStatus, "请填入正确的验证码。");
  TradeSession::LoginInput noDynamic = input;
  noDynamic.securityType = 1;
  noDynamic.securityCode = "";
  EXPECT_FALSE(session->Login(noDynamic));
  EXPECT_EQ(panel->loginStatus, "请填入正确的动态密码。");
  EXPECT_EQ(Fake().initializeCalls, 0);

  const std::pair<int, const char *> results[] = {
      {0x7FFFFFFA, "登录失败，文件 VAVedazU2Z.dll 丢失或不正确。"},
      {0x7FFFFFFB, "登录失败，交易初始化失败。"},
      {0x7FFFFFFC, "登录失败。"},
      {0x7FFFFFFD, "登录失败，内部错误。"},
      {0x7FFFFFFE, "登录失败。内存不足，交易无法初始化。"},
      {-1, "登录失败，未知错误。"},
      {0x7FFFFFFF, "登录失败，未知错误。"},
  };
  for (const auto &r : results) {
    Fake().initializeResult = r.first;
    EXPECT_FALSE(session->Login(input));
    EXPECT_EQ(panel->loginStatus, r.second);
    EXPECT_EQ(panel->loginColor, kTextRed);
  }
  Fake().initializeResult = 0;
  // A successful login writes a [FAKE] section with the server index and the security type into
  // the shared user Consign.ini.
  EXPECT_TRUE(session->Login(input));
  EXPECT_EQ(panel->loginStatus, "正在连接服务器...");
  EXPECT_EQ(panel->loginColor, kTextBlue);
  // The server and the security type are remembered in the user's file.
  const std::string consign = tree.Read("ZenkUser/Consign.ini");
  EXPECT_NE(consign.find("[FAKE]"), std::string::npos);
  EXPECT_NE(consign.find("server=0"), std::string::npos);
  EXPECT_NE(consign.find("SecType=0"), std::string::npos);
  // The password is never written.
  EXPECT_EQ(consign.find("pw"), std::string::npos);

  // With TradeInitialize cleared the login fails before any call to the adapter and asks for a
  // reinstall.
  TraderDllApi.TradeInitialize = nullptr;
  EXPECT_FALSE(session->Login(input));
  EXPECT_EQ(panel->loginStatus, "登录失败，请重新安装本软件。");
}

// An investor record asking for confirmation: digit 1 '1', digit 2 '0'.
std::vector<char> InvestorRecord(char digit1, char digit2) {
  // The remaining bytes stay zero, so every text in the record is empty; the investor ID the
  // session reports comes from the fake adapter, which gives "inv1" unless a test sets
  // Fake().investorID.
  std::vector<char> record(sizeof(CZenkInvestorInfoField), '\0');
  record[0] = digit1;
  record[1] = digit2;
  return record;
}

// With adapter kind 0, digits '1','0' wait for Accept, while '0','0' and '1','1' go on at once.
// Adapter kinds 1 and 2 wait even with digits that go on under kind 0. Every case sets up the
// panel once with 1, resets the quick-order page and creates the investor's folder.
TEST_F(TradeSessionTest, TheInvestorRecordDecidesOnTheConfirmation) {
  struct Case {
    char digit1;
    char digit2;
    int kind;
    bool confirmsAtOnce;
  };
  const Case cases[] = {
      {'1', '0', 0, false}, {'0', '0', 0, true}, {'1', '1', 0, true}, {'0', '0', 1, false}, {'1', '0', 2, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.digit1 << c.digit2 << " kind " << c.kind);
    NewSession();
    Fake().kind = c.kind;
    Fake().queryResult = 0;
    Fake().calls.clear();
    std::vector<char> record = InvestorRecord(c.digit1, c.digit2);
    session->OnTradeReturn(Kind(9), reinterpret_cast<LPARAM>(record.data()));
    EXPECT_EQ(session->InvestorID(), "inv1");
    EXPECT_TRUE(tree.Exists("ZenkUser/inv1"));
    EXPECT_EQ(panel->setups, std::vector<int>{1});
    EXPECT_EQ(panel->quickOrderResets, 1) << "the keyboard page after the investor's set-up";
    if (c.confirmsAtOnce) {
      // Through the notice (none) to the skipped statement: kind 5 posted.
      EXPECT_EQ(session->LoginState(), loginstate::kNoticeDone);
      // The pump runs the kind 5 step the session posted, which asks for the contracts.
      window.Pump();
      EXPECT_EQ(Fake().calls["QueryContract"], 1);
      EXPECT_EQ(panel->loginStatus, "更新商品列表...");
    } else {
      EXPECT_EQ(session->LoginState(), loginstate::kInvestorKnown);
      session->Accept();
      // Accept with digits '1','0' asks for the settlement statement, and the test expects the
      // state kLoggedOut at that point.
      if (c.digit1 == '1' && c.digit2 == '0') {
        EXPECT_EQ(Fake().calls["QuerySettlementInfo"], 1);
        EXPECT_EQ(session->LoginState(), loginstate::kLoggedOut);
        EXPECT_EQ(panel->loginStatus, "正在查询结算单...");
      }
    }
  }
  // Fake() is shared by every test, so its kind is set back to 0 for the tests that follow.
  Fake().kind = 0;
}

TEST_F(TradeSessionTest, AnInvestorIdThatCannotNameAFolderEndsTheLogin) {
  // The empty ID, a parent reference, either path separator, a leading dot and non-ASCII letters
  // each make an ID unusable as a folder name. Each ends the login with the investor query text
  // and leaves no investor ID in the session.
  for (const char *id : {"", "..", "a\\b", "a/b", ".hidden", "名字"}) {
    SCOPED_TRACE(id);
    NewSession();
    Fake().investorID = id;
    std::vector<char> record = InvestorRecord('1', '0');
    session->OnTradeReturn(Kind(9), reinterpret_cast<LPARAM>(record.data()));
    EXPECT_EQ(session->LoginState(), loginstate::kLoggedOut);
    EXPECT_EQ(panel->loginStatus, "查询投资者信息失败。");
    EXPECT_EQ(session->InvestorID(), "");
  }
}

// The automatic orders cannot open the investor's trade log: the login
// ends with a logout, the full set-up and the text on the login page.
TEST_F(TradeSessionTest, ATradeLogThatCannotBeOpenedEndsTheLogin) {
  // Hooks whose InvestorKnown returns false stand for a trade log that cannot be opened. The
  // session then finalizes the adapter once, sets up the panel with 0 and shows the log text.
  struct NoLog : AutoOrderHooks {
    bool InvestorKnown() override { return false; }
  } noLog;
  session->SetAutoOrders(&noLog);
  const int finalized = Fake().finalizeCalls;
  std::vector<char> record = InvestorRecord('1', '0');
  session->OnTradeReturn(Kind(9), reinterpret_cast<LPARAM>(record.data()));
  EXPECT_EQ(session->LoginState(), loginstate::kLoggedOut);
  EXPECT_EQ(Fake().finalizeCalls, finalized + 1);
  EXPECT_EQ(panel->setups, std::vector<int>{0});
  EXPECT_EQ(panel->loginStatus, "无法创建日志。");
  // The hooks are detached before noLog goes out of scope, so the session keeps no pointer to a
  // destroyed object.
  session->SetAutoOrders(nullptr);
}

TEST_F(TradeSessionTest, AFailedStatementLetsTheLoginGoOn) {
  std::vector<char> text(64, '\0');
  std::strcpy(text.data(), "结算单未生成");
  // Kind 4 with code 3 carries the failure text itself instead of a statement path.
  session->OnTradeReturn(Kind(4, 3), reinterpret_cast<LPARAM>(text.data()));
  EXPECT_EQ(panel->loginStatus, "结算单未生成");
  // Kind 5 was posted: the contracts are asked for.
  window.Pump();
  EXPECT_EQ(Fake().calls["QueryContract"], 1);
  // The fake refuses: back to the login page with the code.
  EXPECT_EQ(panel->loginStatus, "查询商品失败 (1) ");
  EXPECT_EQ(panel->setups, std::vector<int>{0});
  EXPECT_EQ(Fake().finalizeCalls, 1);
}

// After Accept the statement arrives as kind 4 with a file path. The panel shows the file's text,
// and the file stays because it is not in the temporary folder. The next Accept confirms the
// statement, and the fake's result 6 ends the login with "(6)".
TEST_F(TradeSessionTest, RefusedQueriesEndTheLoginWithTheirCode) {
  Fake().queryResult = 0;
  std::vector<char> record = InvestorRecord('1', '0');
  session->OnTradeReturn(Kind(9), reinterpret_cast<LPARAM>(record.data()));
  session->Accept();
  ASSERT_EQ(session->LoginState(), loginstate::kLoggedOut);
  // A statement path outside the temporary folder is shown but not deleted.
  tree.Write("Zenk/bin/statement.txt", "结算单");
  std::string path = ".\\statement.txt";
  session->OnTradeReturn(Kind(4), reinterpret_cast<LPARAM>(path.c_str()));
  EXPECT_EQ(session->LoginState(), loginstate::kStatementShown);
  EXPECT_EQ(panel->statement, "结算单");
  EXPECT_TRUE(tree.Exists("Zenk/bin/statement.txt"));
  Fake().queryResult = 6;
  session->Accept();
  EXPECT_EQ(panel->loginStatus, "确认结算单失败 (6) ");
  EXPECT_EQ(session->LoginState(), loginstate::kLoggedOut);
}

// In the trading state, kind 2 with -1 is a lost link. The first loss shows a warning box and
// writes an "lndw=" entry into the investor's Consign.ini, and 1 asks for the lists again. A
// second loss on the same day shows no box.
TEST_F(TradeSessionTest, TheLinkWarningComesOnceADay) {
  Fake().queryResult = 0;
  std::vector<char> record = InvestorRecord('0', '0');
  session->OnTradeReturn(Kind(9), reinterpret_cast<LPARAM>(record.data()));
  session->StartTrading();
  ASSERT_EQ(session->LoginState(), loginstate::kTrading);
  session->OnTradeReturn(Kind(2), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("警告: 与交易服务器的网络连接已断开", 0), 0u);
  EXPECT_NE(tree.Read("ZenkUser/inv1/Consign.ini").find("lndw="), std::string::npos);
  session->OnTradeReturn(Kind(2), 1);  // reconnected: the lists are asked for again
  EXPECT_EQ(Fake().calls["QueryOrder"], 1);
  session->OnTradeReturn(Kind(2), -1);
  EXPECT_EQ(boxes.size(), 1u);
}

// Kind 30 does nothing below kTrading. In trading it finalizes the adapter, initializes it again
// and asks the panel to log in anew. The request ends with "|1234", the code of the last Login
// input, and AutoRelogin stays true meanwhile. Code 3 shows a box instead.
TEST_F(TradeSessionTest, ALinkLostForGoodLogsInAgainByItself) {
  TradeSession::LoginInput input;
  input.server = 0;
  input.account = "8001";
  input.password = "pw";
  input.securityCode = input.verificationCode = "1234";
  ASSERT_TRUE(session->Login(input));
  // The panel carries the re-login out.
  panel->session = session.get();
  // Below the trading state a lost link changes nothing.
  session->OnTradeReturn(Kind(30), 0);
  EXPECT_EQ(Fake().finalizeCalls, 0);
  EXPECT_TRUE(panel->relogins.empty());
  session->StartTrading();
  session->OnTradeReturn(Kind(30), 0);
  ASSERT_EQ(panel->relogins.size(), 1u);
  // The account and the password of the adapter's login, the code of the
  // last login.
  EXPECT_EQ(panel->relogins[0].substr(panel->relogins[0].rfind('|')), "|1234");
  EXPECT_EQ(Fake().finalizeCalls, 1);
  EXPECT_EQ(Fake().initializeCalls, 2);
  EXPECT_TRUE(session->AutoRelogin());
  EXPECT_EQ(session->LoginState(), loginstate::kLoggedOut);
  // Kicked out: a box.
  session->OnTradeReturn(Kind(30), 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "登录断线: 您的账号可能在其他地方登录。");
}

// IsAdapterTempFile accepts a file under the system temporary folder, also when the prefix differs
// in case. It refuses a path that climbs out with "..", a relative path, the folder itself and the
// empty string. IsValidInvestorID accepts letters, digits, '_', '-' and '.', and it refuses a
// space and null.
TEST(TradeSessionPathsTest, OnlyFilesInTheTemporaryFolderAreDeleted) {
  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
  const std::string base = temp;  // ends with a backslash
  std::string upper = base;
  // An upper-case copy of the folder checks that the prefix comparison ignores case.
  for (char &ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(IsAdapterTempFile(base + "zksim-1\\settle-1.txt"));
  EXPECT_TRUE(IsAdapterTempFile(upper + "x.txt"));
  EXPECT_FALSE(IsAdapterTempFile(base + "..\\etc\\passwd"));
  EXPECT_FALSE(IsAdapterTempFile("..\\cfg\\Setting.ini"));
  EXPECT_FALSE(IsAdapterTempFile(base));
  EXPECT_FALSE(IsAdapterTempFile(""));
  EXPECT_TRUE(IsValidInvestorID("8001"));
  EXPECT_TRUE(IsValidInvestorID("a_b-c.d"));
  EXPECT_FALSE(IsValidInvestorID("a b"));
  EXPECT_FALSE(IsValidInvestorID(nullptr));
}

}  // namespace
