// The trading settings files: the investor's [Script] keys written in their
// order and read back, the values a reader assumes for absent keys, the
// shared order-entry mode, the contract shortcut section, the setting keys
// and the runs of the contract table they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/Option/TradeOptionRules.h"
#include "tests/settings/SettingsTestSupport.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/records/InvestorTradeSettings.h"
#include "trading/records/TradingFiles.h"

namespace settingsfiles_test {

using settingstest::InvestorTree;
using settingstest::kInvestor;

// Each test gets a new InvestorTree, so it starts with an empty investor file, empty shortcut
// lists and no contract table.
class TradeSettingsFilesTest : public ::testing::Test {
 protected:
  InvestorTree tree;
};

TEST_F(TradeSettingsFilesTest, AbsentKeysReadAsTheirDefaults) {
  // The investor file is empty, so every field below shows the value the reader assumes when a key
  // is absent.
  const InvestorTradeSettings s = LoadInvestorTradeSettings(kInvestor, 0);
  const struct {
    const char *key;
    int got, want;
  } cases[] = {
      {"FloatUI", s.floatUI, 0},
      {"FloatUIAutoHide", s.floatUIAutoHide, 1},
      {"QuickDeal", s.quickDeal, 1},
      {"Alpha", s.alpha, 0},
      {"ExpressOrder", s.expressOrder, 0},
      {"DirectCancelOrder", s.directCancelOrder, 1},
      {"ClickOrderToClose", s.clickOrderToClose, 1},
      {"FastClosePosition", s.fastClosePosition, 0},
      {"ResetUI", s.resetUI, 1},
      {"ResetToNow", s.resetToNow, 0},
      {"ResetToOpen", s.resetToOpen, 1},
      {"UseLastClose", s.useLastClose, 0},
      {"StopLPrice", s.stopLPrice, 0},
      {"StopPPrice", s.stopPPrice, 0},
      {"ReInputOrder", s.reInputOrder, 1},
      {"ReInputOrderS", s.reInputOrderS, 1},
      {"ActionOnLimit", s.actionOnLimit, 0},
      {"ActionOnLimitS", s.actionOnLimitS, 0},
      {"StopExpiredDefault", s.stopExpiredDefault, 1},
      {"StopTriggerMethodL", s.stopTriggerMethodL, 0},
      {"StopTriggerMethodP", s.stopTriggerMethodP, 1},
      {"SyncContract", s.syncContract, 1},
      {"PlayDealSound", s.playDealSound, 0},
      {"Autopending1", s.autopending1, 0},
      {"ManualOffset", s.manualOffset, 0},
      {"PriceOffset", s.priceOffset, 0},
      {"PriceOffsetS", s.priceOffsetS, 0},
      {"PriceOffsetSSell", s.priceOffsetSSell, 0},
      {"TimeOut", s.timeOut, 5},
      {"TimeOutS", s.timeOutS, 5},
      {"StopTrigger", s.stopTrigger, 2},
      {"StopTriggerP", s.stopTriggerP, 1},
      {"DefaultPrice", s.defaultPrice, 0},
      {"RefreshPrice", s.refreshPrice, 0},
      {"AutoLockSystem", s.autoLockSystem, 0},
      {"AutoAdjustPrice", s.autoAdjustPrice, 0},
      {"AutoCancleOrder", s.autoCancleOrder, 0},
      {"OrderColor", s.orderColor, 0},
      {"Left", s.left, 0},
      {"LayOut1", s.layOut1, 0},
      {"LayOut2", s.layOut2, 1},
  };
  for (const auto &c : cases) EXPECT_EQ(c.got, c.want) << c.key;
  // The sound path also has a default when DealSound is absent.
  EXPECT_EQ(s.dealSound, ".\\成交.wav");
}

TEST_F(TradeSettingsFilesTest, StopOffsetsAndTimeOutFollowTheQuickOnes) {
  // Only the quick keys are written, and the stop variants then take their values: -3 for both
  // offsets and 9 for the time-out, not the 0 and 5 of the empty file.
  tree.tree.Write(settingstest::kInvestorFile, "[Script]\r\nPriceOffset=-3\r\nTimeOut=9\r\n");
  const InvestorTradeSettings s = LoadInvestorTradeSettings(kInvestor, 0);
  EXPECT_EQ(s.priceOffsetS, -3);
  EXPECT_EQ(s.priceOffsetSSell, -3);
  EXPECT_EQ(s.timeOutS, 9);
}

// Every value written reads back the same, and the keys stand in the order
// OK writes them, ExpressOrder in its own section.
TEST_F(TradeSettingsFilesTest, ScriptKeysRoundTripInTheirOrder) {
  InvestorTradeSettings s;
  // With n starting at 2, (n % 2) + 1 gives 1, 2, 1, 2, 1 across the five fields, so a pair of
  // fields read back in swapped order would fail.
  int n = 2;
  for (int *v : {&s.stopLPrice, &s.stopPPrice, &s.stopExpiredDefault, &s.autopending1, &s.defaultPrice})
    *v = (n++ % 2) + 1;
  s.floatUI = 1;
  s.floatUIAutoHide = 0;
  s.quickDeal = 0;
  s.alpha = 35;
  s.expressOrder = 1;
  s.directCancelOrder = 0;
  s.fastClosePosition = 1;
  s.resetToNow = 1;
  s.reInputOrder = 0;
  s.timeOut = 7;
  s.timeOutS = 11;
  s.priceOffset = -10000;
  s.priceOffsetS = 4;
  s.priceOffsetSSell = 32767;
  s.manualOffset = 12;
  s.stopTrigger = 6;
  s.stopTriggerP = 3;
  s.autoLockSystem = 30;
  s.autoAdjustPrice = 20;
  s.autoCancleOrder = 1;
  s.playDealSound = 1;
  s.dealSound = ".\\sounds\\fill.wav";
  const std::string file = InvestorConsignPath(kInvestor);
  tradeoptions::WriteScriptKeys(file, s);
  // The order colour is written by its own call; s is then set to match so that the whole struct
  // agrees with the file.
  tradeoptions::WriteOrderColor(file, 2);
  s.orderColor = 2;

  const InvestorTradeSettings back = LoadInvestorTradeSettings(kInvestor, 0);
  EXPECT_EQ(back.floatUI, 1);
  EXPECT_EQ(back.alpha, 35);
  EXPECT_EQ(back.expressOrder, 1);
  EXPECT_EQ(back.priceOffset, -10000);
  EXPECT_EQ(back.priceOffsetS, 4);
  EXPECT_EQ(back.priceOffsetSSell, 32767);
  EXPECT_EQ(back.timeOut, 7);
  EXPECT_EQ(back.timeOutS, 11);
  EXPECT_EQ(back.reInputOrder, 0);
  EXPECT_EQ(back.manualOffset, 12);
  EXPECT_EQ(back.stopTrigger, 6);
  EXPECT_EQ(back.stopTriggerP, 3);
  EXPECT_EQ(back.stopLPrice, s.stopLPrice);
  EXPECT_EQ(back.stopPPrice, s.stopPPrice);
  EXPECT_EQ(back.stopExpiredDefault, s.stopExpiredDefault);
  EXPECT_EQ(back.autopending1, s.autopending1);
  EXPECT_EQ(back.defaultPrice, s.defaultPrice);
  EXPECT_EQ(back.autoLockSystem, 30);
  EXPECT_EQ(back.autoAdjustPrice, 20);
  EXPECT_EQ(back.autoCancleOrder, 1);
  EXPECT_EQ(back.orderColor, 2);
  EXPECT_EQ(back.dealSound, ".\\sounds\\fill.wav");
  EXPECT_EQ(back.fastClosePosition, 1);
  EXPECT_EQ(back.resetToNow, 1);

  // Besides the struct's fields, the Script section also holds DealSound and the two
  // PriceOffsetReInOrder keys in these places, and ExpressOrder is not among them.
  const std::vector<std::string> order = {
      "FloatUI", "FloatUIAutoHide", "QuickDeal", "Alpha", "DirectCancelOrder", "ClickOrderToClose",
      "FastClosePosition", "ResetUI", "ResetToNow", "ResetToOpen", "UseLastClose", "StopLPrice", "StopPPrice",
      "ReInputOrder", "ReInputOrderS", "ActionOnLimit", "ActionOnLimitS", "StopExpiredDefault",
      "StopTriggerMethodL", "StopTriggerMethodP", "SyncContract", "PlayDealSound", "DealSound", "Autopending1",
      "ManualOffset", "PriceOffset", "PriceOffsetReInOrder", "PriceOffsetS", "PriceOffsetSSell",
      "PriceOffsetReInOrderS", "TimeOut", "TimeOutS", "StopTrigger", "StopTriggerP", "DefaultPrice",
      "RefreshPrice", "AutoLockSystem", "AutoAdjustPrice", "AutoCancleOrder", "OrderColor"};
  const std::string text = tree.InvestorText();
  EXPECT_EQ(settingstest::SectionKeys(text, "Script"), order);
  EXPECT_EQ(settingstest::SectionKeys(text, "Config"), std::vector<std::string>{"ExpressOrder"});
  // PriceOffsetReInOrder is written as "0" even though priceOffset is -10000.
  EXPECT_EQ(settingstest::SectionValue(text, "Script", "PriceOffsetReInOrder"), "0");
}

TEST_F(TradeSettingsFilesTest, SharedOrderEntryMode) {
  const struct {
    const char *stored;
    int mode;
  } cases[] = {{"1", 0}, {"0", 1}, {"2", 2}, {"3", 0}, {"-1", 0}};
  for (const auto &c : cases) {
    tree.tree.Write("Zenk/cfg/Consign.ini", std::string("[Script]\r\nSimpleUI=") + c.stored + "\r\n");
    EXPECT_EQ(LoadSharedTradeSettings("").uiMode, c.mode) << c.stored;
  }
  tree.tree.Write("Zenk/cfg/Consign.ini", "");
  // An empty shared file also gives mode 0.
  EXPECT_EQ(LoadSharedTradeSettings("").uiMode, 0);
}

// OK changes the layout only between normal and keyboard ordering; the
// quick-order and arbitrage layouts and their stored values stay.
TEST_F(TradeSettingsFilesTest, LayoutAfterOk) {
  const struct {
    int old;
    bool ticked;
    int now;
    const char *stored;
  } cases[] = {{0, true, 1, "0"}, {1, false, 0, "1"}, {0, false, 0, "1"}, {1, true, 1, "0"},
               {2, false, 2, "2"}, {3, false, 3, "3"}, {2, true, 1, "0"}};
  for (const auto &c : cases) {
    const int layout = tradeoptions::OrderLayoutAfterOk(c.old, c.ticked);
    EXPECT_EQ(layout, c.now) << c.old << " " << c.ticked;
    tradeoptions::WriteOrderLayout(layout);
    EXPECT_EQ(settingstest::SectionValue(tree.tree.Read("Zenk/cfg/Consign.ini"), "Script", "SimpleUI"), c.stored);
  }
}

// Loading stops at the first missing number; a value without a target is
// skipped.
TEST_F(TradeSettingsFilesTest, ShortcutSectionSkipRules) {
  tree.tree.Write(settingstest::kInvestorFile,
                  "[ShortCut]\r\nsc1=a1,IF1005\r\nsc2=b2,\r\nsc3=c3\r\nsc4=d4,cu1005\r\nsc6=e6,al1005\r\n");
  LoadContractShortcuts(InvestorConsignPath(kInvestor));
  const EArray<ShortContractName> &list = ContractShortcuts();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_STREQ(list.GetData()[0].Shortcut, "a1");
  EXPECT_STREQ(list.GetData()[0].Code, "IF1005");
  EXPECT_STREQ(list.GetData()[1].Shortcut, "d4");

  // Saved whole again from 1.
  ASSERT_TRUE(SaveContractShortcuts(InvestorConsignPath(kInvestor)));
  const std::string text = tree.InvestorText();
  // Saving numbers the entries again from sc1 and rewrites the section, so the old sc3, sc4 and
  // sc6 keys are gone and d4 now sits under sc2.
  EXPECT_EQ(settingstest::SectionKeys(text, "ShortCut"), (std::vector<std::string>{"sc1", "sc2"}));
  EXPECT_EQ(settingstest::SectionValue(text, "ShortCut", "sc2"), "d4,cu1005");
}

TEST_F(TradeSettingsFilesTest, SettingKeysGiveRunsOfAdjacentRecords) {
  tree.SelectContractTwice(true);
  settingstest::InstallContracts({"IF1005", "IF1006", "IF10051", "cu1005", "IF1007"});
  const std::vector<tradeoptions::ContractRun> runs = tradeoptions::ContractRuns(ContractTable, ContractCount);
  // With the setting on, adjacent records that share a key form one run: IF1005 and IF1006 form a
  // run under "IF", IF10051 is keyed by its full code, and IF1007 starts a new run because cu1005
  // lies between.
  ASSERT_EQ(runs.size(), 4u);
  const struct {
    int first, count;
    const char *key;
  } want[] = {{0, 2, "IF"}, {2, 1, "IF10051"}, {3, 1, "cu"}, {4, 1, "IF"}};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].first, want[i].first) << i;
    EXPECT_EQ(runs[i].count, want[i].count) << i;
    EXPECT_EQ(runs[i].key, want[i].key) << i;
  }

  tree.SelectContractTwice(false);
  // With the setting off, every record is its own run, and a null table gives no runs.
  EXPECT_EQ(tradeoptions::ContractRuns(ContractTable, ContractCount).size(), 5u);
  EXPECT_TRUE(tradeoptions::ContractRuns(nullptr, 0).empty());
}

