// The set-up's settings and the login page's choices, without the form.
#include "trading/dispatch/TradeSetup.h"

#include <gtest/gtest.h>

#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"
#include "trading/records/TradeVocabulary.h"

namespace {

// LoadSharedTradeSettings can only switch the two global switches on, so the fixture saves them,
// starts each test with both off and restores them afterwards.
class TradeSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    wording_ = OffsetWordingSwitch;
    yesterday_ = CloseYesterdaySwitch;
    OffsetWordingSwitch = CloseYesterdaySwitch = false;
  }
  void TearDown() override {
    OffsetWordingSwitch = wording_;
    CloseYesterdaySwitch = yesterday_;
  }

  ProgramTree tree;
  bool wording_ = false;
  bool yesterday_ = false;
};

// Without a shared Consign.ini the defaults are two offset names, a 10000 ms query interval,
// market prices allowed and mode 0. Four offset names turn both switches on, and
// OffsetFlagName('1') then gives the close-yesterday wording. QueryInterval is in seconds (3 gives
// 3000 ms), and SimpleUI 0 maps to mode 1.
TEST_F(TradeSetupTest, SharedSettingsAndTheOffsetFlagSwitches) {
  SharedTradeSettings plain = LoadSharedTradeSettings("QLSIM");
  EXPECT_EQ(plain.offsetFlags, (std::vector<std::string>{"订立", "转让"}));
  EXPECT_EQ(plain.queryIntervalMs, 10000);
  EXPECT_TRUE(plain.allowMarketPrice);
  EXPECT_EQ(plain.uiMode, 0);
  EXPECT_FALSE(CloseYesterdaySwitch);
  EXPECT_FALSE(OffsetWordingSwitch);

  tree.Write("Zenk/cfg/Consign.ini",
             "[UI]\r\nOffsetFlagList=订立,转让,转今,转昨\r\nQueryInterval=3\r\nAllowMarketPrice=0\r\n"
             "[Script]\r\nSimpleUI=0\r\n");
  SharedTradeSettings s = LoadSharedTradeSettings("TSYS1");
  EXPECT_EQ(s.offsetFlags.size(), 4u);
  EXPECT_TRUE(CloseYesterdaySwitch);
  EXPECT_TRUE(OffsetWordingSwitch);
  EXPECT_STREQ(OffsetFlagName('1'), "平昨");
  EXPECT_EQ(s.queryIntervalMs, 3000);
  EXPECT_FALSE(s.allowMarketPrice);
  EXPECT_EQ(s.uiMode, 1);
  // The switches are never switched off again.
  tree.Write("Zenk/cfg/Consign.ini", "");
  LoadSharedTradeSettings("QLSIM");
  EXPECT_TRUE(CloseYesterdaySwitch);
  EXPECT_TRUE(OffsetWordingSwitch);
}

