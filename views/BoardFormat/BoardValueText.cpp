// The value rules of the quote board, one small function per group of
// value types.
#include "views/BoardFormat/BoardValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/base/Numbers.h"
#include "core/base/SplitString.h"
#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"
#include "market/store/KindTypes.h"
#include "market/store/QuoteFigures.h"
#include "platform/kernel/Gbk.h"

namespace boardformat {

// Room for any number the rules print ("%.10f" of the largest double needs
// about 320 bytes) and a suffix.
constexpr size_t kScratchSize = 400;

// Kind class 204 swaps in its own labels, and class 102 takes the notional yield.
constexpr int kSettlementKindClass = 204;
constexpr int kNotionalBondKindClass = 102;

// Indexed by value type. Types 21-25, 31-35, 40 and 41 have empty labels; types 38-41 also have no
// rule in Form, so they stay "---".
const char *const kLabels[kBoardValueTypeCount] = {
    "最新", "均价", "涨跌", "昨结", "幅度", "开盘", "总手", "最高", "现手", "最低", "金额", "量比", "外盘",
    "内盘", "委比", "委差", "买一", "买二", "买三", "买四", "买五", "",     "",     "",     "",     "",
    "卖一", "卖二", "卖三", "卖四", "卖五", "",     "",     "",     "",     "",     "涨停", "跌停", "买均",
    "卖均", "",     "",     "昨收", "市盈", "市净", "换手", "均价", "利率", "利息", "全价", "±BP", "金额",
};

// A value as it is being formed.
struct Value {
  // Any rule that returns early leaves "---" in the level colour.
  char text[kScratchSize] = "---";
  int colour = kColorLevel;
};

// The unit prices are shown in.
struct PriceUnit {
  double factor;
  int decimals;
};

int32_t V(int32_t raw) { return ValidValue(raw); }

PriceUnit UnitOf(const BoardInputs &in) {
  const int decimals = in.altUnitOn ? in.altUnitDecimals : in.name->nameFlags;
  // Decimals from the file are clamped, so altUnitDecimals 15 gives 10 and -1 gives 0.
  return {in.altUnitOn ? in.altUnitRate : 1.0, std::clamp(decimals, 0, kBoardMaxDecimals)};
}

double Divisor(const BoardInputs &in) { return static_cast<double>(in.name->priceDivisor); }

// Volume factor: 0 counts as 1.
double VolumeFactor(const BoardInputs &in) { return in.name->tradeUnit != 0 ? in.name->tradeUnit : 1.0; }

int32_t Reference(const BoardInputs &in) { return V(in.reference); }

uint8_t MarketType(const BoardInputs &in) { return in.market->type; }

bool HasOpenInterest(const BoardInputs &in) { return IsOpenInterestMarketType(MarketType(in)); }

bool IsIndex(const BoardInputs &in) { return in.kind != nullptr && IsIndexKindType(in.kind->type); }

int KindClass(const BoardInputs &in) { return in.kind != nullptr ? in.kind->type : -1; }

// A value in the exchange's unit back in stored units, for colour
// comparisons; held within the int32 range.
int32_t ToStored(double value) {
  // The negated test also catches NaN and infinities. NaN gives 0, and too-large values saturate.
  if (!(std::fabs(value) < 2147483647.0)) {
    return std::isnan(value) ? 0 : (value > 0 ? INT32_MAX : INT32_MIN + 1);
  }
  return static_cast<int32_t>(std::lround(value));
}

void PutPrice(Value &v, double shown, int decimals) {
  // Decimals are at most kBoardMaxDecimals, and kScratchSize fits "%.10f" of any double.
  std::snprintf(v.text, sizeof v.text, "%.*f", decimals, shown);
}

// A stored price in the view's unit: "---" for a stored 0, the missing
// value or a divisor of 0, else its text in the colour of the stored value.
void StoredPrice(const BoardInputs &in, int32_t raw, Value &v) {
  if (V(raw) == 0 || in.name->priceDivisor == 0) {
    return;
  }
  const PriceUnit unit = UnitOf(in);
  // For example, raw 12345 with divisor 100, factor 1 and 2 decimals gives "123.45".
  PutPrice(v, V(raw) * unit.factor / Divisor(in), unit.decimals);
  v.colour = GetPriceColorIndex(raw, in.reference);
}

// A price in the exchange's unit (an average): in the view's unit, coloured
// by the unconverted value against the reference; "---" for 0.
void ComputedPrice(const BoardInputs &in, double price, Value &v) {
  if (price == 0 || in.name->priceDivisor == 0) {
    return;
  }
  const PriceUnit unit = UnitOf(in);
  PutPrice(v, price * unit.factor, unit.decimals);
  // The colour compares the price converted back to stored units with the stored reference; 12.345
  // at divisor 100 rounds to 1235.
  v.colour = GetPriceColorIndex(ToStored(price * Divisor(in)), in.reference);
}

// Counted volumes: "%.0f" of count / volume factor.
void PutVolume(const BoardInputs &in, double count, Value &v) {
  // For example, a count of 1500 with trade unit 100 prints "15".
  std::snprintf(v.text, sizeof v.text, "%.0f", count / VolumeFactor(in));
}

// Market codes whose notes (codes "0401...") settle at an estimated
// delivery price with two decimals.
bool IsEstimatedDelivery(const BoardInputs &in) {
  const int16_t code = in.market->code;
  if (code != 2300 && code != 2310 && code != 21004) {
    return false;
  }
  // The settle price must also not be a multiple of 100 for the two-decimal estimate to apply.
  return std::strncmp(in.name->code, "0401", 4) == 0 && V(in.quote->settle) % 100 != 0;
}

bool FolderBeginsZJS(const BoardInputs &in) {
  const char *f = in.market->folder;
  // The test is a case-insensitive check of the first three folder bytes.
  return (f[0] == 'Z' || f[0] == 'z') && (f[1] == 'J' || f[1] == 'j') && (f[2] == 'S' || f[2] == 's');
}

// --- Value rules -----------------------------------------------------------

void AveragePrice(const BoardInputs &in, Value &v) {
  const StkQuoteRecord &q = *in.quote;
  // With no last trade, every market type shows "---".
  if (q.last == 0) {
    return;
  }
  switch (MarketType(in)) {
    case 1:
    case 5: {
      // The settle price is preferred, and the stored average is the fallback.
      const int32_t raw = q.settle != 0 ? q.settle : q.avgPrice;
      if (raw == 0 || in.name->priceDivisor == 0) {
        return;
      }
      const PriceUnit unit = UnitOf(in);
      // An estimated delivery price always shows 2 decimals, whatever the name record says.
      PutPrice(v, V(raw) * unit.factor / Divisor(in), IsEstimatedDelivery(in) ? 2 : unit.decimals);
      v.colour = GetPriceColorIndex(raw, in.reference);
      return;
    }
    case 0:
    case 6:
      if (in.name->priceDivisor == 0) {
        return;
      }
      // CalcAveragePrice gets the day's volume and amount and the last price in the exchange's
      // unit.
      ComputedPrice(in, CalcAveragePrice(q.volume, q.amount, V(q.last) / Divisor(in)), v);
      return;
    default:
      // Other market types use the agent's average; without an agent the price is 0, giving "---".
      ComputedPrice(in, in.hasTrendAgent ? in.agentAveragePrice : 0, v);
      return;
  }
}

void Change(const BoardInputs &in, Value &v) {
  const int32_t last = in.quote->last;
  if (last == 0 || in.name->priceDivisor == 0) {
    return;
  }
  const PriceUnit unit = UnitOf(in);
  // The difference is taken in double. For example, last 1050 with reference 1000 and divisor 100
  // gives "0.50".
  PutPrice(v, (static_cast<double>(V(last)) - Reference(in)) * unit.factor / Divisor(in), unit.decimals);
  v.colour = GetPriceColorIndex(last, in.reference);
}

void ChangePercent(const BoardInputs &in, Value &v) {
  const int32_t last = in.quote->last;
  if (last == 0) {
    return;
  }
  // The colour is set even when the reference is 0, though the text then stays "---".
  v.colour = GetPriceColorIndex(last, in.reference);
  const int32_t ref = Reference(in);
  if (ref != 0) {
    // For example, last 1050 with reference 1000 gives "5.00%".
    std::snprintf(v.text, sizeof v.text, "%.2f%%", (static_cast<double>(V(last)) - ref) * 100 / ref);
  }
}

// Volume or last trade volume: "0" in the flat colour when there is none.
void DayVolume(const BoardInputs &in, double count, Value &v) {
  if (count == 0) {
    // The "0" keeps the level colour, while real volumes take the neutral colour.
    std::snprintf(v.text, sizeof v.text, "0");
    return;
  }
  PutVolume(in, count, v);
  v.colour = kBoardNeutralColour;
}

void Amount(double amount, Value &v) {
  if (amount == 0) {
    return;
  }
  v.colour = kBoardNeutralColour;
  // For example, 2.5e8 prints "2.50亿", and 9999 prints "9999.00".
  if (amount >= 1e12) {
    std::snprintf(v.text, sizeof v.text, "%.2f万亿", amount / 1e12);
  } else if (amount >= 1e8) {
    std::snprintf(v.text, sizeof v.text, "%.2f亿", amount / 1e8);
  } else if (amount >= 1e4) {
    std::snprintf(v.text, sizeof v.text, "%.2f万", amount / 1e4);
  } else {
    std::snprintf(v.text, sizeof v.text, "%.2f", amount);
  }
}

void AmountOrOpenInterest(const BoardInputs &in, Value &v) {
  if (!HasOpenInterest(in)) {
    Amount(in.quote->amount, v);
    return;
  }
  // An open interest of 0 leaves "---".
  if (in.quote->openInt != 0) {
    std::snprintf(v.text, sizeof v.text, "%u", static_cast<unsigned>(in.quote->openInt));
    v.colour = kBoardNeutralColour;
  }
}

void RatioOrInterestChange(const BoardInputs &in, Value &v) {
  if (HasOpenInterest(in)) {
    // On open-interest markets the change is printed even when it is 0.
    std::snprintf(v.text, sizeof v.text, "%.0f", in.openInterestChange);
    v.colour = kBoardNeutralColour;
  } else if (in.hasVolumeRatio) {
    std::snprintf(v.text, sizeof v.text, "%.2f", in.volumeRatio);
  }
}

// Outer (active-buy) or inner (active-sell) volume of the trend agent.
void SideVolume(const BoardInputs &in, bool outer, Value &v) {
  // Without an agent both counts are 0, and the colour is set either way: rise for the outer side
  // and fall for the inner.
  const double count = in.hasTrendAgent ? (outer ? in.outerVolume : in.innerVolume) : 0;
  if (count > 0) {
    PutVolume(in, count, v);
  } else {
    std::snprintf(v.text, sizeof v.text, "0");
  }
  v.colour = outer ? kColorRise : kColorFall;
}

// A volume sum held within the int32 range for the colour comparison.
int32_t SaturatedCount(double sum) { return sum >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum); }

