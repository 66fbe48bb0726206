#include "trading/contracts/TradableContracts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/base/Memory.h"
#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/records/TradingFiles.h"

namespace {

// The default quick-order keys.
constexpr OptionShortcut kDefaultOptionShortcuts[] = {
    {0, '1', {0, 0}, 0}, {1, '3', {0, 0}, 1}, {2, '1', {0, 0}, 0}, {3, '3', {0, 0}, 1}, {4, '2', {0, 0}, 2},
    {5, '1', {0, 0}, 0}, {6, '2', {0, 0}, 0}, {7, '3', {0, 0}, 0}, {8, '4', {0, 0}, 0},
};

// A file of quick-order keys is small; anything larger is not read.
constexpr size_t kMaxOptionShortcutFile = 64 * 1024;

}  // namespace

EArray<ShortContractName> &ContractShortcuts() {
  static EArray<ShortContractName> *list = new EArray<ShortContractName>(32);
  return *list;
}

EArray<OptionShortcut> &OptionShortcuts() {
  static EArray<OptionShortcut> *list = new EArray<OptionShortcut>(16);
  return *list;
}

void LoadContractShortcuts(const std::string &investorConsign) {
  EArray<ShortContractName> &list = ContractShortcuts();
  list.Clear();
  for (int i = 1;; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "sc%i", i);
    char value[32] = {};
    GetPrivateProfileStringA("ShortCut", key, "", value, sizeof value, investorConsign.c_str());
    if (value[0] == '\0') break;
    const char *comma = std::strchr(value, ',');
    if (comma == nullptr || comma[1] == '\0') continue;
    ShortContractName entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.Shortcut, value, std::min<size_t>(static_cast<size_t>(comma - value), sizeof entry.Shortcut - 1));
    std::snprintf(entry.Code, sizeof entry.Code, "%s", comma + 1);
    if (list.Add(entry) < 0) {
      MessageBoxA(nullptr, "内存不足，部分快捷键设置未能读入。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
      break;
    }
  }
}

bool SaveContractShortcuts(const std::string &investorConsign) {
  const EArray<ShortContractName> &list = ContractShortcuts();
  if (list.GetCount() == 0) return WritePrivateProfileStringA("ShortCut", nullptr, nullptr, investorConsign.c_str());
  // The whole section in one write of the file.
  std::string entries;
  for (int i = 0; i < list.GetCount(); ++i) {
    const ShortContractName &e = list.GetData()[i];
    char item[96];
    std::snprintf(item, sizeof item, "sc%i=%.*s,%.*s", i + 1, static_cast<int>(strnlen(e.Shortcut, sizeof e.Shortcut)),
                  e.Shortcut, static_cast<int>(strnlen(e.Code, sizeof e.Code)), e.Code);
    entries += item;
    entries += '\0';
  }
  entries += '\0';
  return WritePrivateProfileSectionA("ShortCut", entries.c_str(), investorConsign.c_str());
}

const char *FindContractShortcut(const char *text) {
  if (text == nullptr || text[0] == '\0') return nullptr;
  char typed[32] = {};
  std::snprintf(typed, sizeof typed, "%s", text);
  const EArray<ShortContractName> &list = ContractShortcuts();
  for (int i = 0; i < list.GetCount(); ++i) {
    const ShortContractName &e = list.GetData()[i];
    char key[sizeof e.Shortcut + 1] = {};
    std::memcpy(key, e.Shortcut, sizeof e.Shortcut);
    if (GbkEqualNoCase(key, typed)) return e.Code;
  }
  return nullptr;
}

std::string OptionShortcutPath(const std::string &investorID) {
  if (!IsValidInvestorID(investorID.c_str())) return std::string();
  return std::string(UserFolder) + investorID + "\\OptionShortcut.dat";
}

void LoadOptionShortcuts(const std::string &investorID) {
  EArray<OptionShortcut> &list = OptionShortcuts();
  list.Clear();
  const std::string path = OptionShortcutPath(investorID);
  if (path.empty()) return;
  std::vector<uint8_t> bytes;
  switch (ReadFileWhole(path.c_str(), kMaxOptionShortcutFile, &bytes)) {
    case WholeFileRead::kRead:
      for (size_t at = 0; at + sizeof(OptionShortcut) <= bytes.size(); at += sizeof(OptionShortcut)) {
        OptionShortcut entry;
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        if (list.Add(entry) < 0) break;
      }
      return;
    case WholeFileRead::kUnopenable:
      for (const OptionShortcut &entry : kDefaultOptionShortcuts) list.Add(entry);
      SaveOptionShortcuts(investorID);
      return;
    case WholeFileRead::kFailed:
      // Too large to be a key table, or unreadable: left as it is.
      return;
  }
}

