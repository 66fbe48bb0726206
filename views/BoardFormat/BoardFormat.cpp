// The quote board's values for an instrument: its records, market and kind
// looked up in the market stores, the trend agent's figures, the quote
// figures and the bond analytics, then formed by BoardValueText.
#include "views/BoardFormat/BoardFormat.h"

#include <cstring>

#include "market/series/DataAgent.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteFigures.h"
#include "options/bond/BondTables.h"
#include "options/bond/BondYield.h"
#include "platform/kernel/Profile.h"

namespace boardlookup {

constexpr char kForeignFuturesFile[] = "..\\cfg\\forfur.ini";
constexpr char kForexFile[] = "..\\cfg\\forex.ini";
constexpr uint8_t kForeignFuturesMarketType = 4;

// A bond record counts when it names a bond.
const BondInfoRecord *ValidBond(const TMarketData &store, uint16_t index) {
  // A market without a bond table gives null, and the bond rules then show "---" unless the kind
  // is the notional one.
  if (store.bondInfo == nullptr) {
    return nullptr;
  }
  const BondInfoRecord &record = store.bondInfo[index];
  return HasBondData(ReadBondInfo(record)) ? &record : nullptr;
}

double BondYield(const BondInfoRecord *record, double price, bool notional) {
  // The notional yield needs no bond record, so a zero record is passed in its place when record
  // is null.
  static const BondInfoRecord empty{};
  const BondInfoRecord &r = record != nullptr ? *record : empty;
  return notional ? CalcNotionalBondYield(r, price) : CalcBondYieldToday(r, price);
}

// The instrument's records; false when it has no name or quote record.
bool ResolveRecords(STKPTR instrument, BoardInputs &in, const TMarketData *&out) {
  const TMarketData *store = GetMarketData(instrument.market);
  // The index is checked against instrumentCount before any table is indexed.
  if (store == nullptr || store->names == nullptr || store->quotes == nullptr ||
      instrument.index >= store->instrumentCount) {
    return false;
  }
  const uint16_t i = instrument.index;
  in.name = &store->names[i];
  in.quote = &store->quotes[i];
  in.market = &store->info;
  in.kind = TMarketData::GetKindRecord(in.name);
  // The finance table is optional per market; PriceRatio and Turnover show "---" without it.
  in.finance = store->finance != nullptr ? &store->finance[i] : nullptr;
  in.reference = GetRefPrice(in.name);
  out = store;
  return true;
}

void ResolveTrendAgent(int32_t index, BoardInputs &in) {
  const CDataAgent *agent = index >= 0 ? GetDataAgent(index) : nullptr;
  // A negative index or an inactive agent leaves hasTrendAgent false, so the agent average and the
  // side volumes fall back to "---" and "0".
  if (agent == nullptr || !agent->IsActive()) {
    return;
  }
  in.hasTrendAgent = true;
  in.agentAveragePrice = agent->CalcAvgPrice(in.name->priceDivisor);
  in.outerVolume = agent->firstSideVolume;
  in.innerVolume = agent->secondSideVolume;
}

void ResolveFigures(const TMarketData &store, uint16_t index, BoardInputs &in) {
  in.openInterestChange = CalcOpenInterestChange(*in.quote);
  // The volume ratio is formed only when the kind is known and the market keeps no open interest;
  // open-interest markets show openInterestChange instead.
  in.hasVolumeRatio = in.kind != nullptr && !IsOpenInterestMarketType(in.market->type);
  if (in.hasVolumeRatio) {
    in.volumeRatio = CalcVolumeRatio(*in.quote, *in.kind);
  }
  in.bond = ValidBond(store, index);
  if (in.bond != nullptr) {
    in.accruedInterest = ReadBondInfo(*in.bond).accruedInterest;
  }
  // The yield function is always set once the records resolve, because the notional case needs no
  // bond record.
  in.yield = BondYield;
}

// The instrument code as a NUL-terminated text.
void CodeOf(const StkNameRecord &name, char (&code)[kCodeSize + 1]) {
  // name.code is fixed width and may fill all kCodeSize bytes with no NUL.
  std::memcpy(code, name.code, kCodeSize);
  code[kCodeSize] = '\0';
}

}  // namespace boardlookup

void FormatBoardValue(const BoardContext &context, int type, char *text, size_t size, int *colour) {
  namespace bl = boardlookup;
  BoardInputs in;
  const TMarketData *store = nullptr;
  // When the type is out of range or the lookup fails, in keeps its null records, and
  // FormatBoardInputs still writes "---" in the level colour.
  if (type >= 0 && type < kBoardValueTypeCount && bl::ResolveRecords(context.instrument, in, store)) {
    in.altUnitOn = context.altUnitOn;
    in.altUnitRate = context.altUnitRate;
    in.altUnitDecimals = context.altUnitDecimals;
    bl::ResolveTrendAgent(context.trendAgent, in);
    bl::ResolveFigures(*store, context.instrument.index, in);
  }
  FormatBoardInputs(in, type, text, size, colour);
}

const char *BoardItemLabel(STKPTR instrument, int type) {
  BoardInputs in;
  const TMarketData *store = nullptr;
  // The result is ignored: a failed lookup leaves name null, and BoardLabelOf then returns the
  // plain table label.
  boardlookup::ResolveRecords(instrument, in, store);
  return BoardLabelOf(in, type);
}

int BoardItemGroup(int id) {
  // For example, id 5 gives 3, id 18 gives 2, id 29 gives 1 and id 22 gives 0.
  if ((id >= 1 && id <= 16) || id == 37 || id == 38 || (id >= 43 && id <= 52)) return 3;
  if (id >= 17 && id <= 21) return 2;
  if (id >= 27 && id <= 31) return 1;
  if (id == 39 || id == 40) return 4;
  return 0;
}

AltUnit LoadAltUnit(STKPTR instrument) {
  namespace bl = boardlookup;
  const TMarketData *store = GetMarketData(instrument.market);
  const StkNameRecord *name = instrument.GetNameRecord();
  if (store == nullptr || name == nullptr || store->info.type != bl::kForeignFuturesMarketType) {
    return AltUnit{};
  }
  char code[kCodeSize + 1];
  bl::CodeOf(*name, code);
  char value[kAltUnitValueSize] = {};
  // An empty code skips the file, so value stays empty and the parse gives the unit of an
  // instrument without an entry.
  if (code[0] != '\0') {
    GetPrivateProfileStringA("PARAM", code, "", value, sizeof value, bl::kForeignFuturesFile);
  }
  AltUnit unit = ParseAltUnit(value);
  // Without an entry the forex file is not read, and the rate stays 1.
  if (!unit.present) {
    return unit;
  }
  // The buffer and the API default are both "1", so a missing currency or key leaves the rate
  // unchanged. For example, factor 0.5 with rate "7.2" gives 3.6.
  char rate[kForexValueSize] = "1";
  if (unit.currency[0] != '\0') {
    GetPrivateProfileStringA("FOREX", unit.currency, "1", rate, sizeof rate, bl::kForexFile);
  }
  ApplyForexRate(unit, rate);
  return unit;
}