void BookImbalance(const BoardInputs &in, bool percent, Value &v) {
  double bids = 0;
  double asks = 0;
  // Index kinds keep both sums at 0, so the difference prints "0" and the percent stays "---".
  if (!IsIndex(in)) {
    for (int level = 0; level < 5; ++level) {
      bids += in.quote->bid[level].volume;
      asks += in.quote->ask[level].volume;
    }
  }
  // The bid sum is coloured against the ask sum, the way a price is coloured against its
  // reference.
  v.colour = GetPriceColorIndex(SaturatedCount(bids), SaturatedCount(asks));
  if (!percent) {
    PutVolume(in, bids - asks, v);
  } else if (bids + asks != 0) {
    // For example, bids 300 and asks 100 give "+50.00%".
    std::snprintf(v.text, sizeof v.text, "%+.2f%%", (bids - asks) * 100 / (bids + asks));
  }
}

void LevelPrice(const BoardInputs &in, const QuoteLevel &level, Value &v) {
  if (!IsIndex(in)) {
    StoredPrice(in, level.price, v);
  }
}

void LevelVolume(const BoardInputs &in, const QuoteLevel &level, Value &v) {
  if (IsIndex(in)) {
    return;
  }
  PutVolume(in, level.volume, v);
  v.colour = kBoardNeutralColour;
}

