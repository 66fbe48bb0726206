// The trading panel set-up without its form: the settings read from the
// three Consign.ini files (shared ..\cfg\Consign.ini, the user's in the user
// folder, the investor's in the investor folder), the server and account
// choices of the login page, and the UI mode.
#pragma once

#include <string>
#include <vector>

#include "trading/records/InvestorTradeSettings.h"
#include "trading/records/TradingFiles.h"

// Settings of the shared file that the full set-up applies.
struct SharedTradeSettings {
  bool allowMarketPrice = true;    // UI/AllowMarketPrice: "市价" offered
  bool showHighLowLimit = true;    // UI/ShowHighLowLimit
  bool showTransfer = true;        // UI/ShowTransfer
  bool showStatistics = true;      // UI/ShowStatistics
  int queryIntervalMs = 10000;     // UI/QueryInterval seconds x 1000
  int noSK = 0;                    // UI/NoSK
  std::vector<std::string> offsetFlags;  // UI/OffsetFlagList split at ","
  int uiMode = 0;                  // from Script/SimpleUI
};

// Reads the shared settings; an offset-flag list holding 转昨 or 平昨
// switches the close-yesterday wording on, a "TSYS1" trade system the
// offset-flag wording (neither is ever switched off).
SharedTradeSettings LoadSharedTradeSettings(const std::string &shortName);

// UI mode from the stored SimpleUI (1 普通 0, 0 键盘下单 1, 2 鹰速单 2, any
// other value 0) and the value stored for a chosen mode (0 "1", 1 "0",
// 2 "2", 3 "3").
int UiModeFromStored(int simpleUI);
const char *StoredFromUiMode(int mode);

// The server to select: key server of the trade system's section of the
// user file; 0 when negative or not below the count.
int StoredServerIndex(const std::string &shortName, int serverCount);
// The security type: UI/SecType of the user file, default 1 when NoSK is 2,
// else 0; values other than 0 and 1 give 0.
int StoredSecurityType(int noSK);
// The remembered accounts, most recent first.
std::vector<std::string> RememberedAccounts(const std::string &shortName);
// Whether accounts are remembered (SaveAccount, default 1).
bool SaveAccountSetting(const std::string &shortName);
// After a started login: stores SaveAccount and, when it is on, moves the
// account to the front of the remembered ones (combo: the accounts as the
// login page lists them).
void RememberAccount(const std::string &shortName, const std::string &account,
                     const std::vector<std::string> &combo, bool save);
// "清空": deletes every remembered account; AccountCount becomes 0.
void ClearRememberedAccounts(const std::string &shortName);

// The colour of the order panel by OrderColor (blue-green-red).
unsigned OrderPanelColor(int orderColor);
