// The status bar's instruments (data center kind 2): four entries of name,
// instrument and quote column, the first three from Setting.ini section
// "StatusBar" keys "Stock1" to "Stock3" ("name,market code,code,n"; n 0
// volume, 1 open interest, else amount), the fourth fixed to the CSI 300.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "market/store/STKPTR.h"
#include "options/datacenter/DataCenter.h"

// Quote columns the status bar shows.
inline constexpr int32_t kColumnVolume = 7;
inline constexpr int32_t kColumnAmount = 8;
inline constexpr int32_t kColumnOpenInterest = 59;

class SBStockDataCenter : public CommonDataCenter {
 public:
  SBStockDataCenter() = default;
  ~SBStockDataCenter() override = default;

  // Posts 2736 (wParam 2) when there is a window, then loads the four entries.
  bool LoadData(HWND window) override;

  // Entry 0-3; not checked, as the callers pass only those.
  const std::string &GetName(int entry) const { return names[static_cast<size_t>(entry)]; }
  // The entry's instrument record; null when it has no valid instrument.
  StkNameRecord *GetNameRecord(int entry) const;
  int32_t GetValueColumn(int entry) const { return valueColumns[static_cast<size_t>(entry)]; }
  STKPTR GetInstrument(int entry) const { return instruments[static_cast<size_t>(entry)]; }
  int32_t GetCount() const { return count; }

 private:
  void LoadEntry(int entry, const char *defaultText);
  void ParseEntry(int entry, const std::string &text);

  int32_t count = 0;
  std::vector<std::string> names;
  std::vector<STKPTR> instruments;
  std::vector<int32_t> valueColumns;
};

// The status-bar data center of the registry.
SBStockDataCenter *GetSBStockDataCenter();
