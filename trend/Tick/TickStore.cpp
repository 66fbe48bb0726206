// What the tick model takes from the market store and the settings, and its
// message when memory runs out.
#include <cstdint>

#include "core/base/SplitString.h"
#include "core/config/Configure.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/MessageBox.h"
#include "trend/Tick/Tick.h"

namespace tick_store {
constexpr uint8_t kColorFontFile = 2;  // clrfont.ini of the configuration store
}  // namespace tick_store

int32_t ReadTickZoomLevel() {
  return ConfigureMgr::Instance()->GetInt(tick_store::kColorFontFile, "Parameter", "TickZoomLevel",
                                          kDefaultTickZoomLevel);
}

void ReportTickMemoryFailure() {
  MessageBoxA(nullptr, "内存不足，图形无法显示。", "错误", MB_ICONERROR | MB_TOPMOST);
}

TickInstrumentFacts TickFactsOf(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  if (name == nullptr) return {};
  // The store's own copy of the market record carries the kinds' minute
  // totals.
  const TMarketData *store = GetMarketData(instrument.market);
  return TickFactsFromRecords(name, store != nullptr ? &store->info : nullptr, ValidValue(instrument.GetRefPrice()));
}

_Tick::_Tick() : _Tick(ReadTickZoomLevel()) {}

bool _Tick::LoadTicks(const TickRecord *ticks, int32_t count, STKPTR instrument) {
  return LoadTicksWith(ticks, count, TickFactsOf(instrument));
}

bool _Tick::Layout(STKPTR instrument, int32_t property) { return LayoutWith(TickFactsOf(instrument), property); }