bool SaveOptionShortcuts(const std::string &investorID) {
  const std::string path = OptionShortcutPath(investorID);
  if (path.empty()) return false;
  const EArray<OptionShortcut> &list = OptionShortcuts();
  return WriteFileReplacing(path.c_str(), list.GetData(), static_cast<size_t>(list.GetCount()) * sizeof(OptionShortcut));
}

bool FindOptionShortcut(int key, char *action, int32_t *value) {
  const EArray<OptionShortcut> &list = OptionShortcuts();
  for (int i = 0; i < list.GetCount(); ++i) {
    const OptionShortcut &e = list.GetData()[i];
    if (e.Key != key) continue;
    if (action != nullptr) *action = e.Action;
    if (value != nullptr) *value = e.Value;
    return true;
  }
  if (action != nullptr) *action = 0;
  if (value != nullptr) *value = 0;
  return false;
}

void SetOptionShortcut(int key, char action, int32_t value, const std::string &investorID) {
  EArray<OptionShortcut> &list = OptionShortcuts();
  bool found = false;
  for (int i = 0; i < list.GetCount() && !found; ++i) {
    OptionShortcut &e = list.GetData()[i];
    if (e.Key != key) continue;
    e.Action = action;
    e.Value = value;
    found = true;
  }
  if (!found) {
    OptionShortcut entry{static_cast<int8_t>(key), action, {0, 0}, value};
    list.Add(entry);
  }
  SaveOptionShortcuts(investorID);
}

STKPTR FindQuoteInstrument(const char *code) {
  for (int n = 0; n < GetContractMapMarketCount(); ++n) {
    if (const StkNameRecord *record = MapContractCode(code, GetContractMapMarket(n))) return STKPTR(record);
  }
  return STKPTR();
}

bool BuildTradableContractList(int marketIndex, const std::vector<CZenkInstrumentField> &records,
                               EArray<InvestorPosition_Lite> *positions, std::vector<std::string> *settingKeys) {
  // 1-2. A logged-in investor and a market of the mapping list.
  if (TraderDllApi.GetInvestor == nullptr) return false;
  char id[64] = {};
  TraderDllApi.GetInvestor(nullptr, id, nullptr);
  id[sizeof id - 1] = '\0';
  if (!IsValidInvestorID(id)) return false;
  if (marketIndex < 0 || marketIndex > 255 || !IsContractMapMarket(static_cast<uint8_t>(marketIndex))) return false;

  // 3. The contracts the quote markets resolve.
  const std::string consign = InvestorConsignPath(id);
  std::vector<CContractInfo> contracts;
  for (const CZenkInstrumentField &field : records) {
    if (field.Tradable == 0 || !(field.PriceTick > 0)) continue;
    CContractInfo info;
    if (MakeContractInfo(field, consign, &info)) contracts.push_back(info);
  }
  // 4. The new table replaces the old one.
  CContractInfo *table = nullptr;
  if (!contracts.empty()) {
    table = static_cast<CContractInfo *>(MemAlloc(contracts.size() * sizeof(CContractInfo)));
    if (table == nullptr) return false;
    std::memcpy(static_cast<void *>(table), contracts.data(), contracts.size() * sizeof(CContractInfo));
  }
  FreeContractTable();
  ContractTable = table;
  ContractCount = static_cast<int>(contracts.size());
  // 5. The setting keys for the log of the automatic stop defaults.
  if (settingKeys != nullptr) {
    settingKeys->clear();
    for (int i = 0; i < ContractCount; ++i) settingKeys->push_back(GetContractSettingKey(ContractTable[i].InstrumentID));
  }
  // 6-8. Sorted, shortcuts, product groups.
  std::stable_sort(ContractTable, ContractTable + ContractCount,
                   [](const CContractInfo &a, const CContractInfo &b) { return CompareContracts(a, b) < 0; });
  LoadContractShortcuts(consign);
  RebuildProductGroups();
  // 9. The positions' quote instruments.
  if (positions != nullptr) {
    for (int i = 0; i < positions->GetCount(); ++i) {
      InvestorPosition_Lite &p = positions->GetData()[i];
      char code[sizeof p.InstrumentID + 1] = {};
      std::memcpy(code, p.InstrumentID, sizeof p.InstrumentID);
      p.Instrument = FindQuoteInstrument(code);
    }
  }
  return true;
}
