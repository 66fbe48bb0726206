// The login page on a trade session over a fake adapter: the refusals of the
// login button, a started and a refused login, the remembered accounts, the
// soft keyboard, the statement area and its links; and the login page's
// rules on their own.
#include <string>
#include <vector>

#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPRadioButton.h"
#include "controls/XPRichEdit.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "net/info/NormalClnt.h"
#include "orders/AutoOrders.h"
#include "platform/kernel/Profile.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "tests/trading/FakeAdapter.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/PanelLogin/LoginRules.h"

namespace tradepaneltest {
namespace {

// Modes 0 and 1 need no right, mode 2 needs kQuickOrder and mode 3 needs kArbitrage. The other
// right never stands in.
TEST(LoginRulesTest, UiModesNeedTheirRights) {
  struct Case {
    int mode;
    uint32_t rights;
    const char *refusal;
  };
  const Case cases[] = {
      {0, 0, nullptr},
      {1, 0, nullptr},
      {2, 0, "登录失败，您没有使用“鹰速单”的权限。"},
      {2, loginright::kArbitrage, "登录失败，您没有使用“鹰速单”的权限。"},
      {2, loginright::kQuickOrder, nullptr},
      {3, loginright::kQuickOrder, "登录失败，您没有使用“套利”的权限。"},
      {3, loginright::kArbitrage, nullptr},
  };
  for (const Case &c : cases) {
    // A null refusal means the mode is allowed.
    const char *refusal = LoginRightRefusal(c.mode, c.rights);
    // The strings are compared through std::string, with "-" for null. EXPECT_EQ on two char
    // pointers would compare addresses, and a null pointer cannot build a std::string.
    EXPECT_EQ(refusal == nullptr ? std::string("-") : std::string(refusal),
              c.refusal == nullptr ? std::string("-") : std::string(c.refusal))
        << c.mode << " " << c.rights;
  }
}

// Digits are appended only while the password is shorter than 63 characters. "←退格" drops the last
// character, and has no effect on an empty password. Any other caption leaves the password alone.
TEST(LoginRulesTest, SoftKeysTypeDigitsAndBackspace) {
  const std::string long62(62, '1');
  const std::string long63(63, '1');
  struct Case {
    std::string password, caption, expected;
  };
  const Case cases[] = {
      {"", "7", "7"},           {"12", "0", "120"},        {long62, "5", long62 + "5"},
      {long63, "5", long63},    {"12", "←退格", "1"},       {"", "←退格", ""},
      {"12", "确定", "12"},      {"12", "", "12"},
  };
  for (const Case &c : cases) EXPECT_EQ(TypeSoftKey(c.password, c.caption), c.expected) << c.caption;
}

// Only http or https links in any letter case are opened, and they need a host with no spaces. The
// length argument alone decides kTooLong: at 511 the link still opens, at 512 it does not.
TEST(LoginRulesTest, OnlyWebAddressesAreOpened) {
  struct Case {
    long length;
    const char *text;
    LinkAction action;
  };
  const Case cases[] = {
      {18, "http://example.cn/", LinkAction::kOpen},
      {19, "HTTPS://example.cn/", LinkAction::kOpen},
      {17, "file:///etc/passwd", LinkAction::kRefused},
      {14, "www.example.cn", LinkAction::kRefused},
      {7, "http://", LinkAction::kRefused},
      {20, "http://a b.cn", LinkAction::kRefused},
      {16, "mailto:a@b.cn", LinkAction::kRefused},
      {511, "http://example.cn/", LinkAction::kOpen},
      {512, "http://example.cn/", LinkAction::kTooLong},
  };
  for (const Case &c : cases) EXPECT_EQ(StatementLinkAction(c.length, c.text), c.action) << c.text;
}

class LoginTest : public TradePanelTest {
 protected:
  // The session is attached without auto orders, and the page is initialised once for every test.
  void SetUp() override {
    TradePanelTest::SetUp();
    MakePanel();
    session = std::make_unique<TradeSession>(host.HostWindow(), panel.get());
    panel->Attach({session.get(), nullptr, nullptr, nullptr});
    panel->InitTradePanel(0);
  }
  void TearDown() override {
    session.reset();
    TradePanelTest::TearDown();
  }

