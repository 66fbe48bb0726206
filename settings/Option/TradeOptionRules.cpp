/*
 * Holds the rules and file writes behind the option dialog: parsing edit numbers, writing the
 * investor settings into a profile file, and changing the contract table by runs. A run is a
 * stretch of consecutive records with the same setting key, and its first record stands for all of
 * them. A change to a run updates every record of it but writes a single profile key, while
 * whole-table resets write one key per record. Further helpers build row texts and hedge choices,
 * check and store contract shortcuts, and decide quick-key edits. An empty file name skips the
 * writes to the investor file but not the table changes.
 */
#include "settings/Option/TradeOptionRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/kernel/Profile.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/records/TradingFiles.h"

namespace tradeoptions {
namespace {

// Numbers are written as decimal text; an empty file name writes nothing.
void WriteInt(const std::string &file, const char *section, const char *key, int value) {
  if (file.empty()) return;
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  WritePrivateProfileStringA(section, key, text, file.c_str());
}

// Switches are stored under Script as "1" or "0", with any nonzero value written as "1".
void WriteSwitch(const std::string &file, const char *key, int value) {
  if (file.empty()) return;
  WritePrivateProfileStringA("Script", key, value != 0 ? "1" : "0", file.c_str());
}

std::string KeyOf(const CContractInfo &record) {
  // The extra zeroed byte keeps the copied id terminated even when the field is full.
  char code[sizeof record.InstrumentID + 1] = {};
  std::memcpy(code, record.InstrumentID, strnlen(record.InstrumentID, sizeof record.InstrumentID));
  return GetContractSettingKey(code);
}

void SetStops(CContractInfo &r, bool sell, const StopDistances &d) {
  (sell ? r.StopLossShort : r.StopLossLong) = d.stop;
  (sell ? r.TakeProfitShort : r.TakeProfitLong) = d.profit;
  (sell ? r.TrailingShort : r.TrailingLong) = d.trailing;
}

// One profile key per run holds "stop,profit,trailing", for example "10,20,0".
void WriteStops(const std::string &file, const char *section, const std::string &key, const StopDistances &d) {
  if (file.empty()) return;
  char text[48];
  std::snprintf(text, sizeof text, "%u,%u,%u", d.stop, d.profit, d.trailing);
  WritePrivateProfileStringA(section, key.c_str(), text, file.c_str());
}

const char *ValueSection(RunValue which) {
  switch (which) {
    case RunValue::kOpenVolume:
      return "DefVol";
    case RunValue::kCloseVolume:
      return "DefCloseVol";
    case RunValue::kHedgeFlag:
      return "DefaultHeage";
  }
  return "";
}

// Returns a reference so one switch serves both reads and writes; the hedge flag falls out of the
// switch to DefaultHedgeItem.
int32_t &ValueField(CContractInfo &r, RunValue which) {
  switch (which) {
    case RunValue::kOpenVolume:
      return r.DefaultVolume;
    case RunValue::kCloseVolume:
      return r.DefaultCloseVolume;
    case RunValue::kHedgeFlag:
      break;
  }
  return r.DefaultHedgeItem;
}

// Checks ASCII ranges only, so double-byte characters and locale letters are refused.
bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

void CopyText(char *to, size_t size, const std::string &from) {
  // Zero-fills the field and copies at most size-1 bytes, so the field always ends in 0 and longer
  // text is cut.
  std::memset(to, 0, size);
  std::memcpy(to, from.data(), std::min(from.size(), size - 1));
}

}  // namespace

// Accepts an optional sign and decimal digits only. Empty text, a lone sign, any other character
// (a space included) or overflow give 0. The loop allows 2147483648 so that "-2147483648" parses,
// while "2147483648" passes the loop but is refused after the sign step.
int EditNumber(const std::string &text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return 0;
  return static_cast<int>(value);
}

// std::clamp expects low not to exceed high.
int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

void WriteScriptKeys(const std::string &file, const InvestorTradeSettings &s) {
  if (file.empty()) return;
  const char *f = file.c_str();
  WriteSwitch(file, "FloatUI", s.floatUI);
  WriteSwitch(file, "FloatUIAutoHide", s.floatUIAutoHide);
  WriteSwitch(file, "QuickDeal", s.quickDeal);
  WriteInt(file, "Script", "Alpha", s.alpha);
  // ExpressOrder goes to the Config section; every other key here goes under Script.
  WritePrivateProfileStringA("Config", "ExpressOrder", s.expressOrder != 0 ? "1" : "0", f);
  WriteSwitch(file, "DirectCancelOrder", s.directCancelOrder);
  WriteSwitch(file, "ClickOrderToClose", s.clickOrderToClose);
  WriteSwitch(file, "FastClosePosition", s.fastClosePosition);
  WriteSwitch(file, "ResetUI", s.resetUI);
  WriteSwitch(file, "ResetToNow", s.resetToNow);
  WriteSwitch(file, "ResetToOpen", s.resetToOpen);
  WriteSwitch(file, "UseLastClose", s.useLastClose);
  WriteInt(file, "Script", "StopLPrice", s.stopLPrice);
  WriteInt(file, "Script", "StopPPrice", s.stopPPrice);
  WriteSwitch(file, "ReInputOrder", s.reInputOrder);
  WriteSwitch(file, "ReInputOrderS", s.reInputOrderS);
  WriteSwitch(file, "ActionOnLimit", s.actionOnLimit);
  WriteSwitch(file, "ActionOnLimitS", s.actionOnLimitS);
  WriteInt(file, "Script", "StopExpiredDefault", s.stopExpiredDefault);
  WriteInt(file, "Script", "StopTriggerMethodL", s.stopTriggerMethodL);
  WriteInt(file, "Script", "StopTriggerMethodP", s.stopTriggerMethodP);
  WriteSwitch(file, "SyncContract", s.syncContract);
  WriteSwitch(file, "PlayDealSound", s.playDealSound);
  WritePrivateProfileStringA("Script", "DealSound", s.dealSound.substr(0, 259).c_str(), f);
  WriteInt(file, "Script", "Autopending1", s.autopending1);
  WriteInt(file, "Script", "ManualOffset", s.manualOffset);
  WriteInt(file, "Script", "PriceOffset", s.priceOffset);
  // The re-enter price offsets are always written as 0.
  WritePrivateProfileStringA("Script", "PriceOffsetReInOrder", "0", f);
  WriteInt(file, "Script", "PriceOffsetS", s.priceOffsetS);
  WriteInt(file, "Script", "PriceOffsetSSell", s.priceOffsetSSell);
  WritePrivateProfileStringA("Script", "PriceOffsetReInOrderS", "0", f);
  WriteInt(file, "Script", "TimeOut", s.timeOut);
  WriteInt(file, "Script", "TimeOutS", s.timeOutS);
  WriteInt(file, "Script", "StopTrigger", s.stopTrigger);
  WriteInt(file, "Script", "StopTriggerP", s.stopTriggerP);
  WriteInt(file, "Script", "DefaultPrice", s.defaultPrice);
  WriteSwitch(file, "RefreshPrice", s.refreshPrice);
  WriteInt(file, "Script", "AutoLockSystem", s.autoLockSystem);
  WriteInt(file, "Script", "AutoAdjustPrice", s.autoAdjustPrice);
  WriteSwitch(file, "AutoCancleOrder", s.autoCancleOrder);
}

void WriteOrderColor(const std::string &file, int orderColor) { WriteInt(file, "Script", "OrderColor", orderColor); }

int OrderLayoutAfterOk(int oldLayout, bool keyboardTicked) {
  // For example, an old layout of 2 stays 2 when unticked, 1 becomes 0, and ticking gives 1
  // whatever the old layout.
  if (keyboardTicked) return 1;
  return oldLayout == 1 ? 0 : oldLayout;
}

void WriteOrderLayout(int layout) {
  // Goes to the shared path rather than the investor file, so it is written even when no investor
  // file is known.
  WritePrivateProfileStringA("Script", "SimpleUI", StoredFromUiMode(layout), SharedConsignPath().c_str());
}

std::vector<ContractRun> ContractRuns(const CContractInfo *table, int count) {
  std::vector<ContractRun> runs;
  // Only neighbouring records merge: keys A, A, B, A give runs (first 0, count 2), (2, 1) and (3,
  // 1). A null table gives no runs.
  for (int i = 0; table != nullptr && i < count; ++i) {
    std::string key = KeyOf(table[i]);
    if (!runs.empty() && runs.back().key == key) {
      ++runs.back().count;
      continue;
    }
    runs.push_back({i, 1, std::move(key)});
  }
  return runs;
}

StopDistances RunStops(const CContractInfo &first, bool sell) {
  // The first record of a run holds the values shown for the whole run.
  if (sell) return {first.StopLossShort, first.TakeProfitShort, first.TrailingShort};
  return {first.StopLossLong, first.TakeProfitLong, first.TrailingLong};
}

StopChange ChangeRunStops(CContractInfo *table, const ContractRun &run, bool sell, const StopDistances &values,
                          const std::string &file, const AutoStopLog &log) {
  // A trailing distance needs a stop distance; this is checked before anything is compared or
  // written.
  if (values.stop == 0 && values.trailing != 0) return StopChange::kTrailingWithoutStop;
  // The values are compared against the first record only, and an unchanged request writes
  // nothing.
  if (RunStops(table[run.first], sell) == values) return StopChange::kUnchanged;
  SetStops(table[run.first], sell, values);
  // The file gets one key for the run, while every record of the run gets the values.
  WriteStops(file, sell ? "AutoSellStop" : "AutoBuyStop", run.key, values);
  for (int i = 1; i < run.count; ++i) SetStops(table[run.first + i], sell, values);
  // The log is called only for runs of more than one record, with '2' for buy and '3' for sell.
  if (run.count > 1 && log) log(run.key.c_str(), sell ? '3' : '2', values.stop, values.profit, values.trailing);
  return StopChange::kStored;
}

void ResetAllStops(CContractInfo *table, int count, const std::string &file) {
  for (int i = 0; table != nullptr && i < count; ++i) {
    // Both sides of every record are zeroed, and each record writes its own key, so a run's key is
    // written once per record.
    SetStops(table[i], false, {});
    SetStops(table[i], true, {});
    const std::string key = KeyOf(table[i]);
    WriteStops(file, "AutoBuyStop", key, {});
    WriteStops(file, "AutoSellStop", key, {});
  }
}

int RunValueOf(const CContractInfo &record, RunValue which) {
  // The const_cast only shares ValueField; the field is read, not written.
  return ValueField(const_cast<CContractInfo &>(record), which);
}

bool ChangeRunValue(CContractInfo *table, const ContractRun &run, RunValue which, int value, const std::string &file) {
  // An unchanged value returns false without writing; otherwise the file is written before the
  // records.
  if (RunValueOf(table[run.first], which) == value) return false;
  WriteInt(file, ValueSection(which), run.key.c_str(), value);
  for (int i = 0; i < run.count; ++i) ValueField(table[run.first + i], which) = value;
  return true;
}

void ResetAllValues(CContractInfo *table, int count, RunValue which, const std::string &file) {
  // 1 for the opening volume and 0 for closing volume and hedge flag, the values named by
  // XPButton5Click's questions.
  const int value = which == RunValue::kOpenVolume ? 1 : 0;
  for (int i = 0; table != nullptr && i < count; ++i) {
    ValueField(table[i], which) = value;
    WriteInt(file, ValueSection(which), KeyOf(table[i]).c_str(), value);
  }
}

std::string StopRowText(const std::string &key, bool sell, const StopDistances &d) {
  char text[160];
  // The widths keep the columns lined up in the list, and snprintf cuts anything beyond 159 bytes.
  std::snprintf(text, sizeof text, " %2s    %s: 损%4u     盈%4u     浮%4u", key.c_str(), sell ? "  卖" : "买  ", d.stop,
                d.profit, d.trailing);
  return text;
}

std::string ValueRowText(const std::string &key, RunValue which, int value) {
  char text[96];
  if (which != RunValue::kHedgeFlag) {
    std::snprintf(text, sizeof text, "%2s : %i", key.c_str(), value);
  } else {
    // Flags 1 and 2 have names of their own; 0 and any other value read as 投机.
    const char *word = value == 1 ? "保值" : value == 2 ? "套利" : "投机";
    std::snprintf(text, sizeof text, "%2s : %s", key.c_str(), word);
  }
  return text;
}

std::vector<std::string> HedgeChoices(const std::string &key, bool onlySpeculation) {
  // The choice order is flag order 0, 1, 2, since the dialog stores the combo index as the flag.
  std::vector<std::string> choices{"投机"};
  if (onlySpeculation) return choices;
  choices.emplace_back("保值");
  // The third choice is offered only for the keys IF and TF, in any case.
  if (SameTextNoCase(key, "IF") || SameTextNoCase(key, "TF")) choices.emplace_back("套利");
  return choices;
}

bool IsShortcutCode(const std::string &code) {
  // A code is one to seven ASCII letters or digits.
  if (code.empty() || code.size() > 7) return false;
  return std::all_of(code.begin(), code.end(), IsLetterOrDigit);
}

std::string CleanShortcutTarget(const std::string &target) {
  std::string out;
  for (char c : target) {
    const auto u = static_cast<unsigned char>(c);
    // Control characters and DEL are dropped before the length cut.
    if (u < 0x20 || u == 0x7F) continue;
    out += c;
  }
  if (out.size() > 31) {
    // Cut on a whole GBK character.
    size_t keep = 0;
    for (size_t i = 0; i < out.size();) {
      // A byte from 0x81 up with a byte after it counts as the lead of a two-byte character. For
      // example, 30 single bytes followed by a two-byte character keep 30 bytes, since 32 would
      // pass 31.
      const size_t n = static_cast<unsigned char>(out[i]) >= 0x81 && i + 1 < out.size() ? 2 : 1;
      if (i + n > 31) break;
      i += n;
      keep = i;
    }
    out.resize(keep);
  }
  return out;
}

int FindShortcut(const EArray<ShortContractName> &list, const std::string &code) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const ShortContractName &e = list.GetData()[i];
    // The comparison ignores case, and the first match wins.
    if (SameTextNoCase(std::string_view(e.Shortcut, strnlen(e.Shortcut, sizeof e.Shortcut)), code)) return i;
  }
  return -1;
}