// Price / earnings (43) or price / book value (44).
void PriceRatio(const BoardInputs &in, bool earnings, Value &v) {
  const StkQuoteRecord &q = *in.quote;
  if (in.finance == nullptr || (q.last == 0 && q.preClose == 0) || in.name->priceDivisor == 0) {
    return;
  }
  v.colour = kBoardNeutralColour;
  // The price falls back to the previous close when there is no last trade.
  const double price = (q.last != 0 ? V(q.last) : V(q.preClose)) / Divisor(in);
  const double field = earnings ? in.finance->estimatedEarnings : in.finance->netAssetsPerShare;
  // Zero or negative earnings or book value leave "---" in the neutral colour.
  if (field > 0) {
    std::snprintf(v.text, sizeof v.text, "%.2f", price / field);
  }
}

void Turnover(const BoardInputs &in, Value &v) {
  if (in.finance == nullptr) {
    return;
  }
  v.colour = kBoardNeutralColour;
  const double shares = in.finance->floatShares;
  if (shares > 0) {
    // For example, volume 5000 with 1000 float shares prints "0.05%".
    std::snprintf(v.text, sizeof v.text, "%.2f%%", in.quote->volume / (shares * 100));
  }
}

void SecondAveragePrice(const BoardInputs &in, Value &v) {
  // Only type-1 markets whose folder starts "ZJS" take the agent average; without an agent they
  // stay "---".
  if (MarketType(in) != 1 || !FolderBeginsZJS(in)) {
    AveragePrice(in, v);
  } else if (in.hasTrendAgent) {
    ComputedPrice(in, in.agentAveragePrice, v);
  }
}

