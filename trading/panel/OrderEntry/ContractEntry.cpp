/*
 * Turns the order panel's contract combo into plain values: the item lists of the two-step picker,
 * the text that a typed shortcut resolves to, and the hedge combos' items. Group names and
 * contract codes are read from fixed-size char fields, bounded by their size. PickContractGroup
 * builds on GroupContractItems to move from the group list to one group's contracts.
 * ResolveContractText looks a shortcut up first, then the contract table, through ContractKey and
 * ContractTableIndex. The hedge helpers map combo items to hedge characters and plan how many
 * items the two hedge combos carry.
 */
#include "trading/panel/OrderEntry/ContractEntry.h"

#include <cstring>

#include "trading/contracts/ContractTable.h"
#include "trading/contracts/TradableContracts.h"

namespace {

// Reads at most size bytes and stops at the first NUL, so a field filled to its end without a
// terminator still gives a bounded string.
std::string FieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

bool StartsWith(const char *code, const char *prefix) { return std::strncmp(code, prefix, std::strlen(prefix)) == 0; }

// Only the code's letters are raised to upper case, so the prefix must be given in upper case. A
// code shorter than the prefix fails at its terminator, because the terminator never equals a
// prefix character.
bool StartsWithNoCase(const char *code, const char *prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i) {
    char c = code[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ContractGroupItems(const EArray<ContractNameList> &groups) {
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(groups.GetCount()));
  const ContractNameList *list = groups.GetData();
  for (int i = 0; i < groups.GetCount(); ++i) items.push_back(FieldText(list[i].Key, sizeof list[i].Key));
  return items;
}

std::vector<std::string> GroupContractItems(const ContractNameList &group, const CContractInfo *table, int count) {
  std::vector<std::string> items;
  if (table == nullptr) return items;
  // A negative First starts from 0, and the loop also stops at count. For example First 5, Last 9
  // and count 8 give rows 5 to 7, and First above Last gives no items.
  for (int i = group.First < 0 ? 0 : group.First; i <= group.Last && i < count; ++i)
    items.push_back(FieldText(table[i].InstrumentID, sizeof table[i].InstrumentID));
  return items;
}

GroupPick PickContractGroup(int selectedIndex, const EArray<ContractNameList> &groups, const CContractInfo *table,
                            int count) {
  GroupPick pick;
  // An index out of range, including -1 for no item picked, returns the default pick: back to
  // typing, no contracts shown and no items.
  if (selectedIndex < 0 || selectedIndex >= groups.GetCount()) return pick;
  pick.state = pickerstate::kContracts;
  pick.showContracts = true;
  pick.items = GroupContractItems(groups.GetData()[selectedIndex], table, count);
  return pick;
}

// A text of 31 characters or fewer comes back unchanged.
std::string ContractKey(const std::string &text) { return text.substr(0, 31); }

int ContractTableIndex(const CContractInfo *contract) {
  if (contract == nullptr || ContractTable == nullptr) return -1;
  // Only a pointer into the ContractTable array gives an index in [0, ContractCount); any other
  // pointer maps to -1.
  const ptrdiff_t index = contract - ContractTable;
  return index >= 0 && index < ContractCount ? static_cast<int>(index) : -1;
}

ContractText ResolveContractText(const std::string &typed, bool focusInCombo) {
  ContractText result;
  result.text = typed;
  // Empty text is returned as it is, with no lookup, so contract stays null.
  if (typed.empty()) return result;
  const std::string key = ContractKey(typed);
  // When a shortcut matches, its code (bounded by the size of ShortContractName::Code) replaces
  // the text, and tableIndex is taken from that code's contract.
  if (const char *code = FindContractShortcut(key.c_str())) {
    result.text = std::string(code, strnlen(code, sizeof(ShortContractName::Code)));
    result.replaced = true;
    result.caretToEnd = focusInCombo;
    result.tableIndex = ContractTableIndex(FindContractInfo(result.text.c_str()));
  }
  // The contract is looked up from the final text, whether or not a shortcut replaced it.
  result.contract = FindContractInfo(ContractKey(result.text).c_str());
  return result;
}

// Items 0, 1 and 2 give '1', '3' and '2', and any other item also gives '2'. HedgeItemOfChar
// inverts this for those three characters and maps any other character to item 0.
char HedgeCharOfItem(int item) {
  if (item == 0) return '1';
  if (item == 1) return '3';
  return '2';
}

int HedgeItemOfChar(char hedge) {
  if (hedge == '2') return 2;
  if (hedge == '3') return 1;
  return 0;
}

bool TakesArbitrageItem(const char *code, ArbitrageRule rule) {
  if (code == nullptr) return false;
  // List rows compare without case and also accept "IH", while the contract rule accepts only the
  // four exact spellings.
  if (rule == ArbitrageRule::kListRow)
    return StartsWithNoCase(code, "IF") || StartsWithNoCase(code, "IH") || StartsWithNoCase(code, "TF");
  return StartsWith(code, "IF") || StartsWith(code, "if") || StartsWith(code, "TF") || StartsWith(code, "tf");
}

// The count is adjusted before the selection is checked. For example, {3, 2} without arbitrage
// becomes count 2, and selected 2 becomes -1; with preferred 1 the selection is then 1.
HedgeCombos PlanHedgeCombos(HedgeCombos current, bool arbitrage, int preferred) {
  HedgeCombos next = current;
  if (arbitrage && next.count < 3) next.count = 3;
  if (!arbitrage && next.count > 2) next.count = 2;
  if (next.selected >= next.count) next.selected = -1;
  if (preferred >= 0 && preferred < next.count) next.selected = preferred;
  return next;
}
