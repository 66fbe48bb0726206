#include "options/calc/OptionsCalculator.h"

#include <cstdio>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/LastPrice.h"
#include "options/datacenter/OptionCodes.h"
#include "options/datacenter/OptionsDataCenter.h"

OptionsCalculator *GetOptionsCalculator() {
  return static_cast<OptionsCalculator *>(CalcCenter::GetInstance()->GetCalculator(kOptionsCalculator));
}

OptionsCalculator::~OptionsCalculator() = default;

const OptionsData *OptionsCalculator::Record(STKPTR option) const {
  const OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetOptionsData(option) : nullptr;
}

// --- Record getters -------------------------------------------------------------

#define ZK_RECORD_GETTER(Name, Type, field)                          \
  bool OptionsCalculator::Name(STKPTR option, Type &out) const {     \
    const OptionsData *r = Record(option);                           \
    if (r == nullptr) return false;                                  \
    out = r->field;                                                  \
    return true;                                                     \
  }

ZK_RECORD_GETTER(GetExpiryDate, PackedMinuteStamp, expiryDate)
ZK_RECORD_GETTER(GetExerciseStartDate, PackedMinuteStamp, exerciseStartDate)
ZK_RECORD_GETTER(GetExerciseEndDate, PackedMinuteStamp, exerciseEndDate)
ZK_RECORD_GETTER(GetExerciseStyle, int32_t, exerciseStyle)
ZK_RECORD_GETTER(GetExerciseRatio, int32_t, exerciseRatio)
ZK_RECORD_GETTER(GetHistVolatility, double, historicalVolatility)
ZK_RECORD_GETTER(GetImpliedVolatility, double, impliedVolatility)
ZK_RECORD_GETTER(GetDelta, double, delta)
ZK_RECORD_GETTER(GetGamma, double, gamma)
ZK_RECORD_GETTER(GetRho, double, rho)
ZK_RECORD_GETTER(GetTheta, double, theta)
ZK_RECORD_GETTER(GetVega, double, vega)

#undef ZK_RECORD_GETTER

int32_t OptionsCalculator::GetCallPutSign(STKPTR option) const {
  const OptionsData *r = Record(option);
  return r != nullptr ? r->callPut : 0;
}

int32_t OptionsCalculator::GetStrike(STKPTR option) const {
  const OptionsData *r = Record(option);
  return r != nullptr ? r->strike : 0;
}

uint8_t OptionsCalculator::GetDatesFlag(STKPTR option) const {
  const OptionsData *r = Record(option);
  return r != nullptr ? r->datesFromFeed : 0;
}

// --- Metrics ------------------------------------------------------------------------
// Each metric finds the option's record once and reads the two prices; the
// figures kept with the record answer it while those prices and the
// record's terms are the ones they were formed from, and are formed again,
// all at once, when one has changed.

