// The panel's set-up from the trading settings: the login form (mode 0) and
// the investor's settings (mode 1), on a fake adapter in a program tree.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPListView.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/TreeViews.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"
#include "tests/trading/FakeAdapter.h"

namespace tradepaneltest {
namespace {

// Each case writes its settings files into the fixture's program tree before SetUpLoginForm makes
// a new panel. A file written by an earlier case stays in the tree unless the next case writes it
// again, which is why the looped cases rewrite every file they depend on.
class SetupTest : public TradePanelTest {
 protected:
  // The shared Consign.ini, usersetting.ini and the user's Consign.ini.
  void Shared(const std::string &text) { tree.Write("Zenk/cfg/Consign.ini", text); }
  // usersetting.ini holds the tree's custom items ([treeView]), the query tabs ([chaxun]) and the
  // login form's web and disclaimer texts, as the later cases write it.
  void UserSetting(const std::string &text) { tree.Write("Zenk/cfg/usersetting.ini", text); }
  // The user's own Consign.ini keeps per-adapter sections, such as [FAKE] for accounts and the
  // server, and a [UI] section for the stored security type.
  void UserConsign(const std::string &text) { tree.Write("ZenkUser/Consign.ini", text); }
  // The investor file sits in the folder inv1, which is the InvestorID a mode-1 set-up is expected
  // to report.
  void Investor(const std::string &text) { tree.Write("ZenkUser/inv1/Consign.ini", text); }

  // A new panel is built on every call, so a looped case never sees the controls of the case
  // before it. Mode 0 is the login-form set-up.
  void SetUpLoginForm() {
    MakePanel();
    panel->InitTradePanel(0);
  }

  // Captions are collected in item order, so a comparison checks both which items exist and where
  // they sit.
  std::vector<std::string> TreeTexts() const {
    std::vector<std::string> out;
    TTreeNodes *items = panel->XPTreeView1->Items;
    for (int i = 0; i < items->Count; ++i) out.push_back(AnsiString(items->Item[i]->Text).c_str());
    return out;
  }
  // Works on any tab control: both the main tabs and the query tabs are compared through it.
  std::vector<std::string> Tabs(const TXPTabControl *tabs) const {
    std::vector<std::string> out;
    for (int i = 0; i < tabs->Tabs->Count; ++i) out.push_back(AnsiString(tabs->Tabs->Strings[i]).c_str());
    return out;
  }