// The current price for the bond rules: last, else the reference, stored.
int32_t BondPriceStored(const BoardInputs &in) { return in.quote->last != 0 ? V(in.quote->last) : Reference(in); }

bool HasBondPrice(const BoardInputs &in) { return in.quote->last != 0 || Reference(in) != 0; }

// The yield at a price per face value; false when none can be formed.
bool YieldAt(const BoardInputs &in, double price, double &yield) {
  if (in.yield == nullptr) {
    return false;
  }
  // The notional kind is priced without a bond record and without a price check.
  if (KindClass(in) == kNotionalBondKindClass) {
    yield = in.yield(in.bond, price, true);
    return true;
  }
  if (in.bond == nullptr || !HasBondPrice(in)) {
    return false;
  }
  yield = in.yield(in.bond, price, false);
  return true;
}

void Yield(const BoardInputs &in, Value &v) {
  v.colour = kBoardNeutralColour;
  double yield = 0;
  if (in.name->priceDivisor != 0 && YieldAt(in, BondPriceStored(in) / Divisor(in), yield)) {
    // The yield fraction is shown as a percent, so 0.0325 prints "3.2500".
    std::snprintf(v.text, sizeof v.text, "%.4f", yield * 100);
  }
}

void AccruedInterest(const BoardInputs &in, Value &v) {
  v.colour = kBoardNeutralColour;
  if (in.bond != nullptr) {
    // Only the unit factor scales the accrued interest; the divisor is not applied.
    std::snprintf(v.text, sizeof v.text, "%.2f", in.accruedInterest * UnitOf(in).factor);
  }
}

void FullPrice(const BoardInputs &in, Value &v) {
  v.colour = kBoardNeutralColour;
  if (in.bond == nullptr || !HasBondPrice(in) || in.name->priceDivisor == 0) {
    return;
  }
  const PriceUnit unit = UnitOf(in);
  // For example, stored 10050 at divisor 100, factor 1, accrued interest 1.2 and 2 decimals gives
  // "101.70".
  PutPrice(v, BondPriceStored(in) * unit.factor / Divisor(in) + in.accruedInterest, unit.decimals);
}

void YieldChange(const BoardInputs &in, Value &v) {
  if (in.name->priceDivisor == 0) {
    return;
  }
  double now = 0;
  double before = 0;
  // Both yields must form: one at the current price and one at the reference price.
  if (!YieldAt(in, BondPriceStored(in) / Divisor(in), now) || !YieldAt(in, Reference(in) / Divisor(in), before)) {
    return;
  }
  const double change = now - before;
  // A change under 1e-6 counts as none and shows "0.000" in the level colour.
  if (std::fabs(change) < 1e-6) {
    std::snprintf(v.text, sizeof v.text, "0.000");
    v.colour = kColorLevel;
    return;
  }
  // The change is shown in basis points. For example, 0.0310 against 0.0300 with factor 1 gives
  // "+10.000" in the rise colour.
  std::snprintf(v.text, sizeof v.text, "%+.3f", change * 10000 * UnitOf(in).factor);
  v.colour = now > before ? kColorRise : kColorFall;
}