TEST_F(TradeSetupTest, UiModes) {
  // Stored 1 gives mode 0, stored 0 gives mode 1, and 2 stays 2; any other stored value, 3
  // included, gives 0. StoredFromUiMode writes 3 as "3" all the same.
  const std::pair<int, int> stored[] = {{1, 0}, {0, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
  for (const auto &s : stored) EXPECT_EQ(UiModeFromStored(s.first), s.second) << s.first;
  EXPECT_STREQ(StoredFromUiMode(0), "1");
  EXPECT_STREQ(StoredFromUiMode(1), "0");
  EXPECT_STREQ(StoredFromUiMode(2), "2");
  EXPECT_STREQ(StoredFromUiMode(3), "3");
}

// A stored server index counts only when it is below the server count given (1 with a count of 1
// falls back to 0) and not negative. A stored SecType of 1 is kept and 5 becomes 0; with nothing
// stored, a second argument of 2 selects 1.
TEST_F(TradeSetupTest, ServerAndSecurityType) {
  EXPECT_EQ(StoredServerIndex("QLSIM", 2), 0);
  tree.Write("ZenkUser/Consign.ini", "[QLSIM]\r\nserver=1\r\n[UI]\r\nSecType=1\r\n");
  EXPECT_EQ(StoredServerIndex("QLSIM", 2), 1);
  EXPECT_EQ(StoredServerIndex("QLSIM", 1), 0);
  EXPECT_EQ(StoredSecurityType(0), 1);
  tree.Write("ZenkUser/Consign.ini", "[QLSIM]\r\nserver=-3\r\n[UI]\r\nSecType=5\r\n");
  EXPECT_EQ(StoredServerIndex("QLSIM", 2), 0);
  EXPECT_EQ(StoredSecurityType(0), 0);
  tree.Write("ZenkUser/Consign.ini", "");
  // With NoSK 2 and nothing stored the dynamic password is preselected.
  EXPECT_EQ(StoredSecurityType(2), 1);
  EXPECT_EQ(StoredSecurityType(0), 0);
}

// A single Account key is read as one account; an AccountCount list skips empty entries.
// RememberAccount puts the chosen account first and moves the ones before it down a place, leaving
// later entries in place. An account already first leaves the file untouched, and remember false
// clears only SaveAccount.
TEST_F(TradeSetupTest, RememberedAccounts) {
  tree.Write("ZenkUser/Consign.ini", "[QLSIM]\r\nAccount=8001\r\n");
  EXPECT_EQ(RememberedAccounts("QLSIM"), std::vector<std::string>{"8001"});
  tree.Write("ZenkUser/Consign.ini", "[QLSIM]\r\nAccountCount=2\r\nAccount0=\r\nAccount1=8002\r\n");
  EXPECT_EQ(RememberedAccounts("QLSIM"), std::vector<std::string>{"8002"});

  // A new account with three remembered: Account0, the old ones move down.
  tree.Write("ZenkUser/Consign.ini", "[QLSIM]\r\nAccountCount=3\r\nAccount0=a\r\nAccount1=b\r\nAccount2=c\r\n");
  RememberAccount("QLSIM", "n", {"a", "b", "c"}, true);
  EXPECT_EQ(RememberedAccounts("QLSIM"), (std::vector<std::string>{"n", "a", "b", "c"}));
  EXPECT_TRUE(SaveAccountSetting("QLSIM"));
  // The account at position 2 rotates positions 0 to 2 only.
  RememberAccount("QLSIM", "b", {"n", "a", "b", "c"}, true);
  EXPECT_EQ(RememberedAccounts("QLSIM"), (std::vector<std::string>{"b", "n", "a", "c"}));
  // The first account changes nothing.
  const std::string before = tree.Read("ZenkUser/Consign.ini");
  RememberAccount("QLSIM", "b", {"b", "n", "a", "c"}, true);
  EXPECT_EQ(tree.Read("ZenkUser/Consign.ini"), before);
  // Not remembering writes only SaveAccount.
  RememberAccount("QLSIM", "z", {"b", "n", "a", "c"}, false);
  EXPECT_FALSE(SaveAccountSetting("QLSIM"));
  EXPECT_EQ(RememberedAccounts("QLSIM"), (std::vector<std::string>{"b", "n", "a", "c"}));

  ClearRememberedAccounts("QLSIM");
  EXPECT_TRUE(RememberedAccounts("QLSIM").empty());
  EXPECT_EQ(tree.Read("ZenkUser/Consign.ini").find("Account0"), std::string::npos);
}

// Each investor value defaults to the shared cfg value and then to a fixed one, and the investor's
// own file wins. PPercent is clamped between kMinPanelPpm and kMaxPanelHeightPpm and the width to
// kMaxPanelWidthPpm. TimeOut also sets timeOutS, PriceOffset also sets priceOffsetSSell, and a
// second argument of 2 overrides Autopending1.
TEST_F(TradeSetupTest, InvestorSettingsWithSharedDefaultsAndBounds) {
  InvestorTradeSettings d = LoadInvestorTradeSettings("8001", 0);
  EXPECT_EQ(d.pPercent, 500000);
  EXPECT_EQ(d.quickDeal, 1);
  EXPECT_EQ(d.timeOutS, 5);
  EXPECT_EQ(d.dealSound, ".\\成交.wav");
  EXPECT_EQ(d.orderTag, 10);

  tree.Write("Zenk/cfg/Consign.ini", "[Script]\r\nQuickDeal=0\r\nFloatUI=1\r\n[UI]\r\nHideTradePanel=1\r\n");
  tree.Write("ZenkUser/8001/Consign.ini",
             "[UI]\r\nPPercent=100\r\nPPercentWidth=999999\r\n[Script]\r\nTimeOut=8\r\nPriceOffset=-2\r\n"
             "Autopending1=1\r\nFloatUI=0\r\n[Config]\r\nExpressOrder=1\r\n");
  InvestorTradeSettings s = LoadInvestorTradeSettings("8001", 0);
  EXPECT_EQ(s.pPercent, kMinPanelPpm);
  EXPECT_EQ(s.pPercentWidth, kMaxPanelWidthPpm);
  EXPECT_EQ(s.quickDeal, 0);  // the shared value
  EXPECT_EQ(s.hideTradePanel, 1);
  EXPECT_EQ(s.floatUI, 0);    // the investor's own value wins
  EXPECT_EQ(s.timeOut, 8);
  EXPECT_EQ(s.timeOutS, 8);
  EXPECT_EQ(s.priceOffset, -2);
  EXPECT_EQ(s.priceOffsetSSell, -2);
  EXPECT_EQ(s.autopending1, 1);
  EXPECT_EQ(s.expressOrder, 1);
  EXPECT_EQ(LoadInvestorTradeSettings("8001", 2).autopending1, 2);
  tree.Write("ZenkUser/8001/Consign.ini", "[UI]\r\nPPercent=999999\r\n");
  EXPECT_EQ(LoadInvestorTradeSettings("8001", 0).pPercent, kMaxPanelHeightPpm);
  // The width share in either spelling; the right one wins when both are there.
  const struct {
    const char *ui;
    int32_t width;
  } widths[] = {
      {"PPercentWdith=300000\r\n", 300000},
      {"PPercentWidth=400000\r\n", 400000},
      {"PPercentWdith=300000\r\nPPercentWidth=400000\r\n", 400000},
      {"", 465000},
  };
  // Each pass rewrites the investor's file with only the [UI] line under test, so no earlier width
  // can leak into the next case.
  for (const auto &w : widths) {
    tree.Write("ZenkUser/8001/Consign.ini", std::string("[UI]\r\n") + w.ui);
    EXPECT_EQ(LoadInvestorTradeSettings("8001", 0).pPercentWidth, w.width) << w.ui;
  }

  EXPECT_EQ(OrderPanelColor(0), 16777215u);
  EXPECT_EQ(OrderPanelColor(1), 15652557u);
  EXPECT_EQ(OrderPanelColor(5), 12763587u);
}

}  // namespace
