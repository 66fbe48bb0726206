// The column value engine: one rule per column id over the records of the
// instrument's market store.
#include "quotetable/ColumnValue.h"

#include <cstring>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteFigures.h"
#include "options/bond/BondTables.h"
#include "options/bond/BondYield.h"
#include "options/bond/ContractExpiry.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/kernel/TimeApi.h"

// Indexed by column id, from 序 for id 0 to 平均含税 for id 89.
const char ReportColumnTitle[kColumnIdCount][kColumnTitleSize] = {
    "序",       "名称",       "昨结",       "开盘",       "最高",       "最低",       "最新",
    "成交量",   "成交金额",   "代码",       "涨跌",       "幅度%",      "振幅%",      "量比",
    "强弱度",   "多空平衡",   "多头获利",   "多头停损",   "空头回补",   "空头停损",   "委比",
    "快速涨跌%", "换手率%",   "市盈率",     "现手",       "买价",       "卖价",       "结算价",
    "买量",     "卖量",       "仓差",       "时间",       "买价/卖价",  "买量/卖量",  "前成一",
    "前成二",   "前成三",     "前成四",     "前成五",     "涨停",       "跌停",       "买均",
    "卖均",     "总买",       "总卖",       "昨收",       "净资产",     "每股收益",   "预计收益",
    "净利润",   "总股本",     "流通股本",   "总资产",     "总负债",     "流通市值",   "总市值",
    "市净率",   "权重%",      "贡献度",     "持仓量",     "盘中均价",   "昨持仓",     "利率%",
    "利息",     "全价",       "±BP",        "TF03净基差", "TF06净基差", "TF09净基差", "TF12净基差",
    "TF03收益%", "TF06收益%", "TF09收益%",  "TF12收益%",  "内在价值",   "时间价值",   "期权到期日",
    "行权起始日", "行权终止日", "期权类型",  "行权比例",   "行权价格",   "杠杆比率",   "溢价率",
    "历史波动率", "隐含波动率", "虚实度",    "真实杠杆率", "最新含税",   "平均含税",
};