namespace {

// What depends on the option's own price and its terms only: K, P, P * R
// and P / R, with whether K and P could be formed.
void FormOwnFigures(OptionFigures &f) {
  const OptionFigureInputs &in = f.inputs;
  f.strike = 0;
  f.price = 0;
  f.priceTimesRatio = 0;
  f.unitPremium = 0;
  f.hasStrike = in.strike != 0 && in.ownDivisor != 0;
  if (f.hasStrike) {
    f.strike = in.strike / static_cast<double>(in.ownDivisor);
  }
  f.hasPrice = in.ownDivisor != 0 && (f.price = in.optionPrice / static_cast<double>(in.ownDivisor)) != 0;
  if (f.hasPrice && in.exerciseRatio != 0) {
    // The price of the option times its ratio for the leverage, divided by
    // it for the premium rate.
    f.priceTimesRatio = f.price * in.exerciseRatio;
    f.unitPremium = f.price / in.exerciseRatio;
  }
}

// S as the figures last formed it: the options of one underlying, formed
// one after another after its tick, share the division. The metrics are
// asked on the GUI thread only.
struct UnderlyingQuotient {
  int32_t price = 0;
  uint32_t divisor = 0;
  double s = 0;
};
UnderlyingQuotient lastUnderlying;

// The underlying's price over its divisor (not 0).
double UnderlyingPrice(int32_t price, uint32_t divisor) {
  UnderlyingQuotient &q = lastUnderlying;
  if (price != q.price || divisor != q.divisor) {
    q.price = price;
    q.divisor = divisor;
    q.s = price / static_cast<double>(divisor);
  }
  return q.s;
}

// Every figure of the option's terms and the two prices, each by its
// formula: S = underlying price / its divisor, P = option price / its
// divisor, K = strike / option divisor, R = exercise ratio. A figure that
// cannot be formed leaves its bit clear. The inputs are stored field by
// field from the record, never copied as a whole from a fresh temporary.
// When only the underlying's price has changed, what depends on the
// option's price and terms alone is kept.
// Out of line: the metrics take it once a tick, the check at every call.
[[gnu::noinline]] void FormFigures(const OptionsData &r, int32_t underlyingPrice, int32_t optionPrice) {
  OptionFigures &f = r.figures;
  OptionFigureInputs &in = f.inputs;
  // A default object holds what these inputs all 0 give.
  const bool ownKept = in.optionPrice == optionPrice && in.strike == r.strike &&
                       in.callPut == r.callPut && in.exerciseRatio == r.exerciseRatio &&
                       in.ownDivisor == r.ownDivisor;
  in.underlyingPrice = underlyingPrice;
  in.optionPrice = optionPrice;
  in.strike = r.strike;
  in.callPut = r.callPut;
  in.exerciseRatio = r.exerciseRatio;
  in.ownDivisor = r.ownDivisor;
  in.underlyingDivisor = r.underlyingDivisor;
  if (!ownKept) {
    FormOwnFigures(f);
  }
  f.moneyness = 0;
  f.signedIntrinsic = 0;
  f.intrinsic = 0;
  f.timeValue = 0;
  f.leverage = 0;
  f.premiumRate = 0;
  double s = 0;
  const bool hasS =
      in.underlyingDivisor != 0 && (s = UnderlyingPrice(in.underlyingPrice, in.underlyingDivisor)) != 0;
  const bool sided = in.callPut == -1 || in.callPut == 1;
  const double k = f.strike;
  uint8_t formed = 0;
  if (hasS && f.hasStrike && sided) {
    const double v = in.callPut == -1 ? s - k : k - s;
    const double intrinsic = v < 0 ? 0 : v;
    f.signedIntrinsic = v;
    f.intrinsic = intrinsic;
    f.moneyness = v > 0 ? 1 : (v == 0 ? 0 : -1);
    formed |= kFigureIntrinsic;
    if (f.hasPrice) {
      const double t = f.price - intrinsic;
      f.timeValue = t < 0 ? 0 : t;
      formed |= kFigureTimeValue;
    }
  }
  if (hasS && f.hasPrice && in.exerciseRatio != 0) {
    f.leverage = s / f.priceTimesRatio;
    formed |= kFigureLeverage;
    if (f.hasStrike && sided) {
      const double u = f.unitPremium;
      f.premiumRate = in.callPut == -1 ? ((k + u) / s - 1) * 100 : (1 - (k - u) / s) * 100;
      formed |= kFigurePremiumRate;
    }
  }
  f.formed = formed;
}

}  // namespace

// The record's figures made current for the prices of the instruments,
// given as their quoted last price fields: a field that holds no price is
// replaced by the full price (the reference price, or 0).
void optionmetrics::MakeFiguresCurrent(const OptionsData &r, int32_t quotedS, int32_t quotedP) {
  const int32_t s = optionmetrics::IsPrice(quotedS) ? quotedS : calcprice::LastPrice(r.underlying);
  const int32_t p = optionmetrics::IsPrice(quotedP) ? quotedP : calcprice::LastPrice(r.self);
  if (!optionmetrics::FiguresCurrent(r, s, p) || r.ownDivisor != r.figures.inputs.ownDivisor ||
      r.underlyingDivisor != r.figures.inputs.underlyingDivisor) {
    FormFigures(r, s, p);
  }
}

std::string OptionsCalculator::GetStrikeLabel(STKPTR option) const {
  const OptionsData *r = Record(option);
  const StkNameRecord *own = option.GetNameRecord();
  if (r == nullptr || own == nullptr || own->priceDivisor == 0) {
    return std::string();
  }
  const long long strike = static_cast<long long>(r->strike) / static_cast<long long>(own->priceDivisor);
  const char *letter = r->callPut == -1 ? "C" : (r->callPut == 1 ? "P" : nullptr);
  if (letter == nullptr) {
    return std::string();
  }
  std::string prefix;
  if (r->optionKind == kIndexOptionKind) {
    const std::string &u = r->underlyingCode;
    prefix = u.size() > 2 ? u.substr(u.size() - 2) : u;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s%s%lld", prefix.c_str(), letter, strike);
  return text;
}

bool OptionsCalculator::GetMonthExpiryDate(const std::string &underlyingKey, const std::string &monthKey,
                                           PackedMinuteStamp &out) const {
  const std::vector<STKPTR> options = GetOptionsOfMonth(underlyingKey, monthKey);
  if (options.empty()) {
    return false;
  }
  STKPTR chosen = options.front();
  for (const STKPTR &o : options) {
    if (GetDatesFlag(o) != 0) {
      chosen = o;
      break;
    }
  }
  return GetExpiryDate(chosen, out);
}

// --- Chain queries --------------------------------------------------------------------

StkNameRecord *OptionsCalculator::GetUnderlying(STKPTR option) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetUnderlying(option) : nullptr;
}