  tradingtest::FakeAdapter adapter;
};

// Every case resets CloseYesterdaySwitch first. Only the four-flag list should turn it on, and a
// value left over from an earlier case would otherwise let a case pass.
TEST_F(SetupTest, OrderChoicesFollowTheSharedSettings) {
  struct Case {
    const char *name;
    const char *shared;
    std::vector<std::string> offsets;
    std::vector<std::string> priceKinds;
    size_t priceWords;
    bool closeYesterday;
  };
  const Case cases[] = {
      {"defaults", "", {"订立", "转让"}, {"限价", "市价"}, 5, false},
      {"four offset flags",
       "[UI]\r\nOffsetFlagList=订立,转让,转今,转昨\r\n",
       {"订立", "转让", "转今", "转昨"},
       {"限价", "市价"},
       5,
       true},
      {"no market price, no limits",
       "[UI]\r\nAllowMarketPrice=0\r\nShowHighLowLimit=0\r\n",
       {"订立", "转让"},
       {"限价"},
       3,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CloseYesterdaySwitch = false;
    Shared(c.shared);
    SetUpLoginForm();
    EXPECT_EQ(ItemsOf(panel->ComboBox1002), c.offsets);
    // The drop-down count is the offset count plus one: 3 for the two default flags, 5 for four
    // flags.
    EXPECT_EQ(panel->ComboBox1002->DropDownCount, static_cast<int>(c.offsets.size()) + 1);
    EXPECT_EQ(ItemsOf(panel->ComboBox1005), c.priceKinds);
    // Turning off both the market price and the high/low limits shrinks the price-word list from 5
    // entries to 3.
    EXPECT_EQ(ItemsOf(panel->XPListBox1012).size(), c.priceWords);
    EXPECT_EQ(CloseYesterdaySwitch, c.closeYesterday);
  }
}

TEST_F(SetupTest, UiModeAndSecurityTypeFromTheStoredValues) {
  struct Case {
    const char *shared;
    const char *user;
    int checkedMode;  // 1-3: XPRadioButtonUI1..3
    int securityType;
    int securityItems;
  };
  // In these cases SimpleUI 0, 1 and 2 check the second, first and third button. Both 3 and 7
  // leave the first button checked, and the fourth is never checked. NoSK=2 preselects security
  // index 1 unless the user's SecType=0 overrides it. NoSK=1 leaves one security item, and
  // SecType=5 is ignored.
  const Case cases[] = {
      {"[Script]\r\nSimpleUI=1\r\n", "", 1, 0, 2},
      {"[Script]\r\nSimpleUI=0\r\n", "", 2, 0, 2},
      {"[Script]\r\nSimpleUI=2\r\n", "", 3, 0, 2},
      {"[Script]\r\nSimpleUI=3\r\n", "", 1, 0, 2},  // a valid mode, still 普通
      {"[Script]\r\nSimpleUI=7\r\n", "", 1, 0, 2},
      {"[UI]\r\nNoSK=2\r\n", "", 1, 1, 2},           // dynamic password preselected
      {"[UI]\r\nNoSK=2\r\n", "[UI]\r\nSecType=0\r\n", 1, 0, 2},
      {"[UI]\r\nNoSK=1\r\n", "", 1, 0, 1},           // 动态密码 offered no more
      {"", "[UI]\r\nSecType=5\r\n", 1, 0, 2},        // out of range
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.shared) + " / " + c.user);
    Shared(c.shared);
    UserConsign(c.user);
    SetUpLoginForm();
    EXPECT_EQ(panel->XPRadioButtonUI1->Checked, c.checkedMode == 1);
    EXPECT_EQ(panel->XPRadioButtonUI2->Checked, c.checkedMode == 2);
    EXPECT_EQ(panel->XPRadioButtonUI3->Checked, c.checkedMode == 3);
    EXPECT_FALSE(panel->XPRadioButtonUI4->Checked);
    EXPECT_EQ(panel->XPComboBoxSecurityType->ItemIndex, c.securityType);
    EXPECT_EQ(panel->XPComboBoxSecurityType->Items->Count, c.securityItems);
    // The verify panel follows the preselected security type: it is shown only at index 0.
    EXPECT_EQ(panel->PanelVerify->Visible, c.securityType == 0);
  }
}

TEST_F(SetupTest, RememberedAccountsAndTheSaveChoice) {
  struct Case {
    const char *user;
    std::vector<std::string> accounts;
    bool save;
  };
  // A lone Account key gives one account. With AccountCount, the numbered keys are used instead:
  // an empty Account0 is dropped and the plain Account key is ignored. The save box stays checked
  // unless SaveAccount=0.
  const Case cases[] = {
      {"", {}, true},
      {"[FAKE]\r\nAccount=8001\r\n", {"8001"}, true},
      {"[FAKE]\r\nAccountCount=2\r\nAccount0=\r\nAccount1=8002\r\nAccount=8001\r\n", {"8002"}, true},
      {"[FAKE]\r\nAccountCount=3\r\nAccount0=7\r\nAccount1=8\r\nAccount2=9\r\nSaveAccount=0\r\n", {"7", "8", "9"}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.user);
    UserConsign(c.user);
    SetUpLoginForm();
    EXPECT_EQ(ItemsOf(panel->XPComboBox1), c.accounts);
    // The combo text is the first remembered account, or empty when no account is remembered.
    EXPECT_EQ(TextOf(panel->XPComboBox1), c.accounts.empty() ? "" : c.accounts.front());
    EXPECT_EQ(panel->XPCheckBox1->Checked, c.save);
  }
}

TEST_F(SetupTest, StoredServerIsSelectedWhenItExists) {
  // The adapter's API hooks report three servers, named S0, S1 and S2.
  TraderDllApi.GetServerCount = [] { return 3u; };
  TraderDllApi.GetServerName = [](int index, char *name, int) {
    std::snprintf(name, 8, "S%d", index);
    return 0;
  };
  struct Case {
    const char *user;
    int selected;
  };
  // A stored index of 1 is selected. An index of 5 (past the three servers), an index of -2 and a
  // missing key all fall back to index 0.
  for (const Case &c : {Case{"[FAKE]\r\nserver=1\r\n", 1}, Case{"[FAKE]\r\nserver=5\r\n", 0},
                        Case{"[FAKE]\r\nserver=-2\r\n", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.user);
    UserConsign(c.user);
    SetUpLoginForm();
    EXPECT_EQ(ItemsOf(panel->XPListBox1), (std::vector<std::string>{"S0", "S1", "S2"}));
    EXPECT_EQ(panel->XPListBox1->ItemIndex, c.selected);
  }
}

TEST_F(SetupTest, TransferAndStatisticsItemsFollowTheirSwitches) {
  struct Case {
    const char *shared;
    bool transfer, statistics;
  };
  const Case cases[] = {
      {"", true, true},
      {"[UI]\r\nShowTransfer=0\r\n", false, true},
      {"[UI]\r\nShowStatistics=0\r\n", true, false},
      {"[UI]\r\nShowTransfer=0\r\nShowStatistics=0\r\n", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shared);
    Shared(c.shared);
    SetUpLoginForm();
    // Eight fixed items always come first. Transfer and then statistics are appended unless their
    // switch is 0.
    std::vector<std::string> expected = {"交易", "当日委托", "当日成交", "持仓", "条件单", "查询", "参数设置", "帮助及说明"};
    if (c.transfer) expected.push_back("银期转帐");
    if (c.statistics) expected.push_back("交易统计");
    EXPECT_EQ(TreeTexts(), expected);
    // The top tab count follows only the transfer switch: 9 tabs with transfer, 8 without,
    // whatever the statistics switch says.
    EXPECT_EQ(panel->XPTabControl1->Tabs->Count, c.transfer ? 9 : 8);
  }
}

// A later mode-0 set-up with both switches back on puts both items at the end of the tree,
// transfer before statistics, and makes transfer the last top tab.
TEST_F(SetupTest, AHiddenTransferItemComesBackAtItsPlace) {
  Shared("[UI]\r\nShowTransfer=0\r\nShowStatistics=0\r\n");
  SetUpLoginForm();
  Shared("");
  panel->InitTradePanel(0);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"交易", "当日委托", "当日成交", "持仓", "条件单", "查询",
                                                   "参数设置", "帮助及说明", "银期转帐", "交易统计"}));
  EXPECT_EQ(Tabs(panel->XPTabControl1).back(), "银期转帐");
}