namespace quotecolumns {

// This is the stored marker for a missing price. Valid turns it into 0, so sums and ratios read it
// as 0.
constexpr int32_t kInvalidPrice = static_cast<int32_t>(0x80000000u);
constexpr int16_t kTFMarketCode = 2300;

int32_t Valid(int32_t value) { return value == kInvalidPrice ? 0 : value; }

// Everything one column rule may read, resolved once per call.
struct Inputs {
  const TMarketData *store;
  const StkNameRecord *name;
  const StkQuoteRecord *quote;
  const MarketKindRecord *kind;
  const StkFinanceRecord *finance;    // null: the market keeps none
  const BondInfoRecord *bondInfo;     // null: no bond information
  const BondValueRecord *bondValue;   // null: the market keeps none
  STKPTR handle;
  // Stored prices divided by this give prices; for example, 1234 over 100 is 12.34.
  double divisor;
  // The reference price, chosen by ChooseRefPrice from pre-close and pre-settle, with the marker
  // read as 0.
  int32_t ref;  // valid reference price
  int32_t last;  // valid last price
};

bool HasBondInfo(const BondInfoRecord *info) {
  return info != nullptr && info->bytes[offsetof(BondInfoFields, code)] != 0;
}

// Fails when the market has no store, no name or quote records, or the index is past its
// instruments. Optional arrays the store lacks leave their pointers null, and bond info counts
// only when the first byte of its code field is nonzero.
bool Resolve(STKPTR handle, Inputs &in) {
  TMarketData *store = GetMarketData(handle.market);
  if (store == nullptr || store->names == nullptr || store->quotes == nullptr ||
      handle.index >= store->instrumentCount) {
    return false;
  }
  const uint16_t i = handle.index;
  in.store = store;
  in.handle = handle;
  in.name = &store->names[i];
  in.quote = &store->quotes[i];
  in.kind = store->GetKind(handle.kind);
  in.finance = store->finance != nullptr ? &store->finance[i] : nullptr;
  in.bondInfo = store->bondInfo != nullptr && HasBondInfo(&store->bondInfo[i]) ? &store->bondInfo[i] : nullptr;
  in.bondValue = store->bondValues != nullptr ? &store->bondValues[i] : nullptr;
  in.divisor = static_cast<double>(in.name->priceDivisor);
  in.ref = Valid(ChooseRefPrice(in.name, in.quote->preClose, in.quote->preSettle));
  in.last = Valid(in.quote->last);
  return true;
}

int KindType(const Inputs &in) { return in.kind != nullptr ? in.kind->type : -1; }
bool IsIndex(const Inputs &in) { return TMarketData::IsIndexKind(in.handle.market, in.handle.kind); }
bool IsFuturesType(const Inputs &in) { return IsOpenInterestMarketType(in.store->info.type); }

// Value 1 with v in *out.
int Put(double *out, double v) {
  *out = v;
  // Every rule returns 1 with a value in *out, or 0 for no value. PlainQuote also returns -1 for
  // an id it does not handle.
  return 1;
}

// P(field): none for a stored 0 or a divisor of 0.
int Price(const Inputs &in, int32_t stored, double *out) {
  // A stored 0 means no value. The missing-price marker is nonzero, so it passes this test and
  // yields a value of 0 with return 1.
  if (stored == 0 || in.divisor == 0) {
    return 0;
  }
  return Put(out, Valid(stored) / in.divisor);
}

// Last price, or the reference price when the last is 0, in price units.
int32_t CurrentRaw(const Inputs &in) { return in.last != 0 ? in.last : in.ref; }
// The finance columns fall back to the pre-close only for a stored 0.
int32_t FinanceCurrentRaw(const Inputs &in) {
  // CurrentRaw falls back to the reference price whenever the valid last is 0. This falls back to
  // pre-close only when the stored last is 0, so a marker last gives 0.
  return in.quote->last != 0 ? Valid(in.quote->last) : Valid(in.quote->preClose);
}

int PlainQuote(const Inputs &in, int id, double *out) {
  const StkQuoteRecord &q = *in.quote;
  switch (id) {
    case 2: return Price(in, q.preSettle, out);
    case 3: return Price(in, q.open, out);
    case 4: return Price(in, q.high, out);
    case 5: return Price(in, q.low, out);
    case 6: return Price(in, q.last, out);
    case 7: return Put(out, q.volume);
    case 8: return Put(out, q.amount);
    case 21: return Put(out, q.fastChange);
    case 24: return Put(out, q.curVolume);
    case 27: return Price(in, q.settle, out);
    case 39: return Price(in, q.limitUp, out);
    case 40: return Price(in, q.limitDown, out);
    case 45: return Price(in, q.preClose, out);
    case 59: return Put(out, q.openInt);
    // The average price gives a value even when it is stored as 0, unlike the other price columns.
    case 60: return in.divisor == 0 ? 0 : Put(out, Valid(q.avgPrice) / in.divisor);
    case 61: return Put(out, q.preOpenInt);
    // -1 sends GetColumnValue on to Computed.
    default: return -1;
  }
}

int Change(const Inputs &in, double *out) {
  if (in.divisor == 0) {
    return 0;
  }
  // Example: last 1050, ref 1000, divisor 100 give 10.5 - 10.0 = 0.5.
  return Put(out, in.last / in.divisor - in.ref / in.divisor);
}

int VolumeRatio(const Inputs &in, double *out) {
  if (in.kind == nullptr || IsFuturesType(in)) {
    return 0;
  }
  return Put(out, CalcVolumeRatio(*in.quote, *in.kind));
}

int Strength(const Inputs &in, double *out) {
  if (!in.store->IsStockMarket() || in.store->instrumentCount == 0) {
    return 0;
  }
  // The store's first instrument serves as the market yardstick: an own change of 5% against its
  // 2% gives 3.
  const StkQuoteRecord &first = in.store->quotes[0];
  const int32_t preClose = Valid(in.quote->preClose);
  const int32_t firstPreClose = Valid(first.preClose);
  if (in.last == 0 || preClose == 0 || firstPreClose == 0) {
    return 0;
  }
  const double own = (in.last - preClose) * 100.0 / preClose;
  const double market = (Valid(first.last) - firstPreClose) * 100.0 / firstPreClose;
  return Put(out, own - market);
}

int BidAskRatio(const Inputs &in, double *out) {
  if (IsIndex(in)) {
    return 0;
  }
  double bids = 0;
  double asks = 0;
  for (int level = 0; level < 5; ++level) {
    bids += in.quote->bid[level].volume;
    asks += in.quote->ask[level].volume;
  }
  if (bids + asks == 0) {
    return 0;
  }
  // Example: bid volumes summing to 300 and ask volumes to 100 give (300 - 100) * 100 / 400 = 50.
  return Put(out, (bids - asks) * 100 / (bids + asks));
}

int BookLevelOne(const Inputs &in, int id, double *out) {
  // Index instruments of a stock market get no order book values.
  if (IsIndex(in) && in.store->IsStockMarket()) {
    return 0;
  }
  switch (id) {
    case 25: return Price(in, in.quote->bid[0].price, out);
    case 26: return Price(in, in.quote->ask[0].price, out);
    case 28: return Put(out, in.quote->bid[0].volume);
    // Only ids 25, 26, 28 and 29 reach this switch, so the default case is id 29, the first ask
    // volume.
    default: return Put(out, in.quote->ask[0].volume);
  }
}

int RecentTrade(const Inputs &in, int id, double *out) {
  if (in.store->recentTrades == nullptr) {
    return 0;
  }
  // Ids 34-38 read recent trade prices 0-4.
  return Price(in, in.store->recentTrades[in.handle.index].prices[id - 34], out);
}

// The CSI 300 points the instrument contributes.
int Contribution(const Inputs &in, const StkFinanceRecord &f, double *out) {
  SBStockDataCenter *bar = GetSBStockDataCenter();
  // Takes entry 3 of the data center as the index. Fewer than four entries, or a divisor of 0,
  // give no value.
  const StkNameRecord *index = bar != nullptr && bar->GetCount() > 3 ? bar->GetNameRecord(3) : nullptr;
  if (index == nullptr || index->priceDivisor == 0) {
    return 0;
  }
  const int32_t indexRef = Valid(GetRefPrice(index));
  const int32_t preClose = Valid(in.quote->preClose);
  if (in.last == 0 || preClose == 0 || f.indexWeight == 0 || indexRef == 0) {
    return 0;
  }
  // Example: last 1100 on pre-close 1000 is a change of 0.1, multiplied by indexWeight and by the
  // index reference price over its divisor.
  return Put(out, static_cast<double>(in.last - preClose) / preClose * f.indexWeight * indexRef /
                      index->priceDivisor);
}

int Finance(const Inputs &in, int id, double *out) {
  if (in.finance == nullptr) {
    return 0;
  }
  const StkFinanceRecord &f = *in.finance;
  // priced needs a nonzero last or pre-close and a nonzero divisor. Price columns 23, 54, 55 and
  // 56 give no value without it.
  const bool priced = (in.last != 0 || Valid(in.quote->preClose) != 0) && in.divisor != 0;
  const double price = priced ? FinanceCurrentRaw(in) / in.divisor : 0;
  switch (id) {
    // Volume over floatShares times 100. Ids 49-55 scale their stored figures by 10000.
    case 22: return f.floatShares == 0 ? 0 : Put(out, in.quote->volume / (f.floatShares * 100.0));
    case 23: return priced && f.estimatedEarnings > 0 ? Put(out, price / f.estimatedEarnings) : 0;
    case 46: return Put(out, f.netAssetsPerShare);
    case 47: return Put(out, f.earningsPerShare);
    case 48: return Put(out, f.estimatedEarnings);
    case 49: return Put(out, f.netProfit * 10000.0);
    case 50: return Put(out, f.totalShares * 10000.0);
    case 51: return Put(out, f.floatShares * 10000.0);
    case 52: return Put(out, f.totalAssets * 10000.0);
    case 53: return Put(out, f.totalLiabilities * 10000.0);
    case 54: return priced ? Put(out, price * f.floatShares * 10000.0) : 0;
    case 55: return priced ? Put(out, price * f.totalShares * 10000.0) : 0;
    case 56: return priced && f.netAssetsPerShare > 0 ? Put(out, price / f.netAssetsPerShare) : 0;
    case 57: return f.indexWeight > 0 ? Put(out, f.indexWeight * 100.0) : 0;
    // Only ids 22, 23 and 46-58 reach here, so the default case is id 58.
    default: return Contribution(in, f, out);
  }
}

const BondInfoRecord &EmptyBondInfo() {
  static const BondInfoRecord empty{};
  return empty;
}

// Yield at a price by the rule of id 62; false when there is none.
bool YieldAt(const Inputs &in, double price, double &yield) {
  // Kind type 102 always gets a yield, computed from an empty bond record when the instrument has
  // none. Other kinds need bond info and a nonzero last or reference price.
  if (KindType(in) == 102) {
    yield = CalcNotionalBondYield(in.bondInfo != nullptr ? *in.bondInfo : EmptyBondInfo(), price);
    return true;
  }
  if (in.bondInfo == nullptr || (in.last == 0 && in.ref == 0)) {
    return false;
  }
  yield = CalcBondYieldToday(*in.bondInfo, price);
  return true;
}

int Bond(const Inputs &in, int id, double *out) {
  if (in.divisor == 0) {
    return 0;
  }
  const double current = CurrentRaw(in) / in.divisor;
  double yield = 0;
  double refYield = 0;
  switch (id) {
    // The yield is multiplied by 100 for the percentage column.
    case 62: return YieldAt(in, current, yield) ? Put(out, yield * 100) : 0;
    case 63: return in.bondInfo != nullptr ? Put(out, ReadBondInfo(*in.bondInfo).accruedInterest) : 0;
    case 64:
      if (in.bondInfo == nullptr || CurrentRaw(in) == 0) {
        return 0;
      }
      return Put(out, current + ReadBondInfo(*in.bondInfo).accruedInterest);
    default:
      // Id 65 is the yield at the current price minus the yield at the reference price, times
      // 10000; 0.031 and 0.030 give 10.
      if (!YieldAt(in, current, yield) || !YieldAt(in, in.ref / in.divisor, refYield)) {
        return 0;
      }
      return Put(out, (yield - refYield) * 10000);
  }
}

int TreasuryFutures(const Inputs &in, int id, double *out) {
  if (in.bondInfo == nullptr || in.bondValue == nullptr) {
    return 0;
  }
  // Ids 66-69 give net basis and 70-73 give basis return, each for slots 0-3; id 71 is slot 1.
  const int slot = id < 70 ? id - 66 : id - 70;
  const int32_t factor = GetConversionFactor(*in.bondValue, slot);
  const char *code = GetTFContractCode(slot);
  const double v = id < 70 ? CalcTFNetBasis(in.name, in.quote, in.bondInfo, code, factor)
                           : CalcTFBasisReturn(in.name, in.quote, in.bondInfo, code, factor);
  // A result of exactly 0, including every check that fails in PrepareTF, counts as no value.
  return v == 0 ? 0 : Put(out, v);
}

int Option(const Inputs &in, int id, double *out) {
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) {
    return 0;
  }
  const STKPTR h = in.handle;
  switch (id) {
    // Each calculator call reports success and writes *out itself.
    case 74: return calc->GetIntrinsicValue(h, *out) ? 1 : 0;
    case 75: return calc->GetTimeValue(h, *out) ? 1 : 0;
    case 81: {
      const int32_t strike = calc->GetStrike(h);
      return strike == 0 || in.divisor == 0 ? 0 : Put(out, strike / in.divisor);
    }
    case 82: return calc->GetLeverage(h, *out) ? 1 : 0;
    case 83: return calc->GetPremiumRate(h, *out) ? 1 : 0;
    case 84: return calc->GetHistVolatility(h, *out) ? 1 : 0;
    case 85: return calc->GetImpliedVolatility(h, *out) ? 1 : 0;
    case 86: return calc->GetDelta(h, *out) ? 1 : 0;
    case 87: return calc->GetRealLeverage(h, *out) ? 1 : 0;
    // Ids 76-80 have no rule here and give no value.
    default: return 0;
  }
}

