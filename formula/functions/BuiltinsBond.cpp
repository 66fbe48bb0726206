// Bond and contract-expiry built-ins.
#include <cstdio>
#include <cstring>

#include "formula/functions/BondServices.h"
#include "formula/functions/BuiltinCache.h"
#include "formula/functions/Builtins.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/TimeApi.h"

namespace {

ZkIndexBondServices *g_services = nullptr;

constexpr uint8_t kNotionalKind = 102;

template <typename T>
T Field(const void *record, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t *>(record) + offset, sizeof v);
  return v;
}

TMarketData *StoreOf(const StkNameRecord *record) {
  return record != nullptr ? GetMarketData(record->market) : nullptr;
}

const BondInfoRecord *BondInfoOf(const StkNameRecord *record) {
  TMarketData *store = StoreOf(record);
  if (store == nullptr || store->bondInfo == nullptr || record->index >= store->instrumentCount) {
    return nullptr;
  }
  return &store->bondInfo[record->index];
}

const BondValueRecord *BondValueOf(const StkNameRecord *record) {
  TMarketData *store = StoreOf(record);
  if (store == nullptr || store->bondValues == nullptr || record->index >= store->instrumentCount) {
    return nullptr;
  }
  return &store->bondValues[record->index];
}

bool BondPresent(const BondInfoRecord *info) { return info != nullptr && info->bytes[2] != 0; }

bool IsNotional(const StkNameRecord *record) {
  const MarketKindRecord *kind = TMarketData::GetKindRecord(record);
  return kind != nullptr && kind->type == kNotionalKind;
}

// The instrument's mapped code, or null.
const char *MappedCodeOf(const StkNameRecord *record) {
  TMarketData *store = StoreOf(record);
  if (store == nullptr || store->mappedCodes == nullptr || record->index >= store->instrumentCount) {
    return nullptr;
  }
  const MappedCodeRecord &m = store->mappedCodes[record->index];
  return m.code[0] != '\0' ? m.code : nullptr;
}

const KLineRecord *CurrentBar(const CZkIndexCalcContext *context) {
  return context->bars != nullptr && context->bar < context->end ? &context->bars[context->bar] : nullptr;
}

double BondInfoValue(const CZkIndexCalcContext *context, const StkNameRecord *record, int64_t index) {
  const BondInfoRecord *info = BondInfoOf(record);
  if (info == nullptr) {
    return 0;
  }
  double price = 0;
  if (const KLineRecord *bar = CurrentBar(context); bar != nullptr) {
    const uint32_t divisor = record->priceDivisor != 0 ? record->priceDivisor : 1;
    price = static_cast<double>(GetBarRefPrice(bar, record)) / divisor;
  }
  const bool notional = IsNotional(record);
  switch (index) {
    case 2: return Field<uint32_t>(info, 87);
    case 3: return Field<uint32_t>(info, 91);
    case 4: return Field<uint32_t>(info, 95);
    case 5: return Field<float>(info, 99);
    case 6: return Field<float>(info, 103);
    case 7: return Field<float>(info, 107);
    case 8: return Field<float>(info, 111);
    case 9: return Field<int32_t>(info, 125);
    case 10: return Field<uint8_t>(info, 115);
    case 11: return Field<uint8_t>(info, 116);
    case 20: return price + Field<double>(info, 141);
    case 21: return price;
    case 22:
      if (g_services == nullptr) return 0;
      return (notional ? g_services->CalcNotionalBondYield(*info, price) : g_services->CalcBondYieldToday(*info, price)) *
             100;
    case 23:
    case 24: {
      if (g_services == nullptr) return 0;
      double duration = 0, convexity = 0;
      g_services->CalcBondDurationConvexity(*info, price, notional ? 1 : 0, &duration, &convexity);
      return index == 23 ? duration : convexity;
    }
    case 25: return Field<double>(info, 165);
    case 33:
    case 34:
    case 35: {
      const BondValueRecord *value = BondValueOf(record);
      return value != nullptr ? Field<float>(value, 31 + 4 * static_cast<size_t>(index - 33)) : 0.0;
    }
    case 40:
    case 41:
    case 42:
    case 43: {
      const BondValueRecord *value = BondValueOf(record);
      return value != nullptr ? Field<int32_t>(value, 43 + 4 * static_cast<size_t>(index - 40)) * 0.000001 : 0.0;
    }
    default:
      return 0;
  }
}

// The instrument of a code-text argument: '' is the chart's own; null when
// the argument is no single string or nothing has that code.
const StkNameRecord *ResolveCode(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument, bool *ok) {
  const char *text = argument != nullptr ? argument->SingleString() : nullptr;
  *ok = text != nullptr;
  if (text == nullptr) {
    return nullptr;
  }
  char code[8] = {};
  std::memcpy(code, text, strnlen(text, 7));
  if (code[0] == '\0') {
    return context->nameRecord;
  }
  uint8_t market = 0;
  return FindInstrumentByCodeEx(code, market, true);
}

PackedMinuteStamp Today() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return PackedMinuteStamp::Make(t.wYear, t.wMonth, t.wDay);
}

double AsDate(PackedMinuteStamp s) {
  if (!s.IsValid()) {
    return 0;
  }
  return s.Year() * 10000.0 + s.Month() * 100.0 + s.Day();
}