std::vector<STKPTR> OptionsCalculator::GetOptionList(STKPTR underlying) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetOptionList(underlying) : std::vector<STKPTR>();
}

std::vector<std::string> OptionsCalculator::GetStringsOfKind(int32_t kind) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetStringsOfKind(kind) : std::vector<std::string>();
}

std::vector<std::string> OptionsCalculator::GetUnderlyingKeys() const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetUnderlyingKeys() : std::vector<std::string>();
}

std::vector<std::string> OptionsCalculator::GetMonthKeys(const std::string &underlyingKey) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetMonthKeys(underlyingKey) : std::vector<std::string>();
}

std::vector<STKPTR> OptionsCalculator::GetOptionsOfMonth(const std::string &underlyingKey,
                                                         const std::string &monthKey) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetOptionsOfMonth(underlyingKey, monthKey) : std::vector<STKPTR>();
}

StkNameRecord *OptionsCalculator::GetMonthUnderlying(const std::string &underlyingKey,
                                                     const std::string &monthKey) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetMonthUnderlying(underlyingKey, monthKey) : nullptr;
}

std::string OptionsCalculator::GetChainKey(STKPTR option) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr ? dc->GetChainKey(option) : std::string();
}

bool OptionsCalculator::IsOption(STKPTR instrument) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr && dc->IsOption(instrument);
}

bool OptionsCalculator::IsUnderlying(STKPTR instrument) const {
  OptionsDataCenter *dc = GetOptionsDataCenter();
  return dc != nullptr && dc->IsUnderlying(instrument);
}

bool OptionsCalculator::MarketHasOptions(int16_t marketCode) const { return optioncodes::MarketHasOptions(marketCode); }

// --- Code parsers ---------------------------------------------------------------------

std::vector<std::string> OptionsCalculator::SplitCPPrefixedText(const std::string &code) const {
  return optioncodes::SplitCPPrefixedText(code);
}

std::vector<std::string> OptionsCalculator::SplitDashedText(const std::string &code) const {
  return optioncodes::SplitDashedText(code);
}

std::vector<std::string> OptionsCalculator::SplitCPInfixText(const std::string &code) const {
  return optioncodes::SplitCPInfixText(code);
}

std::vector<std::string> OptionsCalculator::SplitIndexOptionText(const std::string &code) const {
  return optioncodes::SplitIndexOptionText(code);
}

std::vector<std::string> OptionsCalculator::SplitCPPrefixedCode(STKPTR option) const {
  return optioncodes::SplitCPPrefixedCode(option);
}

std::vector<std::string> OptionsCalculator::SplitDashedCode(STKPTR option) const {
  return optioncodes::SplitDashedCode(option);
}

std::vector<std::string> OptionsCalculator::SplitCPInfixCode(STKPTR option) const {
  return optioncodes::SplitCPInfixCode(option);
}

std::vector<std::string> OptionsCalculator::SplitIndexOptionCode(STKPTR option) const {
  return optioncodes::SplitIndexOptionCode(option);
}

StkNameRecord *OptionsCalculator::FindUnderlyingOfCPPrefixedCode(STKPTR option) const {
  return optioncodes::FindUnderlyingOfCPPrefixedCode(option);
}

StkNameRecord *OptionsCalculator::FindUnderlyingOfDashedCode(STKPTR option) const {
  return optioncodes::FindUnderlyingOfDashedCode(option);
}

StkNameRecord *OptionsCalculator::FindUnderlyingOfCPInfixCode(STKPTR option) const {
  return optioncodes::FindUnderlyingOfCPInfixCode(option);
}

StkNameRecord *OptionsCalculator::FindIndexOfIndexOptionCode(STKPTR option) const {
  return optioncodes::FindIndexOfIndexOptionCode(option);
}