int Computed(const Inputs &in, int id, double *out) {
  const StkQuoteRecord &q = *in.quote;
  switch (id) {
    case 10: return Change(in, out);
    // GetColumnValue has already ruled out a last or reference of 0, so ref is nonzero here; 1050
    // on 1000 gives 5.
    case 11: return Put(out, (in.last - in.ref) * 100.0 / in.ref);
    case 12:
      if (Valid(q.high) == 0 || Valid(q.low) == 0) {
        return 0;
      }
      // Amplitude is measured against the reference price: high 1100, low 1000 and ref 1000 give
      // 10.
      return Put(out, (Valid(q.high) - Valid(q.low)) * 100.0 / in.ref);
    case 13: return VolumeRatio(in, out);
    case 14: return Strength(in, out);
    case 20: return BidAskRatio(in, out);
    case 25: case 26: case 28: case 29: return BookLevelOne(in, id, out);
    case 30: return IsFuturesType(in) ? Put(out, CalcOpenInterestChange(q)) : 0;
    case 34: case 35: case 36: case 37: case 38: return RecentTrade(in, id, out);
    // Ids 22 and 23 go to Finance here; ids 46-58 go there by range below.
    case 22: case 23: return Finance(in, id, out);
    default: break;
  }
  if (id >= 46 && id <= 58) {
    return Finance(in, id, out);
  }
  if (id >= 62 && id <= 65) {
    return Bond(in, id, out);
  }
  if (id >= 66 && id <= 73) {
    return TreasuryFutures(in, id, out);
  }
  if (id >= 74 && id <= 87) {
    return Option(in, id, out);
  }
  return 0;
}

