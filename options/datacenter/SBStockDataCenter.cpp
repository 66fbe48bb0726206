#include "options/datacenter/SBStockDataCenter.h"

#include <cstdio>
#include <cstdlib>

#include "core/base/SplitString.h"
#include "core/config/Configure.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"

namespace {

constexpr uint8_t kSettingIni = 4;

constexpr const char *kDefaults[3] = {"沪,1000,000001,2", "深,1001,399001,2", "300,1000,000300,2"};
constexpr const char *kFixedEntry = "300,1000,000300,2";

}  // namespace

SBStockDataCenter *GetSBStockDataCenter() {
  return static_cast<SBStockDataCenter *>(DataCenter::GetInstance()->GetDataCenter(kSBStockDataCenter));
}

bool SBStockDataCenter::LoadData(HWND window) {
  PostDataCenterProgress(window, kSBStockDataCenter);
  count = 4;
  names.resize(4);
  instruments.resize(4);
  valueColumns.resize(4);
  for (int entry = 0; entry < 3; ++entry) {
    LoadEntry(entry, kDefaults[entry]);
  }
  ParseEntry(3, kFixedEntry);
  return true;
}

StkNameRecord *SBStockDataCenter::GetNameRecord(int entry) const {
  const STKPTR &h = instruments[static_cast<size_t>(entry)];
  return h.IsValid() ? h.GetNameRecord() : nullptr;
}

void SBStockDataCenter::LoadEntry(int entry, const char *defaultText) {
  const std::string key = "Stock" + std::to_string(entry + 1);
  const std::string text = ConfigureMgr::Instance()->GetString(kSettingIni, "StatusBar", key.c_str(), defaultText, false);
  std::vector<std::string> fields;
  SplitString(text.c_str(), ",", fields);
  ParseEntry(entry, fields.size() == 4 ? text : std::string(defaultText));
}

void SBStockDataCenter::ParseEntry(int entry, const std::string &text) {
  std::vector<std::string> fields;
  SplitString(text.c_str(), ",", fields);
  if (fields.size() != 4) {
    return;
  }
  const size_t e = static_cast<size_t>(entry);
  names[e] = fields[0];
  if (const TMarketData *store = FindMarketByCode(static_cast<int32_t>(std::atol(fields[1].c_str())))) {
    if (const StkNameRecord *record = FindInstrumentByCode(fields[2].c_str(), store->marketIndex)) {
      instruments[e] = STKPTR(record);
    }
  }
  const long n = std::atol(fields[3].c_str());
  valueColumns[e] = n == 0 ? kColumnVolume : (n == 1 ? kColumnOpenInterest : kColumnAmount);
}