// A seat change runs the full set-up again: the custom items and the query
// tabs are not added twice.
TEST_F(SetupTest, SecondFullSetUpAddsNothingTwice) {
  // Two custom tree items and three query tabs, with Item3 left out. Only the text before ':'
  // becomes an item's caption.
  UserSetting(
      "[treeView]\r\ntreeItem1=网上交易:http://a\r\ntreeItem2=说明\r\n"
      "[chaxun]\r\nItem1=资金\r\nItem2=结算单\r\nItem4=历史成交\r\n");
  SetUpLoginForm();
  const std::vector<std::string> tree1 = TreeTexts();
  const std::vector<std::string> tabs1 = Tabs(panel->XPTabControl2);
  // 12 = 8 fixed items + transfer + statistics + 2 custom items, so the custom items sit at
  // positions 10 and 11.
  ASSERT_EQ(tree1.size(), 12u);
  EXPECT_EQ(tree1[10], "网上交易");
  EXPECT_EQ(tree1[11], "说明");
  EXPECT_EQ(tabs1, (std::vector<std::string>{"资金", "结算单", "历史成交"}));
  // The second full set-up must leave the tree, the query tabs, the two offsets and the five price
  // words exactly as the first run left them.
  panel->InitTradePanel(0);
  EXPECT_EQ(TreeTexts(), tree1);
  EXPECT_EQ(Tabs(panel->XPTabControl2), tabs1);
  EXPECT_EQ(ItemsOf(panel->ComboBox1002).size(), 2u);
  EXPECT_EQ(ItemsOf(panel->XPListBox1012).size(), 5u);
}