void Form(const BoardInputs &in, int type, Value &v) {
  const StkQuoteRecord &q = *in.quote;
  switch (type) {
    case 0: return StoredPrice(in, q.last, v);
    case 1: return AveragePrice(in, v);
    case 2: return Change(in, v);
    case 3: return StoredPrice(in, q.preSettle, v);
    case 4: return ChangePercent(in, v);
    case 5: return StoredPrice(in, q.open, v);
    case 6: return DayVolume(in, q.volume, v);
    case 7: return StoredPrice(in, q.high, v);
    case 8: return DayVolume(in, q.curVolume, v);
    case 9: return StoredPrice(in, q.low, v);
    case 10: return AmountOrOpenInterest(in, v);
    case 11: return RatioOrInterestChange(in, v);
    case 12: return SideVolume(in, true, v);
    case 13: return SideVolume(in, false, v);
    case 14: return BookImbalance(in, true, v);
    case 15: return BookImbalance(in, false, v);
    case 36: return StoredPrice(in, q.limitUp, v);
    case 37: return StoredPrice(in, q.limitDown, v);
    case 42: return StoredPrice(in, q.preClose, v);
    case 43: return PriceRatio(in, true, v);
    case 44: return PriceRatio(in, false, v);
    case 45: return Turnover(in, v);
    case 46: return SecondAveragePrice(in, v);
    case 47: return Yield(in, v);
    case 48: return AccruedInterest(in, v);
    case 49: return FullPrice(in, v);
    case 50: return YieldChange(in, v);
    case 51: return Amount(q.amount, v);
    default: break;
  }
  // The ranges are tested after the switch. Types 16-20 are bid prices, 21-25 bid volumes, 26-30
  // ask prices and 31-35 ask volumes; type 18 reads bid[2].
  if (type >= 16 && type <= 20) return LevelPrice(in, q.bid[type - 16], v);
  if (type >= 26 && type <= 30) return LevelPrice(in, q.ask[type - 26], v);
  if (type >= 21 && type <= 25) return LevelVolume(in, q.bid[type - 21], v);
  if (type >= 31 && type <= 35) return LevelVolume(in, q.ask[type - 31], v);
}

}  // namespace boardformat

void FormatBoardInputs(const BoardInputs &in, int type, char *text, size_t size, int *colour) {
  boardformat::Value v;
  // The three required records are checked once here, so the rules dereference them without
  // checks.
  if (type >= 0 && type < kBoardValueTypeCount && in.name != nullptr && in.quote != nullptr && in.market != nullptr) {
    boardformat::Form(in, type, v);
  }
  if (text != nullptr && size != 0) {
    // The copy is cut to size - 1 bytes without splitting a double-byte character.
    GbkCopyToBuffer(std::string_view(v.text), text, size);
  }
  if (colour != nullptr) {
    *colour = v.colour;
  }
}

const char *BoardLabelOf(const BoardInputs &in, int type) {
  namespace bf = boardformat;
  if (type < 0 || type >= kBoardValueTypeCount) {
    return "";
  }
  if (in.name == nullptr || in.quote == nullptr || in.market == nullptr) {
    return bf::kLabels[type];
  }
  // Kind-class overrides are tested first, so they win over the market-type overrides below.
  if (bf::KindClass(in) == bf::kSettlementKindClass) {
    switch (type) {
      case 0: return "现价";
      case 3: return "前均";
      case 6: return "成交量";
      case 8: return "现量";
      case 10: return "订货量";
      case 11: return "订货差";
      default: break;
    }
  }
  const uint8_t marketType = bf::MarketType(in);
  if (type == 1 && marketType == 1) {
    // Market type 1 shows the settlement label, or the estimated-delivery one when
    // IsEstimatedDelivery holds.
    return bf::IsEstimatedDelivery(in) ? "交割(估)" : "结算";
  }
  // This relabelling tests only market types 1 and 4, while the value rules test
  // IsOpenInterestMarketType.
  if ((type == 10 || type == 11) && (marketType == 1 || marketType == 4)) {
    return type == 10 ? "持仓" : "仓差";
  }
  return bf::kLabels[type];
}
