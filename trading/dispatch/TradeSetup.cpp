#include "trading/dispatch/TradeSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/Profile.h"
#include "trading/records/TradeVocabulary.h"

namespace {

std::string AccountKey(int n) {
  char key[24];
  std::snprintf(key, sizeof key, "Account%d", n);
  return key;
}

void WriteInt(const std::string &file, const char *section, const char *key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  WritePrivateProfileStringA(section, key, text, file.c_str());
}

}  // namespace

SharedTradeSettings LoadSharedTradeSettings(const std::string &shortName) {
  const std::string shared = SharedConsignPath();
  SharedTradeSettings s;
  s.allowMarketPrice = ReadConsignInt(shared, "UI", "AllowMarketPrice", 1) != 0;
  s.showHighLowLimit = ReadConsignInt(shared, "UI", "ShowHighLowLimit", 1) != 0;
  s.showTransfer = ReadConsignInt(shared, "UI", "ShowTransfer", 1) != 0;
  s.showStatistics = ReadConsignInt(shared, "UI", "ShowStatistics", 1) != 0;
  s.queryIntervalMs = ReadConsignInt(shared, "UI", "QueryInterval", 10) * 1000;
  s.noSK = ReadConsignInt(shared, "UI", "NoSK", 0);
  const std::string list = ReadConsignString(shared, "UI", "OffsetFlagList", "订立,转让", 49);
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = list.find(',', start);
    const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) s.offsetFlags.push_back(item);
    if (item == "转昨" || item == "平昨") CloseYesterdaySwitch = true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (shortName == "TSYS1") OffsetWordingSwitch = true;
  s.uiMode = UiModeFromStored(ReadConsignInt(shared, "Script", "SimpleUI", 1));
  return s;
}

int UiModeFromStored(int simpleUI) {
  if (simpleUI == 0) return 1;
  if (simpleUI == 2) return 2;
  return 0;  // 1, and every other value (3 included)
}

const char *StoredFromUiMode(int mode) {
  switch (mode) {
    case 1:
      return "0";
    case 2:
      return "2";
    case 3:
      return "3";
    default:
      return "1";
  }
}

int StoredServerIndex(const std::string &shortName, int serverCount) {
  const int index = ReadConsignInt(UserConsignPath(), shortName.c_str(), "server", 0);
  return index < 0 || index >= serverCount ? 0 : index;
}

int StoredSecurityType(int noSK) {
  const int type = ReadConsignInt(UserConsignPath(), "UI", "SecType", noSK == 2 ? 1 : 0);
  return type == 0 || type == 1 ? type : 0;
}

std::vector<std::string> RememberedAccounts(const std::string &shortName) {
  const std::string file = UserConsignPath();
  const char *section = shortName.c_str();
  std::vector<std::string> accounts;
  const int count = ReadConsignInt(file, section, "AccountCount", -1);
  if (count == -1) {
    const std::string legacy = ReadConsignString(file, section, "Account", "");
    if (!legacy.empty()) accounts.push_back(legacy);
    return accounts;
  }
  for (int i = 0; i < count; ++i) {
    const std::string account = ReadConsignString(file, section, AccountKey(i).c_str(), "");
    if (!account.empty()) accounts.push_back(account);
  }
  return accounts;
}

bool SaveAccountSetting(const std::string &shortName) {
  return ReadConsignInt(UserConsignPath(), shortName.c_str(), "SaveAccount", 1) != 0;
}

void RememberAccount(const std::string &shortName, const std::string &account,
                     const std::vector<std::string> &combo, bool save) {
  const std::string file = UserConsignPath();
  const char *section = shortName.c_str();
  WritePrivateProfileStringA(section, "SaveAccount", save ? "1" : "0", file.c_str());
  if (!save) return;
  const auto found = std::find(combo.begin(), combo.end(), account);
  const int position = found == combo.end() ? -1 : static_cast<int>(found - combo.begin());
  if (position == 0) return;
  WritePrivateProfileStringA(section, AccountKey(0).c_str(), account.c_str(), file.c_str());
  const int moved = position == -1 ? static_cast<int>(combo.size()) : position;
  for (int i = 0; i < moved; ++i) {
    WritePrivateProfileStringA(section, AccountKey(i + 1).c_str(), combo[static_cast<size_t>(i)].c_str(),
                               file.c_str());
  }
  if (position == -1) WriteInt(file, section, "AccountCount", static_cast<int>(combo.size()) + 1);
}

void ClearRememberedAccounts(const std::string &shortName) {
  const std::string file = UserConsignPath();
  const char *section = shortName.c_str();
  const int count = ReadConsignInt(file, section, "AccountCount", -1);
  WritePrivateProfileStringA(section, "Account", nullptr, file.c_str());
  for (int i = 0; i < count; ++i) WritePrivateProfileStringA(section, AccountKey(i).c_str(), nullptr, file.c_str());
  WritePrivateProfileStringA(section, "AccountCount", "0", file.c_str());
}

unsigned OrderPanelColor(int orderColor) {
  if (orderColor == 0) return 16777215;  // white
  if (orderColor == 1) return 15652557;  // a light blue
  return 12763587;                       // a light grey
}
