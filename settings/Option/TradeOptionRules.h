// The rules of the trading parameter dialog without its form: numbers read
// from edits, the investor file's keys in the order OK writes them, the
// order-entry layout OK leaves, the runs of the contract table that the
// per-contract pages list and change, the contract shortcut list and the
// quick-order key edits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/records/InvestorTradeSettings.h"
#include "trading/records/TradeRecords.h"

namespace tradeoptions {

// An edit's text as a decimal integer (an optional sign, then digits, and
// nothing else); 0 when it is no number or does not fit.
int EditNumber(const std::string &text);
int Clamp(int value, int low, int high);

// Writes the keys of section Script of the investor file in their order,
// Config/ExpressOrder after Alpha, up to AutoCancleOrder (OrderColor is
// written by the caller after the quick-order keys).
void WriteScriptKeys(const std::string &file, const InvestorTradeSettings &s);
void WriteOrderColor(const std::string &file, int orderColor);

// The order-entry layout after OK: "键盘下单" ticked gives 1; unticked gives
// 0 only when it was 1; every other layout stays.
int OrderLayoutAfterOk(int oldLayout, bool keyboardTicked);
// Writes the shared file's Script/SimpleUI for the layout.
void WriteOrderLayout(int layout);

// A maximal series of adjacent records of the contract table with the same
// setting key (compared exactly).
struct ContractRun {
  int first = 0;
  int count = 0;
  std::string key;
};
std::vector<ContractRun> ContractRuns(const CContractInfo *table, int count);

// The three automatic-stop distances of one side.
struct StopDistances {
  unsigned stop = 0, profit = 0, trailing = 0;
  bool operator==(const StopDistances &) const = default;
};
StopDistances RunStops(const CContractInfo &first, bool sell);

enum class StopChange { kStored, kUnchanged, kTrailingWithoutStop };
// Logs one side's change of a run of two or more records: key, side ('2'
// buy, '3' sell), the three distances.
using AutoStopLog = std::function<void(const char *key, char side, unsigned stop, unsigned profit, unsigned trailing)>;
// Stores one side's distances (each clamped to 0-32767 by the caller) into
// every record of the run and writes "%u,%u,%u" under the key to
// AutoBuyStop or AutoSellStop; a run of several records is logged once.
StopChange ChangeRunStops(CContractInfo *table, const ContractRun &run, bool sell, const StopDistances &values,
                          const std::string &file, const AutoStopLog &log);
// Every record's six distances 0, "0,0,0" written to both sections under
// each record's key.
void ResetAllStops(CContractInfo *table, int count, const std::string &file);

// The per-contract values of pages 4 to 6.
enum class RunValue { kOpenVolume, kCloseVolume, kHedgeFlag };
int RunValueOf(const CContractInfo &record, RunValue which);
// Writes the value ("%i") under the key to DefVol, DefCloseVol or
// DefaultHeage and stores it in the run's records; false when it equals
// the run's value (nothing changes).
bool ChangeRunValue(CContractInfo *table, const ContractRun &run, RunValue which, int value, const std::string &file);
// Every record set to the reset value (1, 0, 0), written record by record.
void ResetAllValues(CContractInfo *table, int count, RunValue which, const std::string &file);

// Row texts of the lists.
std::string StopRowText(const std::string &key, bool sell, const StopDistances &d);
std::string ValueRowText(const std::string &key, RunValue which, int value);
// The hedge choices offered for a key: "投机", and unless only speculation
// is allowed "保值", and "套利" for the keys IF and TF in any case.
std::vector<std::string> HedgeChoices(const std::string &key, bool onlySpeculation);

// Contract shortcut codes.
// A code of 1 to 7 letters and digits.
bool IsShortcutCode(const std::string &code);
// The target without control characters (CR and LF among them), cut to 31
// bytes.
std::string CleanShortcutTarget(const std::string &target);
// The index of the element whose code equals `code` without regard to
// case; -1 when none.
int FindShortcut(const EArray<ShortContractName> &list, const std::string &code);
// Replaces the target of the element with the code, or appends a new
// element; the index, or -1 when the list cannot grow.
int PutShortcut(EArray<ShortContractName> &list, const std::string &code, const std::string &target);

// A quick-order key edit after a change: the character its text now holds.
struct KeyEdit {
  enum Outcome { kNothing, kAccepted, kRefused } outcome = kNothing;
  char key = 0;  // accepted: the upper-case key
};
KeyEdit ApplyKeyEdit(const std::string &text, char remembered);

// The fifteen quick-order actions: the value OK stores for an id (ids 5 to
// 8 keep the value stored for them).
int32_t QuickKeyValue(int id, int32_t storedValue);
inline constexpr int kQuickKeyCount = 15;

}  // namespace tradeoptions
