// The contract entry of the order panel: the two-step picker (product
// groups, then the group's contracts), the contract shortcuts typed into
// the combo, and the hedge combos with their arbitrage item.
#pragma once

#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "trading/records/TradeRecords.h"

// The picker state the contract combo keeps in its Tag.
namespace pickerstate {
inline constexpr int kTyping = 0;
inline constexpr int kGroups = 1;     // the group list is shown
inline constexpr int kContracts = 2;  // the contracts of one group are shown
}  // namespace pickerstate

// The drop-down items: the group names in list order.
std::vector<std::string> ContractGroupItems(const EArray<ContractNameList> &groups);
// The codes of a group's contracts, from its first to its last index
// (inclusive); indexes outside the table are left out.
std::vector<std::string> GroupContractItems(const ContractNameList &group, const CContractInfo *table, int count);

// What a change of the combo does while a group list is shown: with no
// item picked the picker goes back to typing; else the group's contracts
// replace the items.
struct GroupPick {
  int state = pickerstate::kTyping;
  bool showContracts = false;
  std::vector<std::string> items;
};
GroupPick PickContractGroup(int selectedIndex, const EArray<ContractNameList> &groups, const CContractInfo *table,
                            int count);

// The text of the combo after a typed or picked change: a shortcut key
// (its first 31 characters, without case) becomes its contract code.
struct ContractText {
  std::string text;
  bool replaced = false;   // a shortcut was replaced by its code
  int tableIndex = -1;     // the replaced code's index in the contract table
  bool caretToEnd = false; // replaced while the focus is in the combo
  const CContractInfo *contract = nullptr;  // the contract the text names
};
ContractText ResolveContractText(const std::string &typed, bool focusInCombo);

// The first 31 characters of a combo text, as the contract table is asked.
std::string ContractKey(const std::string &text);
// The index of a contract in the contract table; -1 for none.
int ContractTableIndex(const CContractInfo *contract);

// The hedge combos: item 0 投机 '1', 1 保值 '3', 2 套利 '2'.
char HedgeCharOfItem(int item);
int HedgeItemOfChar(char hedge);

// Which contracts offer the arbitrage item. The contract exit and an
// instrument from a view test "IF", "if", "TF" and "tf" exactly (so "If"
// does not); a row of the lists opened in the panel tests "IF", "IH" and
// "TF" without case.
enum class ArbitrageRule { kContract, kListRow };
bool TakesArbitrageItem(const char *code, ArbitrageRule rule);

// What the two hedge combos become: their item count (2, or 3 with 套利)
// and the selected item (-1 none).
struct HedgeCombos {
  int count = 2;
  int selected = 0;
};
// The combos after a contract was taken: the third item added where fewer
// than 3 or removed where more than 2; then the preferred item selected
// when it is below the count. A selection on a removed item is lost.
HedgeCombos PlanHedgeCombos(HedgeCombos current, bool arbitrage, int preferred);