PackedMinuteStamp LocalDate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The stamp is built from the date alone.
  return PackedMinuteStamp::Make(now.wYear, now.wMonth, now.wDay);
}

// The raw current price of a quote (last, else reference), marker as 0.
int32_t QuoteCurrent(const StkNameRecord *name, const StkQuoteRecord &q) {
  const int32_t last = Valid(q.last);
  return last != 0 ? last : Valid(ChooseRefPrice(name, q.preClose, q.preSettle));
}

// Days from today to the contract's last trading day plus one; 0 when the
// contract or its expiry cannot be found.
struct TFContract {
  const StkNameRecord *name = nullptr;
  const StkQuoteRecord *quote = nullptr;
  uint32_t days = 0;
};

bool FindTFContract(const char *code, PackedMinuteStamp today, TFContract &c) {
  const uint8_t market = FindMarketIndex(kTFMarketCode);
  // Contracts are looked up by code in the market with code 2300. A null or empty code finds
  // nothing.
  c.name = code != nullptr && code[0] != 0 ? FindInstrumentByCode(code, market) : nullptr;
  if (c.name == nullptr) {
    return false;
  }
  const STKPTR handle(c.name);
  c.quote = handle.GetQuote();
  const MappedCodeRecord *mapped = handle.GetMappedCode();
  if (c.quote == nullptr || mapped == nullptr || mapped->code[0] == 0) {
    return false;
  }
  // One byte more than kCodeSize, so the copy is NUL-terminated even when the mapped code fills
  // its field.
  char mappedCode[kCodeSize + 1] = {};
  std::memcpy(mappedCode, mapped->code, kCodeSize);
  const PackedMinuteStamp expiry = CalcContractExpiry(static_cast<uint16_t>(kTFMarketCode), mappedCode, false);
  if (!expiry.IsValid()) {
    return false;
  }
  // Example: an expiry 9 days ahead gives 10.
  c.days = CountDaysNoLeap(today, expiry) + 1;
  return true;
}

