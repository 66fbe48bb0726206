// What the terminal derives from the contract table: the rebuild of the
// table when a market's code table changes, the contract shortcuts
// (investor Consign.ini section ShortCut) and the quick-order key table
// (the investor's OptionShortcut.dat).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "trading/records/TradeRecords.h"

#pragma pack(push, 1)

// One contract shortcut: a short text typed for a contract code.
struct ShortContractName {
  char Shortcut[8];
  char Code[32];
};
static_assert(sizeof(ShortContractName) == 40);
static_assert(offsetof(ShortContractName, Code) == 8);

// One entry of the quick-order key table and record of OptionShortcut.dat;
// the meaning of keys, actions and values belongs to the quick-order page.
struct OptionShortcut {
  int8_t Key;
  char Action;
  char Reserved[2];  // not used
  int32_t Value;
};
static_assert(sizeof(OptionShortcut) == 8);
static_assert(offsetof(OptionShortcut, Value) == 4);

#pragma pack(pop)

// The process-wide lists (initial capacities 32 and 16).
EArray<ShortContractName> &ContractShortcuts();
EArray<OptionShortcut> &OptionShortcuts();

// Reads the shortcuts "sc1", "sc2", ... of section ShortCut of the investor
// trading file until the first empty value; a value is the shortcut and the
// contract code apart at the first ","; values without a code are skipped.
void LoadContractShortcuts(const std::string &investorConsign);
// Replaces section ShortCut by the list, numbered from 1. False when the
// file could not be written.
bool SaveContractShortcuts(const std::string &investorConsign);
// The contract code of the shortcut that a typed text (its first 31
// characters) names without regard to case; null when none.
const char *FindContractShortcut(const char *text);

// The investor's OptionShortcut.dat; empty for an id that cannot name a
// folder.
std::string OptionShortcutPath(const std::string &investorID);
// Reads every whole record of the file into the emptied list; when the file
// cannot be opened, the nine default records are taken and written.
void LoadOptionShortcuts(const std::string &investorID);
// Writes the whole list (the file replaced). False when it could not be
// written; nothing is reported.
bool SaveOptionShortcuts(const std::string &investorID);
// Action and value of the first entry with the key; false, with 0 and 0,
// when none. Either output may be null.
bool FindOptionShortcut(int key, char *action, int32_t *value);
// Changes the first entry with the key, or appends one, and saves the list.
void SetOptionShortcut(int key, char action, int32_t value, const std::string &investorID);

// The quote instrument of a contract code: the first market of the
// contract-mapping list that resolves it; unset when none does.
STKPTR FindQuoteInstrument(const char *code);

// Rebuilds the contract table from the adapter's instrument records when a
// market of the contract-mapping list refreshed its code table: contracts
// whose code no market resolves, or whose price tick is not above 0, are
// left out; the table is sorted; the shortcuts are read again; the product
// groups are rebuilt; every position is joined to its quote instrument again.
// settingKeys receives the contracts' setting keys (for the log of the
// automatic stop defaults). False, with nothing changed, while no investor
// is logged in (GetInvestor) or for a market outside the list.
bool BuildTradableContractList(int marketIndex, const std::vector<CZenkInstrumentField> &records,
                               EArray<InvestorPosition_Lite> *positions, std::vector<std::string> *settingKeys);
