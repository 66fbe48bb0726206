// The road of the option metrics, inline at their callers: a board row or a
// chain asks several metrics of one option in a row, and each finds the
// option's record, reads the two last prices and answers from the figures
// kept with the record while those prices and the record's terms are the
// ones the figures were formed from. Forming them again is out of line
// (OptionsCalculator.cpp).
#pragma once

#include <bit>
#include <cstdint>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"

namespace optionmetrics {

// Whether the figures kept with the record were formed from these prices
// and the record's terms as they are now. The divisors are not compared:
// they are resolved when the option is registered, before any figure is
// formed, and never change afterwards.
[[gnu::always_inline]] inline bool FiguresCurrent(const OptionsData &r, int32_t s, int32_t p) {
  const OptionFigureInputs &had = r.figures.inputs;
  return s == had.underlyingPrice && p == had.optionPrice && r.strike == had.strike && r.callPut == had.callPut &&
         r.exerciseRatio == had.exerciseRatio;
}

// The last price field of the instrument's quote as it stands; 0 when the
// handle names no quote.
[[gnu::always_inline]] inline int32_t QuotedLast(STKPTR instrument) {
  const TMarketData *store = GetMarketData(instrument.market);
  if (store == nullptr || store->quotes == nullptr || store->names == nullptr ||
      instrument.index >= store->instrumentCount) {
    return 0;
  }
  return store->quotes[instrument.index].last;
}

// Whether a last price field holds a price: neither 0 nor the no-number
// marker. Only then is it the price the metrics read; otherwise the
// reference price stands in.
[[gnu::always_inline]] inline bool IsPrice(int32_t last) { return (last & 0x7FFFFFFF) != 0; }

// The record's figures made current for the prices of the two instruments,
// given as their quoted last price fields: a field that holds no price is
// replaced by the full price (the reference price, or 0).
void MakeFiguresCurrent(const OptionsData &r, int32_t quotedS, int32_t quotedP);

// What each metric reads from the current figures: the bit that says it
// could be formed, and its value.
struct SignedIntrinsicFigure {
  static constexpr uint8_t kBit = kFigureIntrinsic;
  static double Of(const OptionsData &r) { return r.figures.signedIntrinsic; }
};
struct IntrinsicFigure {
  static constexpr uint8_t kBit = kFigureIntrinsic;
  static double Of(const OptionsData &r) { return r.figures.intrinsic; }
};
struct MoneynessFigure {
  static constexpr uint8_t kBit = kFigureIntrinsic;
  static int32_t Of(const OptionsData &r) { return r.figures.moneyness; }
};
struct TimeValueFigure {
  static constexpr uint8_t kBit = kFigureTimeValue;
  static double Of(const OptionsData &r) { return r.figures.timeValue; }
};
struct LeverageFigure {
  static constexpr uint8_t kBit = kFigureLeverage;
  static double Of(const OptionsData &r) { return r.figures.leverage; }
};
struct PremiumRateFigure {
  static constexpr uint8_t kBit = kFigurePremiumRate;
  static double Of(const OptionsData &r) { return r.figures.premiumRate; }
};
struct RealLeverageFigure {
  static constexpr uint8_t kBit = kFigureLeverage;
  // The delta is the feed's latest, read at every call.
  static double Of(const OptionsData &r) { return r.figures.leverage * r.delta; }
};

// The figure from current figures, when it could be formed.
template <typename Figure, typename T>
[[gnu::always_inline]] inline bool Answer(const OptionsData &r, T &out) {
  if ((r.figures.formed & Figure::kBit) == 0) {
    return false;
  }
  out = Figure::Of(r);
  return true;
}

// The metric after the figures were made current for the quoted last price
// fields.
template <typename Figure, typename T>
[[gnu::noinline]] bool AnswerAfterForming(const OptionsData &r, int32_t quotedS, int32_t quotedP, T &out) {
  MakeFiguresCurrent(r, quotedS, quotedP);
  return Answer<Figure>(r, out);
}

// The metric through the registry's full look-up, which creates the
// registry and the option data store when they do not exist yet.
template <typename Figure, typename T>
[[gnu::noinline]] bool MetricThroughRegistry(STKPTR option, T &out) {
  const OptionsDataCenter *dc = GetOptionsDataCenter();
  const OptionsData *r = dc != nullptr ? dc->GetOptionsData(option) : nullptr;
  return r != nullptr && AnswerAfterForming<Figure>(*r, 0, 0, out);
}

// One metric of the option: its record, its figures when they are current
// for the prices the quotes carry and the record's terms, else formed
// again first.
template <typename Figure, typename T>
[[gnu::always_inline]] inline bool Metric(STKPTR option, T &out) {
  const CommonDataCenter *center = DataCenter::Registered(kOptionsDataCenter);
  if (center == nullptr) [[unlikely]] {
    return MetricThroughRegistry<Figure>(option, out);
  }
  const OptionsData *r = static_cast<const OptionsDataCenter *>(center)->GetOptionsData(option);
  if (r == nullptr) {
    return false;
  }
  const int32_t s = QuotedLast(r->underlying);
  const int32_t p = QuotedLast(r->self);
  if (!IsPrice(s) || !IsPrice(p) || !FiguresCurrent(*r, s, p)) [[unlikely]] {
    return AnswerAfterForming<Figure>(*r, s, p, out);
  }
  return Answer<Figure>(*r, out);
}

}  // namespace optionmetrics