// The checks both treasury-futures values share; false: the value is 0.
bool PrepareTF(const StkNameRecord *bond, const StkQuoteRecord *quote, const char *code, int32_t factor,
               PackedMinuteStamp today, TFContract &c) {
  // These checks keep NetBasis from dividing by a zero price divisor and require nonzero current
  // prices for both the bond and the contract.
  if (factor == 0 || bond == nullptr || quote == nullptr || bond->priceDivisor == 0) {
    return false;
  }
  if (!FindTFContract(code, today, c) || c.name->priceDivisor == 0) {
    return false;
  }
  return QuoteCurrent(c.name, *c.quote) != 0 && QuoteCurrent(bond, *quote) != 0;
}

double NetBasis(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                const TFContract &c, int32_t factor) {
  // The factor is in millionths: 1012345 gives 1.012345.
  const double cf = factor * 0.000001;
  const double b = static_cast<double>(QuoteCurrent(bond, *quote)) / bond->priceDivisor;
  const double f = static_cast<double>(QuoteCurrent(c.name, *c.quote)) / c.name->priceDivisor;
  const double coupon = info != nullptr ? ReadBondInfo(*info).couponRate : 0;
  // Bond price minus futures price times the factor, minus the coupon carried over days/365.
  // Example: b 100.5, f 99, cf 1.01 and no coupon give 0.51.
  return b - f * cf - c.days * coupon / 365;
}

}  // namespace quotecolumns