  // A complete login form: the server, account, password and the picture code.
  void FillForm() {
    panel->XPListBox1->ItemIndex = 0;
    panel->XPComboBox1->Text = "8001";
    panel->XPEdit5->Text = "secret";
    panel->XPComboBoxSecurityType->ItemIndex = 0;
    // Copying the drawn code makes the picture check pass, so each case can break exactly one
    // input.
    panel->XPEditSK1->Text = panel->VerificationCode.c_str();
  }

  std::string Status() const { return CaptionOf(panel->Label10); }

  tradingtest::FakeAdapter adapter;
  std::unique_ptr<TradeSession> session;
};

TEST_F(LoginTest, LoginButtonRefusesIncompleteInput) {
  struct Case {
    const char *name;
    std::function<void(TradePanel &)> change;
    const char *status;
  };
  const Case cases[] = {
      {"no server", [](TradePanel &p) { p.XPListBox1->ItemIndex = -1; }, "请先选择交易服务器。"},
      {"no account", [](TradePanel &p) { p.XPComboBox1->Text = ""; }, "登录失败。请填写用户号及交易密码。"},
      {"no password", [](TradePanel &p) { p.XPEdit5->Text = ""; }, "登录失败。请填写用户号及交易密码。"},
      {"wrong picture code", [](TradePanel &p) { p.XPEditSK1->Text = "x"; }, "请填入正确的验证码。"},
      {"no dynamic password",
       [](TradePanel &p) {
         p.XPComboBoxSecurityType->ItemIndex = 1;
         p.XPEditSK1->Text = "";
       },
       "请填入正确的动态密码。"},
      {"鹰速单 without its right", [](TradePanel &p) { p.XPRadioButtonUI3->Checked = true; },
       "登录失败，您没有使用“鹰速单”的权限。"},
      {"套利 without its right", [](TradePanel &p) { p.XPRadioButtonUI4->Checked = true; },
       "登录失败，您没有使用“套利”的权限。"},
      {"no adapter", [](TradePanel &) { TraderDllApi.TradeInitialize = nullptr; }, "登录失败，请重新安装本软件。"},
  };
  // Each case starts from a complete form in the first mode and changes one thing. The refusal
  // must not reach the adapter and must leave the form enabled.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FillForm();
    panel->XPRadioButtonUI1->Checked = true;
    c.change(*panel);
    panel->XPButton5Click(nullptr);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(tradingtest::Fake().initializeCalls, 0);
    EXPECT_TRUE(panel->XPButton5->Enabled);
    EXPECT_TRUE(panel->XPEdit5->Enabled);
    // Restored after every case, because the "no adapter" case clears it and the next case would
    // otherwise fail for the wrong reason.
    TraderDllApi.TradeInitialize = tradingtest::fake::Initialize;
  }
}

// The rights the login checks and the automatic orders keep are those of
// the quote-server login (byte 0 of its feature rights).
TEST_F(LoginTest, LoginTakesTheRightsOfTheQuoteLogin) {
  // Local auto orders are attached, so that the rights taken at login can be read back from them.
  AutoOrders orders(nullptr, *session, nullptr);
  panel->Attach({session.get(), &orders, nullptr, nullptr});
  struct Case {
    uint8_t rights;
    int calls;  // adapter initialisations after the press
    const char *status;
  };
  const Case cases[] = {
      {userright::kStopOrders | userright::kConditionOrders, 0, "登录失败，您没有使用“鹰速单”的权限。"},
      {userright::kStopOrders | loginright::kQuickOrder, 1, "正在连接服务器..."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rights);
    // Byte 0 of FeatureRights is what the login reads.
    FeatureRights[0] = c.rights;
    FillForm();
    panel->XPRadioButtonUI3->Checked = true;
    panel->XPButton5Click(nullptr);
    EXPECT_EQ(Status(), c.status);
    // The auto orders take the rights even when the login is refused.
    EXPECT_EQ(orders.UserRights(), c.rights);
    EXPECT_EQ(tradingtest::Fake().initializeCalls, c.calls);
  }
  // FeatureRights is restored. The panel is re-attached without the local auto orders before they
  // are destroyed at the end of the test.
  FeatureRights[0] = 0;
  panel->Attach({session.get(), nullptr, nullptr, nullptr});
}

// The link lost for good while trading: the panel logs out, shows itself
// again when it was hidden, puts the account and the password back and
// logs in again by itself, its inputs disabled as for the user's login.
TEST_F(LoginTest, ALinkLostForGoodLogsInAgainThroughThePanel) {
  FillForm();
  panel->XPButton5Click(nullptr);
  ASSERT_EQ(tradingtest::Fake().initializeCalls, 1);
  // The login has to reach kTrading, so that the lost link later counts as lost while trading.
  session->StartTrading();
  ASSERT_EQ(session->LoginState(), loginstate::kTrading);
  // The user hid the panel.
  panel->N37Click(nullptr);
  ASSERT_FALSE(panel->Panel7->Visible);
  // Both fields are blanked, so that the values checked later must have been put back by the
  // re-login.
  panel->XPComboBox1->Text = "";
  panel->XPEdit5->Text = "";
  const int finalized = tradingtest::Fake().finalizeCalls;
  // This return tears the adapter down once and starts a second initialisation through the panel.
  session->OnTradeReturn(30, 0);
  EXPECT_EQ(tradingtest::Fake().finalizeCalls, finalized + 1);
  EXPECT_EQ(tradingtest::Fake().initializeCalls, 2);
  EXPECT_TRUE(session->AutoRelogin());
  EXPECT_TRUE(panel->Panel7->Visible);
  // The host's menu check is set again along with the shown panel.
  EXPECT_TRUE(host.menuChecked);
  // The adapter's account; its password is empty, so the last login's.
  EXPECT_EQ(TextOf(panel->XPComboBox1), "inv1");
  EXPECT_EQ(TextOf(panel->XPEdit5), "secret");
  EXPECT_EQ(Status(), "正在连接服务器...");
  for (const TControl *input : std::initializer_list<const TControl *>{
           panel->XPComboBox1, panel->XPEdit5, panel->XPEditSK1, panel->XPButton5, panel->XPListBox1}) {
    EXPECT_FALSE(input->Enabled) << AnsiString(input->Name).c_str();
  }
  EXPECT_TRUE(boxes.empty()) << "no question while the re-login runs";
}

TEST_F(LoginTest, WrongPictureCodeDrawsANewOne) {
  FillForm();
  panel->XPEditSK1->Text = "abcd";
  panel->XPButton5Click(nullptr);
  EXPECT_EQ(Status(), "请填入正确的验证码。");
  // A refused picture code redraws the code as exactly four decimal digits.
  ASSERT_EQ(panel->VerificationCode.size(), 4u);
  for (char c : panel->VerificationCode) EXPECT_TRUE(c >= '0' && c <= '9');
}

TEST_F(LoginTest, StartedLoginDisablesTheFormAndStoresTheMode) {
  FillForm();
  panel->XPRadioButtonUI2->Checked = true;
  panel->XPButton5Click(nullptr);
  EXPECT_EQ(tradingtest::Fake().initializeCalls, 1);
  EXPECT_EQ(Status(), "正在连接服务器...");
  // The second mode stores layout 1 in the host and writes "0" under Script/SimpleUI in the
  // profile.
  EXPECT_EQ(host.orderPanelLayout, 1);
  for (const TControl *input : std::initializer_list<const TControl *>{
           panel->XPListBox1, panel->XPComboBox1, panel->XPEdit5, panel->XPEditSK1, panel->XPButton5,
           panel->XPCheckBox1, panel->Label1, panel->XPRadioButtonUI1, panel->XPRadioButtonUI4}) {
    EXPECT_FALSE(input->Enabled) << AnsiString(input->Name).c_str();
  }
  char stored[8] = {};
  GetPrivateProfileStringA("Script", "SimpleUI", "", stored, sizeof stored, "..\\cfg\\Consign.ini");
  EXPECT_STREQ(stored, "0");
}

TEST_F(LoginTest, RefusedLoginEnablesTheFormAgain) {
  struct Case {
    int result;
    const char *status;
  };
  // Each initialisation result maps to its own status text. Every one of them re-enables the form
  // and shows the security type combo again.
  for (const Case &c : {Case{0x7FFFFFFC, "登录失败。"}, Case{0x7FFFFFFE, "登录失败。内存不足，交易无法初始化。"},
                        Case{-3, "登录失败，未知错误。"}}) {
    SCOPED_TRACE(c.status);
    tradingtest::Fake().initializeResult = c.result;
    FillForm();
    panel->XPButton5Click(nullptr);
    EXPECT_EQ(Status(), c.status);
    EXPECT_TRUE(panel->XPButton5->Enabled);
    EXPECT_TRUE(panel->XPEdit5->Enabled);
    EXPECT_TRUE(panel->XPComboBoxSecurityType->Visible);
  }
}

TEST_F(LoginTest, LockedPanelRefusesAWrongPassword) {
  // While the trade is locked, the press checks the password without calling the adapter. A wrong
  // one keeps the lock.
  host.tradeLocked = true;
  FillForm();
  panel->XPEdit5->Text = "wrong";
  panel->XPButton5Click(nullptr);
  EXPECT_EQ(Status(), "交易密码错误。");
  EXPECT_TRUE(host.tradeLocked);
  EXPECT_EQ(tradingtest::Fake().initializeCalls, 0);
}

TEST_F(LoginTest, ClearingTheAccountsEmptiesTheFileAndTheCombo) {
  tree.Write("ZenkUser/Consign.ini", "[FAKE]\r\nAccountCount=2\r\nAccount0=7\r\nAccount1=8\r\nAccount=6\r\n");
  // Reloaded so that the combo lists the two accounts just written.
  panel->InitTradePanel(0);
  ASSERT_EQ(ItemsOf(panel->XPComboBox1).size(), 2u);
  // The first answer, IDNO, must change nothing. Only the IDYES that follows clears the accounts.
  for (int answer : {IDNO, IDYES}) {
    boxAnswer = answer;
    panel->Label1Click(nullptr);
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "确认清空记录的所有交易账号？");
  EXPECT_EQ(boxes[0].title, "提示");
  EXPECT_TRUE(ItemsOf(panel->XPComboBox1).empty());
  const std::string file = tree.Read("ZenkUser/Consign.ini");
  // Clearing sets the count to 0 and removes the numbered accounts and the last-used account key.
  EXPECT_NE(file.find("AccountCount=0"), std::string::npos);
  EXPECT_EQ(file.find("Account0"), std::string::npos);
  EXPECT_EQ(file.find("Account="), std::string::npos);
}

TEST_F(LoginTest, SoftKeyboardTypesIntoAnEnabledPasswordOnly) {
  panel->ImageSoftKeyClick(nullptr);
  EXPECT_TRUE(panel->PanelSoftKey->Visible);
  // The caption of the key is read rather than assumed, so the test holds for whatever digit the
  // key shows.
  TXPButton *key = panel->SoftKeyButtons[3];
  const std::string digit = CaptionOf(key);
  panel->XPEdit5->Text = "ab";
  panel->XPButton7Click(key);
  EXPECT_EQ(TextOf(panel->XPEdit5), "ab" + digit);
  // Index 10 of the soft keys is the backspace key.
  panel->XPButton7Click(panel->SoftKeyButtons[10]);  // ←退格
  EXPECT_EQ(TextOf(panel->XPEdit5), "ab");
  // A disabled password field ignores the soft keys.
  panel->XPEdit5->Enabled = false;
  panel->XPButton7Click(key);
  EXPECT_EQ(TextOf(panel->XPEdit5), "ab");
}

TEST_F(LoginTest, StatementLinksGoOnlyToTheSafeOpener) {
  struct Case {
    std::string link;
    long length;
    intptr_t openResult;
    bool opened;
    const char *box;
  };
  const Case cases[] = {
      {"https://broker.example/notice", 29, 42, true, nullptr},
      {"https://broker.example/notice", 29, 2, true, "无法启动浏览器。  "},
      {"file:///bin/sh", 14, 42, false, "无法启动浏览器。  "},
      {"", 600, 42, false, "链接地址太长。  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.link);
    host.opened.clear();
    boxes.clear();
    // The host's opener returns this value. With 2 the link is still passed to the opener, but an
    // error box follows.
    host.openResult = c.openResult;
    panel->OpenStatementLink(c.link, c.length);
    EXPECT_EQ(host.opened.size(), c.opened ? 1u : 0u);
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].title, "错误");
    }
  }
}

