// What the trading settings tests share: a program tree with the investor
// "inv1" (user folder ..\..\ZenkUser\), the contract table made from codes
// and the [Script] keys of an INI text in their order.
#pragma once

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"
#include "trading/contracts/ContractTable.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/records/TradeRecords.h"

namespace settingstest {

inline constexpr const char *kInvestor = "inv1";
inline constexpr const char *kInvestorFile = "ZenkUser/inv1/Consign.ini";

// The tree, the user folder and empty process-wide lists; the contract
// table is freed at the end.
class InvestorTree {
 public:
  InvestorTree() {
    SetUserFolder(kDefaultUserFolder);
    tree.Write(kInvestorFile, "");
    ContractShortcuts().RemoveAt(0, ContractShortcuts().GetCount());
    OptionShortcuts().RemoveAt(0, OptionShortcuts().GetCount());
    FreeContractTable();
  }
  ~InvestorTree() {
    FreeContractTable();
    ContractShortcuts().RemoveAt(0, ContractShortcuts().GetCount());
    OptionShortcuts().RemoveAt(0, OptionShortcuts().GetCount());
  }
  InvestorTree(const InvestorTree &) = delete;
  InvestorTree &operator=(const InvestorTree &) = delete;

  std::string InvestorText() const { return tree.Read(kInvestorFile); }
  void SelectContractTwice(bool on) const {
    tree.Write("Zenk/cfg/usersetting.ini", on ? "[Parameter]\r\nSelectContractTwice=1\r\n" : "");
  }

  ProgramTree tree;
};

// The contract table of these codes, all other fields 0 (default opening
// volume 1).
inline void InstallContracts(const std::vector<std::string> &codes) {
  FreeContractTable();
  if (codes.empty()) return;
  ContractTable = static_cast<CContractInfo *>(MemAlloc(codes.size() * sizeof(CContractInfo)));
  std::memset(static_cast<void *>(ContractTable), 0, codes.size() * sizeof(CContractInfo));
  for (size_t i = 0; i < codes.size(); ++i) {
    std::memcpy(ContractTable[i].InstrumentID, codes[i].data(), codes[i].size());
    ContractTable[i].DefaultVolume = 1;
  }
  ContractCount = static_cast<int>(codes.size());
}

// The key names of a section of an INI text, in file order.
inline std::vector<std::string> SectionKeys(const std::string &text, const std::string &section) {
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    const size_t eq = line.find('=');
    if (inside && eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  return keys;
}

// The value of a key in a section of an INI text; "<none>" when absent.
inline std::string SectionValue(const std::string &text, const std::string &section, const std::string &key) {
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    if (inside && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "<none>";
}

}  // namespace settingstest