// The short name TSYS1 turns on the other offset wording and a four-word price list. Mode 1 then
// puts 挂单价 into both price edits.
TEST_F(SetupTest, TradeSystemTsys1ChangesWordsAndDefaultPrice) {
  tradingtest::Fake().shortName = "TSYS1";
  SetUpLoginForm();
  EXPECT_TRUE(OffsetWordingSwitch);
  EXPECT_EQ(ItemsOf(panel->XPListBox1012), (std::vector<std::string>{"挂单价", "最新价", "涨停价", "跌停价"}));
  panel->InitTradePanel(1);
  EXPECT_EQ(TextOf(panel->XPEdit1002), "挂单价");
  EXPECT_EQ(TextOf(panel->XPEdit2), "挂单价");
}

// When binding is refused, no servers are listed, the price kinds keep their defaults and the hint
// label stays empty.
TEST_F(SetupTest, FailedBindingLeavesThePanelAsItWas) {
  host.bindResult = false;
  SetUpLoginForm();
  EXPECT_TRUE(ItemsOf(panel->XPListBox1).empty());
  EXPECT_EQ(ItemsOf(panel->ComboBox1005), (std::vector<std::string>{"限价", "市价"}));
  EXPECT_EQ(CaptionOf(panel->Label10), "");
}