TEST(TradeOptionRulesTest, EditNumbers) {
  const struct {
    const char *text;
    int value;
  } cases[] = {{"25", 25}, {"-10000", -10000}, {"", 0}, {"-", 0}, {"12a", 0}, {" 5", 0}, {"99999999999", 0},
               {"2147483647", 2147483647}, {"+7", 7}};
  for (const auto &c : cases) EXPECT_EQ(tradeoptions::EditNumber(c.text), c.value) << c.text;
}

TEST(TradeOptionRulesTest, QuickKeyEdits) {
  using tradeoptions::KeyEdit;
  const struct {
    const char *text;
    char remembered;
    KeyEdit::Outcome outcome;
    char key;
  } cases[] = {
      {"", 'A', KeyEdit::kNothing, 0},     {"a", 0, KeyEdit::kAccepted, 'A'},   {"7", 0, KeyEdit::kAccepted, '7'},
      {"Ab", 'A', KeyEdit::kAccepted, 'B'}, {"bA", 'A', KeyEdit::kAccepted, 'B'}, {"-", 'Q', KeyEdit::kRefused, 'Q'},
      {"=", 0, KeyEdit::kRefused, 0},       {"A-", 'A', KeyEdit::kRefused, 'A'},
  };
  for (const auto &c : cases) {
    const KeyEdit r = tradeoptions::ApplyKeyEdit(c.text, c.remembered);
    EXPECT_EQ(r.outcome, c.outcome) << c.text;
    // For kNothing the key is not checked.
    if (c.outcome != KeyEdit::kNothing) {
      EXPECT_EQ(r.key, c.key) << c.text;
    }
  }
}

// Codes are letters and digits only; targets lose control characters and
// are cut on a whole character.
TEST(TradeOptionRulesTest, ShortcutCodesAndTargets) {
  // Codes may have up to 7 letters or digits, so "a234567" passes and "a2345678" fails.
  for (const char *good : {"t1", "IF", "a234567"}) EXPECT_TRUE(tradeoptions::IsShortcutCode(good)) << good;
  for (const char *bad : {"", "a=b", "[x]", "a b", "a2345678", "t\r", "中"}) EXPECT_FALSE(tradeoptions::IsShortcutCode(bad)) << bad;
  EXPECT_EQ(tradeoptions::CleanShortcutTarget("IF\r\n1005\x01"), "IF1005");
  // Sixteen two-byte characters make 32 bytes, and the cut keeps 15 whole characters, 30 bytes,
  // rather than stopping in the middle of a character.
  const std::string wide = "中中中中中中中中中中中中中中中中";  // 32 bytes in GBK
  EXPECT_EQ(tradeoptions::CleanShortcutTarget(wide).size(), 30u);
}

}  // namespace settingsfiles_test