TEST_F(LoginTest, OpenAccountButtonOpensTheConfiguredAddressOnly) {
  // A configured value that is not a web address is refused with a box, and nothing is opened.
  tree.Write("Zenk/cfg/usersetting.ini", "[OpenAccountOnNet]\r\nweb=cmd.exe\r\n");
  panel->XPButton28Click(nullptr);
  EXPECT_TRUE(host.opened.empty());
  ASSERT_EQ(boxes.size(), 1u);
  tree.Write("Zenk/cfg/usersetting.ini", "[OpenAccountOnNet]\r\nweb=https://open.example/\r\n");
  panel->XPButton28Click(nullptr);
  EXPECT_EQ(host.opened, std::vector<std::string>{"https://open.example/"});
}

TEST_F(LoginTest, StatementAreaLoadsTextFiles) {
  tree.Write("Zenk/cfg/brokernote.txt", "第一行\r\n第二行\r\n");
  // Returns true when the file loads into the rich edit, and false for a missing file.
  EXPECT_TRUE(panel->LoadStatementFile("..\\cfg\\brokernote.txt", 11, true, false));
  EXPECT_NE(TextOf(panel->XPRichEdit1).find("第二行"), std::string::npos);
  panel->ClearStatement();
  EXPECT_EQ(TextOf(panel->XPRichEdit1), "");
  EXPECT_FALSE(panel->LoadStatementFile("..\\cfg\\missing.txt", 11, true, false));
  panel->SetStatementButtons("认可", "不认可");
  EXPECT_EQ(CaptionOf(panel->XPButton19), "认可");
  EXPECT_EQ(CaptionOf(panel->XPButton18), "不认可");
}

