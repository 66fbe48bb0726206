// Calculator kind 1: the figures shown for options, from prices and the
// records of the option data store, and the parsers of the exchanges' option
// codes. There is no pricing model: volatilities and greeks come from the
// feed and are only passed on.
//
// In the formulas S is the underlying's last (else reference) price, P the
// option's, K the strike, each divided by its instrument's price divisor,
// and R the exercise ratio (underlying units per option). Every metric
// returns false when it cannot be formed and then leaves its output alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "market/calendar/PackedTime.h"
#include "options/calc/CommonCalculator.h"
#include "options/calc/OptionMetrics.h"

class OptionsCalculator : public CommonCalculator {
 public:
  OptionsCalculator() = default;
  ~OptionsCalculator() override;

  // --- Record getters: false when the option has no record ---
  bool GetExpiryDate(STKPTR option, PackedMinuteStamp &out) const;
  bool GetExerciseStartDate(STKPTR option, PackedMinuteStamp &out) const;
  bool GetExerciseEndDate(STKPTR option, PackedMinuteStamp &out) const;
  bool GetExerciseStyle(STKPTR option, int32_t &out) const;
  bool GetExerciseRatio(STKPTR option, int32_t &out) const;
  bool GetHistVolatility(STKPTR option, double &out) const;
  bool GetImpliedVolatility(STKPTR option, double &out) const;
  bool GetDelta(STKPTR option, double &out) const;
  bool GetGamma(STKPTR option, double &out) const;
  bool GetRho(STKPTR option, double &out) const;
  bool GetTheta(STKPTR option, double &out) const;
  bool GetVega(STKPTR option, double &out) const;
  // 0 when the option has no record.
  int32_t GetCallPutSign(STKPTR option) const;
  int32_t GetStrike(STKPTR option) const;
  uint8_t GetDatesFlag(STKPTR option) const;

  // --- Metrics (inline: callers ask several of one option in a row) ---
  // Call S - K, put K - S.
  bool GetSignedIntrinsic(STKPTR option, double &out) const;
  // The signed intrinsic value floored at 0.
  bool GetIntrinsicValue(STKPTR option, double &out) const;
  // 1 in, 0 at, -1 out of the money.
  bool GetMoneyness(STKPTR option, int32_t &out) const;
  // P minus the intrinsic value, floored at 0.
  bool GetTimeValue(STKPTR option, double &out) const;
  // S / (P * R).
  bool GetLeverage(STKPTR option, double &out) const;
  // Percent: call ((K + P/R) / S - 1) * 100, put (1 - (K - P/R) / S) * 100.
  bool GetPremiumRate(STKPTR option, double &out) const;
  // Leverage times delta.
  bool GetRealLeverage(STKPTR option, double &out) const;

  // "C2500" / "P2500"; index options prefixed with the last two characters
  // of the series code ("09P3500"); empty without a record or a sign.
  std::string GetStrikeLabel(STKPTR option) const;
  // Expiry of the month group: the first option whose date came from the
  // feed, else the first option.
  bool GetMonthExpiryDate(const std::string &underlyingKey, const std::string &monthKey,
                          PackedMinuteStamp &out) const;

  // --- Chain queries, passed to the option data store ---
  StkNameRecord *GetUnderlying(STKPTR option) const;
  std::vector<STKPTR> GetOptionList(STKPTR underlying) const;
  std::vector<std::string> GetStringsOfKind(int32_t kind) const;
  std::vector<std::string> GetUnderlyingKeys() const;
  std::vector<std::string> GetMonthKeys(const std::string &underlyingKey) const;
  std::vector<STKPTR> GetOptionsOfMonth(const std::string &underlyingKey, const std::string &monthKey) const;
  StkNameRecord *GetMonthUnderlying(const std::string &underlyingKey, const std::string &monthKey) const;
  std::string GetChainKey(STKPTR option) const;
  bool IsOption(STKPTR instrument) const;
  bool IsUnderlying(STKPTR instrument) const;

  // Whether the market of that code lists futures options ('n') or index
  // options ('p'); stock options do not count.
  bool MarketHasOptions(int16_t marketCode) const;

  // --- Code parsers: [0] underlying code, [1] call/put part, [2] strike text;
  // empty for a code of another scheme or an underlying no market knows ---
  // C|P, strike digits, underlying (markets 2000/2001): C2500M1509.
  std::vector<std::string> SplitCPPrefixedCode(STKPTR option) const;
  // Underlying-C|P-strike (markets 2100/2101): m1509-C-2500.
  std::vector<std::string> SplitDashedCode(STKPTR option) const;
  // Underlying, C|P, strike (markets 2200/2201): SR1509C5000.
  std::vector<std::string> SplitCPInfixCode(STKPTR option) const;
  // IO/HO series-C|P-strike: IO1509-C-3500; any number of parts.
  std::vector<std::string> SplitIndexOptionCode(STKPTR option) const;
  // The underlying's record: the scheme's two markets, then all markets.
  StkNameRecord *FindUnderlyingOfCPPrefixedCode(STKPTR option) const;
  StkNameRecord *FindUnderlyingOfDashedCode(STKPTR option) const;
  StkNameRecord *FindUnderlyingOfCPInfixCode(STKPTR option) const;
  // The index of an index option: 000300 (IO) or 000016 (HO) of market 1000.
  StkNameRecord *FindIndexOfIndexOptionCode(STKPTR option) const;

  // The same parsers on a code text (the option's mapped code).
  std::vector<std::string> SplitCPPrefixedText(const std::string &code) const;
  std::vector<std::string> SplitDashedText(const std::string &code) const;
  std::vector<std::string> SplitCPInfixText(const std::string &code) const;
  std::vector<std::string> SplitIndexOptionText(const std::string &code) const;

 private:
  const OptionsData *Record(STKPTR option) const;
};

inline bool OptionsCalculator::GetSignedIntrinsic(STKPTR option, double &out) const {
  return optionmetrics::Metric<optionmetrics::SignedIntrinsicFigure>(option, out);
}

inline bool OptionsCalculator::GetIntrinsicValue(STKPTR option, double &out) const {
  return optionmetrics::Metric<optionmetrics::IntrinsicFigure>(option, out);
}

inline bool OptionsCalculator::GetMoneyness(STKPTR option, int32_t &out) const {
  return optionmetrics::Metric<optionmetrics::MoneynessFigure>(option, out);
}

inline bool OptionsCalculator::GetTimeValue(STKPTR option, double &out) const {
  return optionmetrics::Metric<optionmetrics::TimeValueFigure>(option, out);
}

inline bool OptionsCalculator::GetLeverage(STKPTR option, double &out) const {
  return optionmetrics::Metric<optionmetrics::LeverageFigure>(option, out);
}

inline bool OptionsCalculator::GetPremiumRate(STKPTR option, double &out) const {
  return optionmetrics::Metric<optionmetrics::PremiumRateFigure>(option, out);
}

inline bool OptionsCalculator::GetRealLeverage(STKPTR option, double &out) const {
  return optionmetrics::Metric<optionmetrics::RealLeverageFigure>(option, out);
}

// The option calculator of the registry.
OptionsCalculator *GetOptionsCalculator();
