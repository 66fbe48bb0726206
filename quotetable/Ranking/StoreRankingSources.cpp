/*
 * Serves the ranking reader from the global market stores. Find turns a market and instrument
 * index into pointers into that market's name and quote arrays, and the other methods hand the
 * resolved instrument to the bond tables, the option calculator, the options data center or the
 * column tax rate. The bond methods find the bond record again by market and index. The two RankTF
 * functions compute treasury-futures values at a stored price by giving the column engine's
 * calculations a quote made from that price alone; they return the caller's missing value when a
 * check fails or the result is 0.
 */
#include "quotetable/Ranking/StoreRankingSources.h"

#include <cstddef>
#include <cstring>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "options/bond/BondTables.h"
#include "options/bond/BondYield.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "quotetable/ColumnValue.h"

namespace storeranking {

constexpr int kTFKindType = 102;

bool NamesBond(const BondInfoRecord *info) {
  // A bond record counts only when the first byte of its code field is non-zero, so a zeroed
  // record names no bond.
  return info != nullptr && info->bytes[offsetof(BondInfoFields, code)] != 0;
}

const BondInfoRecord *BondInfoOf(const RankingInstrument &in) {
  const TMarketData *store = GetMarketData(in.market);
  // A store without a bond table gives null; the index is used as it is, so it must be below the
  // store's instrument count.
  return store != nullptr && store->bondInfo != nullptr ? &store->bondInfo[in.index] : nullptr;
}

// A quote that holds nothing but the stored price, so that the column
// engine's current price is that price.
StkQuoteRecord QuoteAt(int32_t price) {
  StkQuoteRecord q;
  // Zeroing first leaves every other field at 0, so the calculations see no price or volume but
  // the one set below.
  std::memset(static_cast<void *>(&q), 0, sizeof q);
  q.last = price;
  q.preClose = price;
  q.preSettle = price;
  return q;
}

bool PrepareTF(const StkNameRecord *bond, const BondInfoRecord *info, const BondValueRecord *value,
               int contract, int32_t &factor) {
  // The price divisor and the conversion factor of the contract must both be non-zero before any
  // calculation runs.
  if (bond == nullptr || value == nullptr || !NamesBond(info) || bond->priceDivisor == 0) return false;
  factor = GetConversionFactor(*value, contract);
  return factor != 0;
}

}  // namespace storeranking

double RankTFNetBasis(const StkNameRecord *bond, const BondInfoRecord *info, const BondValueRecord *value,
                      int32_t price, int contract, double missing) {
  int32_t factor = 0;
  if (!storeranking::PrepareTF(bond, info, value, contract, factor)) return missing;
  const StkQuoteRecord q = storeranking::QuoteAt(price);
  const double v = CalcTFNetBasis(bond, &q, info, GetTFContractCode(contract), factor);
  // A result of exactly 0 is reported as the missing value, the same as a failed check.
  return v != 0 ? v : missing;
}

double RankTFBasisReturn(const StkNameRecord *bond, const BondInfoRecord *info, const BondValueRecord *value,
                         int32_t price, int contract, double missing) {
  int32_t factor = 0;
  if (!storeranking::PrepareTF(bond, info, value, contract, factor)) return missing;
  const StkQuoteRecord q = storeranking::QuoteAt(price);
  const double v = CalcTFBasisReturn(bond, &q, info, GetTFContractCode(contract), factor);
  return v != 0 ? v : missing;
}

bool StoreRankingSources::Find(uint32_t market, uint32_t index, RankingInstrument &out) const {
  if (market >= GetMarketCount()) return false;
  TMarketData *store = GetMarketData(market);
  // Null name or quote arrays are treated like a market without that instrument.
  if (store == nullptr || store->names == nullptr || store->quotes == nullptr || index >= store->instrumentCount) {
    return false;
  }
  out.name = &store->names[index];
  out.quote = &store->quotes[index];
  out.kind = store->GetKind(out.name->kindIndex);
  out.marketCode = store->marketCode;
  out.marketType = store->info.type;
  out.market = static_cast<uint8_t>(market);
  out.index = static_cast<uint16_t>(index);
  // This applies the same code-byte test as NamesBond, and a store without a bond table gives
  // false.
  out.hasBondInfo = store->bondInfo != nullptr && storeranking::NamesBond(&store->bondInfo[index]);
  return true;
}

bool StoreRankingSources::FindByCode(int32_t marketCode, uint32_t index, RankingInstrument &out) const {
  const uint8_t market = FindMarketIndex(marketCode);
  // An unknown code yields kNoMarket and is refused before Find checks the range again.
  return market != kNoMarket && Find(market, index, out);
}

double StoreRankingSources::BondYield(const RankingInstrument &bond, double price) const {
  const BondInfoRecord *info = storeranking::BondInfoOf(bond);
  // Without a bond record the yield is 0, not a missing value.
  if (info == nullptr) return 0;
  // An instrument with no kind falls through to the yield as of today.
  if (bond.kind != nullptr && bond.kind->type == storeranking::kTFKindType) return CalcNotionalBondYield(*info, price);
  return CalcBondYieldToday(*info, price);
}

double StoreRankingSources::AccruedInterest(const RankingInstrument &bond) const {
  const BondInfoRecord *info = storeranking::BondInfoOf(bond);
  return info != nullptr ? ReadBondInfo(*info).accruedInterest : 0;
}

bool StoreRankingSources::TreasuryFuturesValue(const RankingInstrument &bond, int column, int32_t price,
                                               double &out) const {
  const TMarketData *store = GetMarketData(bond.market);
  // Columns 66-69 and 70-73 map to contracts 0-3 by subtracting the first column of their range;
  // for example, column 71 is the basis return against contract 1.
  if (store == nullptr || store->bondValues == nullptr || column < 66 || column > 73) return false;
  const BondInfoRecord *info = storeranking::BondInfoOf(bond);
  const BondValueRecord *value = &store->bondValues[bond.index];
  // This sentinel stands for no value, and out is set to it even when there is none.
  constexpr double kNone = 1e300;
  out = column < 70 ? RankTFNetBasis(bond.name, info, value, price, column - 66, kNone)
                    : RankTFBasisReturn(bond.name, info, value, price, column - 70, kNone);
  return out != kNone;
}

bool StoreRankingSources::OptionValue(const RankingInstrument &option, int column, double &out) const {
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) return false;
  // The calculator and the data center are keyed by market and instrument index, so the handle is
  // rebuilt from the resolved instrument.
  const STKPTR h(option.market, option.index);
  switch (column) {
    case 75: return calc->GetTimeValue(h, out);
    case 82: return calc->GetLeverage(h, out);
    case 83: return calc->GetPremiumRate(h, out);
    case 87: return calc->GetRealLeverage(h, out);
    default: return false;
  }
}

bool StoreRankingSources::HasOptionData(const RankingInstrument &option) const {
  OptionsDataCenter *center = GetOptionsDataCenter();
  return center != nullptr && center->GetOptionsData(STKPTR(option.market, option.index)) != nullptr;
}

void StoreRankingSources::StoreDelta(const RankingInstrument &option, double delta) const {
  OptionsDataCenter *center = GetOptionsDataCenter();
  // Without an options data center the delta is not stored.
  if (center != nullptr) center->StoreOptionsField(STKPTR(option.market, option.index), OptionsField::Delta, delta);
}

double StoreRankingSources::TaxRate(const RankingInstrument &instrument) const {
  // The rate is looked up again on every call; nothing is kept between calls.
  return GetColumnTaxRate(instrument.name);
}