// Last trading day of the contract that was current at the bar's date.
bool HistoricalExpiry(const CZkIndexCalcContext *context, PackedMinuteStamp *expiry) {
  const StkNameRecord *record = context->nameRecord;
  const char *mapped = MappedCodeOf(record);
  const KLineRecord *bar = CurrentBar(context);
  TMarketData *store = StoreOf(record);
  if (mapped == nullptr || bar == nullptr || store == nullptr || g_services == nullptr) {
    return false;
  }
  const PackedMinuteStamp own = g_services->CalcContractExpiry(store->marketCode, mapped, 0);
  const size_t len = strnlen(mapped, sizeof(MappedCodeRecord::code));
  if (len < 4) {
    return false;
  }
  const char *monthText = mapped + len - 2;
  if (!(monthText[0] >= '0' && monthText[0] <= '9' && monthText[1] >= '0' && monthText[1] <= '9')) {
    return false;
  }
  const uint32_t mm = static_cast<uint32_t>((monthText[0] - '0') * 10 + (monthText[1] - '0'));
  size_t firstDigit = 0;
  while (firstDigit < len && !(mapped[firstDigit] >= '0' && mapped[firstDigit] <= '9')) {
    ++firstDigit;
  }
  if (firstDigit != 1 && firstDigit != 2) {
    return false;
  }
  uint32_t y = bar->time.Year();
  if (y < 2000) {
    return false;
  }
  if (mm < bar->time.Month() || (mm == bar->time.Month() && own.Day() < bar->time.Day())) {
    ++y;
  }
  char code[32];
  std::snprintf(code, sizeof code, "%.*s%02u%.2s", static_cast<int>(firstDigit), mapped, (y - 2000) % 100, monthText);
  *expiry = g_services->CalcContractExpiry(store->marketCode, code, 0);
  return expiry->IsValid() != 0;
}

}  // namespace

ZkIndexBondServices *SetZkIndexBondServices(ZkIndexBondServices *services) {
  ZkIndexBondServices *previous = g_services;
  g_services = services;
  return previous;
}

ZkIndexBondServices *GetZkIndexBondServices() { return g_services; }

double BuiltinBondYield(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  const StkNameRecord *record = context->nameRecord;
  const BondInfoRecord *info = BondInfoOf(record);
  const KLineRecord *bar = CurrentBar(context);
  if (record == nullptr || info == nullptr || bar == nullptr || g_services == nullptr) {
    return 0;
  }
  const double price = static_cast<double>(bar->close) / (record->priceDivisor != 0 ? record->priceDivisor : 1);
  if (IsNotional(record)) {
    return g_services->CalcNotionalBondYield(*info, price) * 100;
  }
  return BondPresent(info) ? g_services->CalcBondYieldToday(*info, price) * 100 : 0.0;
}

double BuiltinBondsInfo(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const int64_t index = TruncCount(EvaluateArg(argument, context));
  if (context->nameRecord == nullptr || !BondPresent(BondInfoOf(context->nameRecord))) {
    return 0;
  }
  return BondInfoValue(context, context->nameRecord, index);
}

double BuiltinBondsInfo2(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const int64_t index = TruncCount(EvaluateArg(Argument(argument, 1), context));
  bool ok = false;
  const StkNameRecord *record = ResolveCode(context, argument, &ok);
  if (record == nullptr || !BondPresent(BondInfoOf(record))) {
    return 0;
  }
  return BondInfoValue(context, record, index);
}

double BuiltinDaysToExpired(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  bool ok = false;
  const StkNameRecord *record = ResolveCode(context, argument, &ok);
  if (record == nullptr) {
    return 0;
  }
  const BondInfoRecord *info = BondInfoOf(record);
  if (BondPresent(info) && !IsNotional(record)) {
    return Field<int32_t>(info, 125);
  }
  const char *mapped = MappedCodeOf(record);
  TMarketData *store = StoreOf(record);
  if (mapped == nullptr || store == nullptr || g_services == nullptr) {
    return 0;
  }
  const PackedMinuteStamp expiry = g_services->CalcContractExpiry(store->marketCode, mapped, 0);
  if (!expiry.IsValid()) {
    return 0;
  }
  return g_services->CountDaysNoLeap(Today(), expiry) + 1.0;
}

double BuiltinExpireDate(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  bool ok = false;
  const StkNameRecord *record = ResolveCode(context, argument, &ok);
  if (record == nullptr) {
    return 0;
  }
  const BondInfoRecord *info = BondInfoOf(record);
  if (BondPresent(info) && !IsNotional(record)) {
    return Field<uint32_t>(info, 95);
  }
  const char *mapped = MappedCodeOf(record);
  TMarketData *store = StoreOf(record);
  if (mapped == nullptr || store == nullptr || g_services == nullptr) {
    return 0;
  }
  return AsDate(g_services->CalcContractExpiry(store->marketCode, mapped, 0));
}

double BuiltinHisExpDate(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  PackedMinuteStamp expiry;
  return HistoricalExpiry(context, &expiry) ? AsDate(expiry) : 0.0;
}

double BuiltinHisExpDays(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  PackedMinuteStamp expiry;
  if (!HistoricalExpiry(context, &expiry)) {
    return 0;
  }
  return g_services->CountDaysNoLeap(context->bars[context->bar].time, expiry) + 1.0;
}
