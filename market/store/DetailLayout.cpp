#include "market/store/DetailLayout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/config/Configure.h"
#include "market/store/MarketTables.h"

namespace {

constexpr uint8_t kUiKind = 3;  // defui.ini
constexpr const char *kSection = "UI";
constexpr size_t kListBufferSize = 1024;

std::string KeyOf(int32_t layout) {
  char key[32];
  snprintf(key, sizeof key, "DetailItem3%i", layout);
  return key;
}

}  // namespace

int32_t GetDetailLayout(const STKPTR &instrument) {
  const MarketInfoRecord *info = GetMarketInfo(instrument.market);
  if (info == nullptr) return 0;
  const int m = info->type;
  const int t = instrument.kind < info->kindCount && instrument.kind < kMaxKindsPerMarket
                    ? info->kinds[instrument.kind].type
                    : 0;
  if (t == 202) return 7;
  if (t == 102) return 8;
  if (t == 204) return 6;
  if (m == 6) return 4;
  if (m == 0 && t != 100 && t != 201) return 1;
  if (t == 201 || m == 2) return 2;
  if (m == 3) return 3;
  if (m == 4) return 5;
  return 0;
}

void LoadDetailItems(int32_t layout, uint8_t items[kDetailItemCount], bool defaultsOnly) {
  std::memset(items, 0, kDetailItemCount);
  const std::string value = ConfigureMgr::Instance()->GetString(kUiKind, kSection, KeyOf(layout).c_str(),
                                                                kDefaultDetailItems, defaultsOnly);
  char buffer[kListBufferSize];
  ConfigureMgr::CopyToBuffer(buffer, sizeof buffer, value);
  int count = 0;
  char *save = nullptr;
  for (char *item = strtok_r(buffer, ",", &save); item != nullptr && count < kDetailItemCount;
       item = strtok_r(nullptr, ",", &save)) {
    items[count++] = static_cast<uint8_t>(strtol(item, nullptr, 10));
  }
}

void SaveDetailItems(int32_t layout, const uint8_t items[kDetailItemCount]) {
  std::string text;
  for (int i = 0; i < kDetailItemCount && items[i] != 0; ++i) {
    char id[8];
    snprintf(id, sizeof id, "%u,", static_cast<unsigned>(items[i]));
    text += id;
  }
  // The store takes an empty value for a missing one, which would bring
  // the built-in list back: an empty list is written as its end mark 0.
  if (text.empty()) text = "0,";
  text.pop_back();
  ConfigureMgr::Instance()->SetString(kUiKind, kSection, KeyOf(layout).c_str(), text.c_str());
}

void LoadDetailItems(const STKPTR &instrument, uint8_t items[kDetailItemCount], bool defaultsOnly) {
  LoadDetailItems(GetDetailLayout(instrument), items, defaultsOnly);
}

void SaveDetailItems(const STKPTR &instrument, const uint8_t items[kDetailItemCount]) {
  SaveDetailItems(GetDetailLayout(instrument), items);
}
