#include "options/calc/OptionsCalculator.h"

#include <cstdio>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "options/calc/CalcCenter.h"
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
// Each metric finds the option's record once; the record carries the
// handles and divisors resolved at load, so the rest reads only prices.

bool OptionsCalculator::UnderlyingPrice(const OptionsData &r, double &s) const {
  if (r.underlyingDivisor == 0) {
    return false;
  }
  s = GetLastPrice(r.underlying) / static_cast<double>(r.underlyingDivisor);
  return s != 0;
}

bool OptionsCalculator::OptionPrice(const OptionsData &r, double &p) const {
  if (r.ownDivisor == 0) {
    return false;
  }
  p = GetLastPrice(r.self) / static_cast<double>(r.ownDivisor);
  return p != 0;
}

bool OptionsCalculator::SignedIntrinsicOf(const OptionsData &r, double &out) const {
  double s = 0;
  if (!UnderlyingPrice(r, s) || r.strike == 0 || r.ownDivisor == 0) {
    return false;
  }
  const double k = r.strike / static_cast<double>(r.ownDivisor);
  switch (r.callPut) {
    case -1:
      out = s - k;
      return true;
    case 1:
      out = k - s;
      return true;
    default:
      return false;
  }
}

bool OptionsCalculator::IntrinsicValueOf(const OptionsData &r, double &out) const {
  double v = 0;
  if (!SignedIntrinsicOf(r, v)) {
    return false;
  }
  out = v < 0 ? 0 : v;
  return true;
}

bool OptionsCalculator::LeverageOf(const OptionsData &r, double &out) const {
  double s = 0;
  double p = 0;
  if (!UnderlyingPrice(r, s) || r.exerciseRatio == 0 || !OptionPrice(r, p)) {
    return false;
  }
  // The price of the option times its ratio, unlike the premium rate,
  // which divides by the ratio.
  out = s / (p * r.exerciseRatio);
  return true;
}

bool OptionsCalculator::GetSignedIntrinsic(STKPTR option, double &out) const {
  const OptionsData *r = Record(option);
  return r != nullptr && SignedIntrinsicOf(*r, out);
}

bool OptionsCalculator::GetIntrinsicValue(STKPTR option, double &out) const {
  const OptionsData *r = Record(option);
  return r != nullptr && IntrinsicValueOf(*r, out);
}

bool OptionsCalculator::GetMoneyness(STKPTR option, int32_t &out) const {
  const OptionsData *r = Record(option);
  double v = 0;
  if (r == nullptr || !SignedIntrinsicOf(*r, v)) {
    return false;
  }
  out = v > 0 ? 1 : (v == 0 ? 0 : -1);
  return true;
}

bool OptionsCalculator::GetTimeValue(STKPTR option, double &out) const {
  const OptionsData *r = Record(option);
  double intrinsic = 0;
  double p = 0;
  if (r == nullptr || !IntrinsicValueOf(*r, intrinsic) || !OptionPrice(*r, p)) {
    return false;
  }
  const double v = p - intrinsic;
  out = v < 0 ? 0 : v;
  return true;
}

bool OptionsCalculator::GetLeverage(STKPTR option, double &out) const {
  const OptionsData *r = Record(option);
  return r != nullptr && LeverageOf(*r, out);
}

bool OptionsCalculator::GetPremiumRate(STKPTR option, double &out) const {
  const OptionsData *r = Record(option);
  double s = 0;
  double p = 0;
  if (r == nullptr || !UnderlyingPrice(*r, s) || r->strike == 0 || r->ownDivisor == 0 || r->exerciseRatio == 0 ||
      !OptionPrice(*r, p)) {
    return false;
  }
  const double k = r->strike / static_cast<double>(r->ownDivisor);
  const double unitPremium = p / r->exerciseRatio;
  switch (r->callPut) {
    case -1:
      out = ((k + unitPremium) / s - 1) * 100;
      return true;
    case 1:
      out = (1 - (k - unitPremium) / s) * 100;
      return true;
    default:
      return false;
  }
}

bool OptionsCalculator::GetRealLeverage(STKPTR option, double &out) const {
  const OptionsData *r = Record(option);
  double leverage = 0;
  if (r == nullptr || !LeverageOf(*r, leverage)) {
    return false;
  }
  out = leverage * r->delta;
  return true;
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
