// The price-dependent figures of one option, kept with its record: the
// option calculator forms them all at once from one set of inputs and
// answers every metric from them while the inputs stay the same, so that
// the metrics asked one after another after a tick divide the prices and
// the strike once per option instead of once per metric.
#pragma once

#include <cstdint>

// Everything the figures depend on besides the feed's delta.
struct OptionFigureInputs {
  int32_t underlyingPrice = 0;  // last, else reference, price in units of the underlying's divisor
  int32_t optionPrice = 0;      // the same for the option
  int32_t strike = 0;           // in units of the option's divisor
  int32_t callPut = 0;          // -1 call, 1 put, 0 neither
  int32_t exerciseRatio = 0;
  uint32_t ownDivisor = 0;
  uint32_t underlyingDivisor = 0;

  friend bool operator==(const OptionFigureInputs &, const OptionFigureInputs &) = default;
};

// Bits of OptionFigures::formed: which figures could be formed.
inline constexpr uint8_t kFigureIntrinsic = 1;  // signed intrinsic, intrinsic value, moneyness
inline constexpr uint8_t kFigureTimeValue = 2;
inline constexpr uint8_t kFigureLeverage = 4;  // leverage, and real leverage with the delta
inline constexpr uint8_t kFigurePremiumRate = 8;

// The figures formed from inputs. A default object is right for inputs all
// 0, from which no figure can be formed.
struct OptionFigures {
  OptionFigureInputs inputs;
  uint8_t formed = 0;
  int32_t moneyness = 0;
  double signedIntrinsic = 0;
  double intrinsic = 0;
  double timeValue = 0;
  double leverage = 0;
  double premiumRate = 0;
  // Formed from the option's own price and its terms, kept while those stay
  // the same: a tick of the underlying forms only what depends on its price.
  bool hasStrike = false;  // K could be formed
  bool hasPrice = false;   // P could be formed and is not 0
  double strike = 0;       // K
  double price = 0;        // P
  double priceTimesRatio = 0;  // P * R
  double unitPremium = 0;      // P / R
};
