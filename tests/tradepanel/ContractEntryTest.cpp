// The contract entry of the order panel: the two-step picker, shortcuts
// with the caret rule, and the hedge combos' arbitrage item.
#include "trading/panel/OrderEntry/ContractEntry.h"

#include <gtest/gtest.h>

#include "tests/tradepanel/OrderEntrySupport.h"

namespace {

using ordertest::ContractScope;

TEST(ContractEntryTest, ThePickerListsGroupsThenTheContractsOfThePickedGroup) {
  ContractScope scope({{"cu2701"}, {"cu2702"}, {"cu2703"}, {"m2705", "DCE"}});
  EArray<ContractNameList> groups(4);
  ContractNameList g{};
  std::memcpy(g.Key, "cu 铜", sizeof "cu 铜");
  g.First = 0;
  g.Last = 2;
  groups.Add(g);
  std::memset(g.Key, 0, sizeof g.Key);
  std::memcpy(g.Key, "m 豆粕", sizeof "m 豆粕");
  g.First = 3;
  g.Last = 3;
  groups.Add(g);

  EXPECT_EQ(ContractGroupItems(groups), (std::vector<std::string>{"cu 铜", "m 豆粕"}));

  const GroupPick copper = PickContractGroup(0, groups, ContractTable, ContractCount);
  EXPECT_EQ(copper.state, pickerstate::kContracts);
  EXPECT_EQ(copper.items, (std::vector<std::string>{"cu2701", "cu2702", "cu2703"}));
  EXPECT_EQ(PickContractGroup(1, groups, ContractTable, ContractCount).items, (std::vector<std::string>{"m2705"}));

  // No item picked: back to typing, the items stay.
  const GroupPick none = PickContractGroup(-1, groups, ContractTable, ContractCount);
  EXPECT_EQ(none.state, pickerstate::kTyping);
  EXPECT_FALSE(none.showContracts);

  // A group whose indexes pass the table's end lists only what exists.
  ContractNameList broken{};
  broken.First = 2;
  broken.Last = 9;
  EXPECT_EQ(GroupContractItems(broken, ContractTable, ContractCount),
            (std::vector<std::string>{"cu2703", "m2705"}));
}

TEST(ContractEntryTest, AShortcutKeyBecomesItsContractCodeWithTheCaretBehindIt) {
  ContractScope scope({{"al2701"}, {"cu2701"}, {"IF2701", "CFFEX"}});
  ContractScope::AddShortcut("1", "cu2701");
  ContractScope::AddShortcut("gz", "IF2701");
  ContractScope::AddShortcut("x", "zz9999");  // a shortcut of a contract that is not traded

  struct Case {
    const char *typed;
    bool focus;
    const char *text;
    bool replaced;
    int index;
    bool caret;
    const char *contract;
  } cases[] = {
      {"1", true, "cu2701", true, 1, true, "cu2701"},
      {"GZ", true, "IF2701", true, 2, true, "IF2701"},  // keys compare without case
      {"gz", false, "IF2701", true, 2, false, "IF2701"},  // focus elsewhere: no caret move
      {"AL2701", true, "AL2701", false, -1, false, "al2701"},  // a code typed as it is
      {"x", true, "zz9999", true, -1, true, nullptr},
      {"cu27", true, "cu27", false, -1, false, nullptr},
      {"", true, "", false, -1, false, nullptr},
  };
  for (const Case &c : cases) {
    const ContractText r = ResolveContractText(c.typed, c.focus);
    EXPECT_EQ(r.text, c.text) << c.typed;
    EXPECT_EQ(r.replaced, c.replaced) << c.typed;
    EXPECT_EQ(r.tableIndex, c.index) << c.typed;
    EXPECT_EQ(r.caretToEnd, c.caret) << c.typed;
    if (c.contract == nullptr) {
      EXPECT_EQ(r.contract, nullptr) << c.typed;
    } else {
      ASSERT_NE(r.contract, nullptr) << c.typed;
      EXPECT_STREQ(r.contract->InstrumentID, c.contract);
    }
  }
}

TEST(ContractEntryTest, OnlyTheExactPrefixesOfferTheArbitrageItem) {
  struct Case {
    const char *code;
    bool contract;  // the contract exit and a view's instrument
    bool listRow;   // a row of the lists opened in the panel
  } cases[] = {
      {"IF2701", true, true},  {"if2701", true, true},  {"If2701", false, true}, {"iF2701", false, true},
      {"TF2703", true, true},  {"tf2703", true, true},  {"Tf2703", false, true}, {"IH2701", false, true},
      {"ih2701", false, true}, {"cu2701", false, false}, {"I", false, false},     {"", false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TakesArbitrageItem(c.code, ArbitrageRule::kContract), c.contract) << c.code;
    EXPECT_EQ(TakesArbitrageItem(c.code, ArbitrageRule::kListRow), c.listRow) << c.code;
  }
  EXPECT_FALSE(TakesArbitrageItem(nullptr, ArbitrageRule::kContract));
}

TEST(ContractEntryTest, TheHedgeCombosGainOrLoseTheThirdItemAndTakeThePreferredOne) {
  struct Case {
    HedgeCombos before;
    bool arbitrage;
    int preferred;
    int count;
    int selected;
  } cases[] = {
      {{2, 0}, true, -1, 3, 0},   // 套利 appended, selection kept
      {{3, 1}, true, 2, 3, 2},    // already there: the default item chosen
      {{3, 2}, false, -1, 2, -1}, // the selected 套利 is removed
      {{3, 2}, false, 1, 2, 1},   // ... and the contract's default taken
      {{2, 1}, false, 2, 2, 1},   // a default beyond the items is ignored
      {{2, 1}, false, 0, 2, 0},
  };
  for (const Case &c : cases) {
    const HedgeCombos after = PlanHedgeCombos(c.before, c.arbitrage, c.preferred);
    EXPECT_EQ(after.count, c.count);
    EXPECT_EQ(after.selected, c.selected);
  }
  // The items map to hedge flags and back.
  for (char hedge : {'1', '2', '3'}) EXPECT_EQ(HedgeCharOfItem(HedgeItemOfChar(hedge)), hedge);
  EXPECT_EQ(HedgeItemOfChar('x'), 0);
}

}  // namespace