TEST_F(SetupTest, LoginFormIsResetAndUnlocked) {
  // web= is expected to show XPButton28, and TradeAD becomes Label27's caption.
  UserSetting("[OpenAccountOnNet]\r\nweb=https://open.example\r\n[UserInfo]\r\nTradeAD=免责条款\r\n");
  host.tradeLocked = true;
  SetUpLoginForm();
  EXPECT_FALSE(host.tradeLocked);
  EXPECT_EQ(CaptionOf(panel->XPButton5), "登录");
  EXPECT_TRUE(panel->XPButton5->Enabled);
  EXPECT_TRUE(panel->XPButton28->Visible);
  EXPECT_EQ(CaptionOf(panel->Label27), "免责条款");
  EXPECT_EQ(CaptionOf(panel->Label10), "电信、联通用户请分别登录电信、联通站点。");
  EXPECT_EQ(panel->VerificationCode.size(), 4u);
  EXPECT_EQ(panel->LoginState(), 0);
  // The ten digit keys carry the ten digits, each once.
  std::vector<std::string> digits;
  // The key order is not fixed, so the captions are sorted before they are compared with the ten
  // digits.
  for (int i = 0; i < 10; ++i) digits.push_back(CaptionOf(panel->SoftKeyButtons[i]));
  std::sort(digits.begin(), digits.end());
  EXPECT_EQ(digits, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(SetupTest, InvestorSettingsReachThePanelAndTheMainWindow) {
  struct Case {
    const char *investor;
    int heightPpm, widthPpm;
    bool cancellable;
    int orderTag;
    uint32_t colour;
  };
  // Defaults: height 500000 ppm, width 465000 ppm, tag 10, colour 16777215. In these cases
  // PPercent=100 is held at 293023 and 999999 at 706977. PPercentWidth=999999 keeps the default
  // width, while 300000 is taken. OrderTag 1 unchecks the cancellable button, and 10 and 11 check
  // it.
  const Case cases[] = {
      {"", 500000, 465000, true, 10, 16777215},
      {"[UI]\r\nPPercent=100\r\nPPercentWidth=999999\r\nOrderTag=1\r\n[Script]\r\nOrderColor=1\r\n", 293023, 465000,
       false, 1, 15652557},
      {"[UI]\r\nPPercent=999999\r\nPPercentWidth=300000\r\nOrderTag=11\r\n[Script]\r\nOrderColor=2\r\n", 706977,
       300000, true, 11, 12763587},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.investor);
    Investor(c.investor);
    SetUpLoginForm();
    panel->InitTradePanel(1);
    EXPECT_EQ(panel->InvestorID, "inv1");
    EXPECT_EQ(host.panelHeightPpm, c.heightPpm);
    EXPECT_EQ(host.panelWidthPpm, c.widthPpm);
    EXPECT_EQ(panel->XPListView1->Tag, c.orderTag);
    EXPECT_EQ(panel->XPPushRadioButton3->Checked, c.cancellable);
    EXPECT_EQ(panel->XPPushRadioButton4->Checked, !c.cancellable);
    EXPECT_EQ(static_cast<uint32_t>(panel->PanelF24->Color), c.colour);
    // Mode 1 also resets the volume to 1, the price word to 对手价 and Label9 to 可 开.
    EXPECT_EQ(TextOf(panel->XPEdit1), "1");
    EXPECT_EQ(TextOf(panel->XPEdit1002), "对手价");
    EXPECT_EQ(CaptionOf(panel->Label9), "可 开: ");
  }
}

// A later login of the same investor takes the settings the investor file
// holds then: the order panel, the submission and the main window's
// idle-lock time follow them.
TEST_F(SetupTest, ALaterLoginOfTheSameInvestorTakesItsSettingsAgain) {
  // The sequence 0, 1, 0 makes the last run prove that a later login overwrites the earlier 1
  // instead of keeping it.
  for (int on : {0, 1, 0}) {
    SCOPED_TRACE(on);
    // ManualOffset and AutoLockSystem are scaled by 4 and 5 so that each value can be told apart
    // from the others.
    Investor("[Config]\r\nExpressOrder=" + std::to_string(on) + "\r\n[Script]\r\nManualOffset=" +
             std::to_string(on * 4) + "\r\nDefaultPrice=" + std::to_string(on) +
             "\r\nAutoLockSystem=" + std::to_string(on * 5) + "\r\n");
    SetUpLoginForm();
    panel->InitTradePanel(1);
    // The settings must reach both the order state's own copy and the submitter's copy.
    EXPECT_EQ(panel->OrderState().settings.expressOrder, on);
    EXPECT_EQ(panel->OrderState().submitter.Settings().expressOrder, on);
    EXPECT_EQ(panel->OrderState().submitter.Settings().manualOffset, on * 4);
    EXPECT_EQ(panel->SimplePriceWord, on);
    EXPECT_EQ(host.autoLockSystem, on * 5);
  }
}

// OrderTag=0 means the tag alone checks no button. Layout 2 checks button 3 and F5 and hides
// button 4, and only layout 3 shows button 2.
TEST_F(SetupTest, QuickOrderLayoutStartsOnCancellableOrders) {
  Investor("[UI]\r\nOrderTag=0\r\n");
  for (int layout : {0, 2, 3}) {
    SCOPED_TRACE(layout);
    SetUpLoginForm();
    // The layout is set after the login set-up but before mode 1, which is the step that reads it.
    host.orderPanelLayout = layout;
    panel->InitTradePanel(1);
    EXPECT_EQ(panel->XPPushRadioButton3->Checked, layout == 2);
    EXPECT_EQ(panel->XPPushRadioButton4->Visible, layout != 2);
    EXPECT_EQ(panel->XPCheckBoxF5->Checked, layout == 2);
    EXPECT_EQ(panel->XPPushRadioButton2->Visible, layout == 3);
  }
}

}  // namespace
}  // namespace tradepaneltest