int PutShortcut(EArray<ShortContractName> &list, const std::string &code, const std::string &target) {
  const std::string clean = CleanShortcutTarget(target);
  const int found = FindShortcut(list, code);
  // An existing code keeps its stored spelling; only the target is replaced, and the entry's index
  // is returned.
  if (found >= 0) {
    ShortContractName &e = list.GetData()[found];
    CopyText(e.Code, sizeof e.Code, clean);
    return found;
  }
  ShortContractName e;
  CopyText(e.Shortcut, sizeof e.Shortcut, code);
  CopyText(e.Code, sizeof e.Code, clean);
  // A new entry is appended, and the caller treats a negative result as failure.
  return list.Add(e);
}

KeyEdit ApplyKeyEdit(const std::string &text, char remembered) {
  KeyEdit result;
  // Empty text returns the result as default-constructed.
  if (text.empty()) return result;
  char c = text[0];
  // With two or more characters, a first character equal to the remembered key is taken as the old
  // one and the second as the new. For example, remembered 'A' with text "Ak" gives 'K', and "kA"
  // gives 'K' too.
  if (text.size() >= 2) c = text[0] == remembered ? text[1] : text[0];
  if (!IsLetterOrDigit(c)) {
    result.outcome = KeyEdit::kRefused;
    // A refused character carries the remembered key, so the edit can be put back.
    result.key = remembered;
    return result;
  }
  result.outcome = KeyEdit::kAccepted;
  result.key = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

int32_t QuickKeyValue(int id, int32_t storedValue) {
  // Ids 5 to 8 keep the value already stored, ids 9 to 11 store 1, and all other ids store 0.
  if (id >= 5 && id <= 8) return storedValue;
  if (id >= 9 && id <= 11) return 1;
  return 0;
}

}  // namespace tradeoptions
