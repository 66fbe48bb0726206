/*
 * Resolves an instrument's market store, name record and kind record once through Resolved, then
 * copies the fields the price-volume page and its settings dialog need into plain value structs.
 * Both queries return a default-constructed struct when any of the three records is missing, so
 * the caller tests hours.resolved or gets default facts. The page's default settings are read and
 * written as four integers in one config section.
 */
#include "views/PriceVolume/PriceVolumeMarket.h"

#include <algorithm>

#include "core/config/Configure.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"

namespace pv_market {

constexpr uint8_t kDefUiFile = 6;  // defui.ini
constexpr const char *kSection = "PVStatistic";

// The store, the name record and the kind record of an instrument, all
// found, or null.
struct Resolved {
  TMarketData *store = nullptr;
  const StkNameRecord *name = nullptr;
  const MarketKindRecord *kind = nullptr;

  // The kind lookup needs both the store and the name record. All three pointers are set only when
  // the kind is found, so a partial resolve leaves every pointer null and Found() false.
  explicit Resolved(const STKPTR &instrument) {
    TMarketData *s = GetMarketData(instrument.market);
    const StkNameRecord *n = instrument.GetNameRecord();
    const MarketKindRecord *k = (s != nullptr && n != nullptr) ? s->GetKind(n->kindIndex) : nullptr;
    if (k == nullptr) return;
    store = s;
    name = n;
    kind = k;
  }
  bool Found() const { return kind != nullptr; }
};

}  // namespace pv_market

PriceVolumeHours PriceVolumeHoursOf(const STKPTR &instrument) {
  PriceVolumeHours hours;
  const pv_market::Resolved r(instrument);
  if (!r.Found()) return hours;
  hours.resolved = true;
  hours.marketTime = r.store->marketTime;
  hours.endsAfterMidnight = r.store->EndsAfterMidnight();
  hours.dayOpen = r.store->info.dayOpen;
  // The session count is capped at kMaxSessionsPerKind so that the last-close index stays inside
  // the session arrays; with 3 sessions lastClose is sessionClose[2]. A count of zero or below
  // leaves firstOpen and lastClose at 0.
  const int32_t sessions = std::min<int32_t>(r.kind->sessionCount, kMaxSessionsPerKind);
  if (sessions > 0) {
    hours.firstOpen = r.kind->sessionOpen[0];
    hours.lastClose = r.kind->sessionClose[sessions - 1];
  }
  hours.totalMinutes = r.kind->totalMinutes;
  return hours;
}

PriceVolumeFacts PriceVolumeFactsOf(const STKPTR &instrument) {
  PriceVolumeFacts facts;
  const pv_market::Resolved r(instrument);
  if (!r.Found()) return facts;
  facts.marketType = r.store->info.type;
  facts.indexKind = TMarketData::IsIndexKind(instrument.market, r.name->kindIndex);
  facts.volumeUnit = r.name->tradeUnit;
  facts.priceDivisor = r.name->priceDivisor;
  // Without a quote record the previous open interest keeps its default.
  if (const StkQuoteRecord *quote = instrument.GetQuote()) facts.prevOpenInterest = quote->preOpenInt;
  facts.marketTime = r.store->marketTime;
  facts.fridayValue = r.store->GetFridayValue();
  facts.endsAfterMidnight = r.store->EndsAfterMidnight();
  facts.dayClose = r.store->info.dayClose;
  return facts;
}

PriceVolumeSettings ReadPriceVolumeDefaults() {
  ConfigureMgr *config = ConfigureMgr::Instance();
  PriceVolumeSettings s;
  s.VolLimit = config->GetInt(pv_market::kDefUiFile, pv_market::kSection, "VolLimit", 0);
  // The mode is stored under the key TimeLimit; WritePriceVolumeDefaults uses the same four keys,
  // so the two functions must change together.
  s.TimeMode = config->GetInt(pv_market::kDefUiFile, pv_market::kSection, "TimeLimit", 0);
  s.TimeParam1 = config->GetInt(pv_market::kDefUiFile, pv_market::kSection, "TimeParam1", 0);
  s.TimeParam2 = config->GetInt(pv_market::kDefUiFile, pv_market::kSection, "TimeParam2", 0);
  return s;
}

void WritePriceVolumeDefaults(const PriceVolumeSettings &s) {
  ConfigureMgr *config = ConfigureMgr::Instance();
  config->SetInt(pv_market::kDefUiFile, pv_market::kSection, "VolLimit", s.VolLimit);
  config->SetInt(pv_market::kDefUiFile, pv_market::kSection, "TimeLimit", s.TimeMode);
  config->SetInt(pv_market::kDefUiFile, pv_market::kSection, "TimeParam1", s.TimeParam1);
  config->SetInt(pv_market::kDefUiFile, pv_market::kSection, "TimeParam2", s.TimeParam2);
}