TEST_F(LoginTest, SessionReachesTheLabelsAndCombos) {
  panel->ShowLoginStatus("正在查询结算单...", 0xFF0000, 9);
  EXPECT_EQ(Status(), "正在查询结算单...");
  EXPECT_EQ(static_cast<uint32_t>(panel->Label10->Font->Color), 0xFF0000u);
  EXPECT_EQ(panel->Label10->Font->Size, 9);
  panel->ShowInvestor("张三", "8001");
  EXPECT_EQ(CaptionOf(panel->Label14), "张三");
  EXPECT_EQ(CaptionOf(panel->Label28), "8001");
  // The investor's name is also appended to the host's title.
  EXPECT_EQ(host.title, "青岚星图 张三");
  panel->FillContractCombos({"cu2702", "IF2701"});
  EXPECT_EQ(ItemsOf(panel->ComboBox1), (std::vector<std::string>{"cu2702", "IF2701"}));
  EXPECT_EQ(ItemsOf(panel->XPComboBox8), (std::vector<std::string>{"cu2702", "IF2701"}));
  panel->ClearContractCombos();
  EXPECT_TRUE(ItemsOf(panel->XPComboBoxF1).empty());
  // The panel reports back the login state it was given.
  panel->OnLoginState(7);
  EXPECT_EQ(panel->LoginState(), 7);
}

}  // namespace
}  // namespace tradepaneltest
