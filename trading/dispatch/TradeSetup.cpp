#include "trading/dispatch/TradeSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/env/UserFolder.h"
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

std::string SharedConsignPath() { return "..\\cfg\\Consign.ini"; }
std::string UserConsignPath() { return std::string(UserFolder) + "Consign.ini"; }
std::string InvestorConsignPath(const std::string &investorID) {
  return std::string(UserFolder) + investorID + "\\Consign.ini";
}

int ReadConsignInt(const std::string &file, const char *section, const char *key, int def) {
  char text[32] = {};
  GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str());
  return text[0] == '\0' ? def : std::atoi(text);
}

std::string ReadConsignString(const std::string &file, const char *section, const char *key, const char *def,
                              size_t maxLength) {
  std::string buffer(maxLength + 1, '\0');
  const DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), static_cast<DWORD>(buffer.size()),
                                           file.c_str());
  buffer.resize(n);
  return buffer;
}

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

InvestorTradeSettings LoadInvestorTradeSettings(const std::string &investorID, int tradeKind) {
  const std::string shared = SharedConsignPath();
  const std::string file = InvestorConsignPath(investorID);
  auto ui = [&file](const char *key, int def) { return ReadConsignInt(file, "UI", key, def); };
  auto script = [&file](const char *key, int def) { return ReadConsignInt(file, "Script", key, def); };
  InvestorTradeSettings s;
  s.hideTradePanel = ui("HideTradePanel", ReadConsignInt(shared, "UI", "HideTradePanel", 0));
  s.pPercent = std::clamp(ui("PPercent", 500000), kMinPanelPpm, kMaxPanelHeightPpm);
  s.pPercentWidth = std::clamp(ui("PPercentWidth", 500000), kMinPanelPpm, kMaxPanelWidthPpm);
  s.left = ui("Left", 0);
  s.layOut1 = ui("LayOut1", 0);
  s.layOut2 = ui("LayOut2", 1);
  s.orderTag = ui("OrderTag", 10);
  s.floatUI = script("FloatUI", ReadConsignInt(shared, "Script", "FloatUI", 0));
  s.floatUIAutoHide = script("FloatUIAutoHide", ReadConsignInt(shared, "Script", "FloatUIAutoHide", 1));
  s.quickDeal = script("QuickDeal", ReadConsignInt(shared, "Script", "QuickDeal", 1));
  s.alpha = script("Alpha", 0);
  s.expressOrder = ReadConsignInt(file, "Config", "ExpressOrder", 0);
  s.directCancelOrder = script("DirectCancelOrder", 1);
  s.clickOrderToClose = script("ClickOrderToClose", 1);
  s.fastClosePosition = script("FastClosePosition", 0);
  s.resetUI = script("ResetUI", 1);
  s.resetToNow = script("ResetToNow", 0);
  s.resetToOpen = script("ResetToOpen", 1);
  s.useLastClose = script("UseLastClose", 0);
  s.stopLPrice = script("StopLPrice", 0);
  s.stopPPrice = script("StopPPrice", 0);
  s.stopTrigger = script("StopTrigger", 2);
  s.stopTriggerP = script("StopTriggerP", 1);
  s.stopTriggerMethodL = script("StopTriggerMethodL", 0);
  s.stopTriggerMethodP = script("StopTriggerMethodP", 1);
  s.stopExpiredDefault = script("StopExpiredDefault", 1);
  s.reInputOrder = script("ReInputOrder", 1);
  s.reInputOrderS = script("ReInputOrderS", 1);
  s.actionOnLimit = script("ActionOnLimit", 0);
  s.actionOnLimitS = script("ActionOnLimitS", 0);
  s.timeOut = script("TimeOut", 5);
  s.timeOutS = script("TimeOutS", s.timeOut);
  s.priceOffset = script("PriceOffset", 0);
  s.priceOffsetS = script("PriceOffsetS", s.priceOffset);
  s.priceOffsetSSell = script("PriceOffsetSSell", s.priceOffset);
  s.syncContract = script("SyncContract", 1);
  s.playDealSound = script("PlayDealSound", 0);
  s.dealSound = ReadConsignString(file, "Script", "DealSound", ".\\成交.wav", 259);
  s.autopending1 = tradeKind > 1 ? 2 : script("Autopending1", 0);
  s.manualOffset = script("ManualOffset", 0);
  s.autoAdjustPrice = script("AutoAdjustPrice", 0);
  s.focusInputOrder = script("FocusInputOrder", 3);
  s.autoLockSystem = script("AutoLockSystem", 0);
  s.defaultPrice = script("DefaultPrice", 0);
  s.refreshPrice = script("RefreshPrice", 0);
  s.autoCancleOrder = script("AutoCancleOrder", 0);
  s.orderColor = script("OrderColor", 0);
  return s;
}

unsigned OrderPanelColor(int orderColor) {
  if (orderColor == 0) return 16777215;  // white
  if (orderColor == 1) return 15652557;  // a light blue
  return 12763587;                       // a light grey
}