int GetColumnValue(STKPTR instrument, int id, double *out) {
  namespace qc = quotecolumns;
  qc::Inputs in{};
  if (out == nullptr || !qc::Resolve(instrument, in)) {
    return 0;
  }
  // Change and percent change need a last price. Percent change, amplitude and strength also need
  // a reference price, and for them *out is set to 0.
  if (in.last == 0 && (id == 10 || id == 11)) {
    return 0;
  }
  if (in.ref == 0 && (id == 11 || id == 12 || id == 14)) {
    *out = 0;
    return 0;
  }
  if (id == 31) {
    // The time is copied as raw bytes into *out, not converted to a number.
    std::memcpy(out, &in.quote->time, sizeof in.quote->time);
    return 1;
  }
  const int plain = qc::PlainQuote(in, id, out);
  // Stored fields are tried first. Ids PlainQuote does not handle go to the computed rules, and
  // ids that no rule handles give 0.
  return plain >= 0 ? plain : qc::Computed(in, id, out);
}

double CalcTFNetBasisOn(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                        const char *contractCode, int32_t factor, PackedMinuteStamp today) {
  quotecolumns::TFContract c;
  if (!quotecolumns::PrepareTF(bond, quote, contractCode, factor, today, c)) {
    return 0;
  }
  return quotecolumns::NetBasis(bond, quote, info, c, factor);
}

double CalcTFBasisReturnOn(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                           const char *contractCode, int32_t factor, PackedMinuteStamp today) {
  quotecolumns::TFContract c;
  if (!quotecolumns::PrepareTF(bond, quote, contractCode, factor, today, c)) {
    return 0;
  }
  // The negated net basis, annualised over days: -0.2 over 100 days gives 0.73.
  return (0 - quotecolumns::NetBasis(bond, quote, info, c, factor)) / c.days * 365;
}

double CalcTFNetBasis(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                      const char *contractCode, int32_t factor) {
  // Both wrappers use the local date as today.
  return CalcTFNetBasisOn(bond, quote, info, contractCode, factor, quotecolumns::LocalDate());
}

double CalcTFBasisReturn(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                         const char *contractCode, int32_t factor) {
  return CalcTFBasisReturnOn(bond, quote, info, contractCode, factor, quotecolumns::LocalDate());
}
