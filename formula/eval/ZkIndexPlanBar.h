// The live update of a calculation plan: every step at one bar, inline in
// the update so that a tick of a chart pays for no call, and the operations
// that the run over many bars shares with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexPlan.h"
#include "market/series/KLineRecord.h"

namespace planbar {

inline bool Truth(double v) { return v != 0.0 && !std::isnan(v); }

// Operator op as the evaluator's reduction computes it.
template <uint8_t kOp>
inline double Operate(double l, double r) {
  if constexpr (kOp == kOpMul) return l * r;
  if constexpr (kOp == kOpDiv) return (r == 0.0 || std::isnan(r)) ? r : l / r;
  if constexpr (kOp == kOpAdd) return l + r;
  if constexpr (kOp == kOpSub) return l - r;
  if constexpr (kOp == kOpLess) return l < r ? 1 : 0;
  if constexpr (kOp == kOpGreater) return l > r ? 1 : 0;
  if constexpr (kOp == kOpLessEqual) return l <= r ? 1 : 0;
  if constexpr (kOp == kOpGreaterEqual) return l >= r ? 1 : 0;
  if constexpr (kOp == kOpEqual) return l == r ? 1 : 0;
  if constexpr (kOp == kOpNotEqual) return l != r ? 1 : 0;
  if constexpr (kOp == kOpAnd) return !Truth(l) ? 0.0 : (Truth(r) ? 1.0 : 0.0);
  if constexpr (kOp == kOpOr) return Truth(l) ? 1.0 : (Truth(r) ? 1.0 : 0.0);
  return 0;
}

// The step of a recursive average of kind kKind from y with this bar's x:
// the operations of EmaStepValue and SmaStepValue, in their order.
template <PlanRecursiveStep::Kind kKind>
inline double Recurse(const PlanRecursiveStep &r, double x, double y) {
  if constexpr (kKind == PlanRecursiveStep::kShort) {
    return 2 * x - y;
  } else {
    return (r.weight * x + r.carry * y) / r.divisor;
  }
}

// A recursive average at bar j > 0 of a run from X's value x at j; the
// weighted step, the common one, is tried first.
inline double RecursiveAt(const PlanRecursiveStep &r, double x, const double *out, uint32_t j) {
  if (r.kind == PlanRecursiveStep::kWeighted) [[likely]] {
    return Recurse<PlanRecursiveStep::kWeighted>(r, x, out[j - 1]);
  }
  return r.kind == PlanRecursiveStep::kShort ? Recurse<PlanRecursiveStep::kShort>(r, x, out[j - 1]) : 0.0;
}

inline double PriceAt(int32_t v, uint32_t divisor) {
  return divisor != 0 ? static_cast<double>(v) / static_cast<double>(divisor) : static_cast<double>(v);
}

// The highest (lowest) field of the window of n >= 1 bars ending at bar j.
template <bool kHighest>
inline int32_t FieldExtreme(const KLineRecord *bars, int32_t KLineRecord::*field, uint32_t n, uint32_t j) {
  const uint32_t first = j + 1 > n ? j + 1 - n : 0;
  int32_t held = bars[first].*field;
  for (uint32_t k = first + 1; k <= j; ++k) {
    held = kHighest ? std::max(held, bars[k].*field) : std::min(held, bars[k].*field);
  }
  return held;
}

}  // namespace planbar

// The binary kernels at one bar, the operands from their sources.
#define ZK_PLAN_BINARY_AT(op)                                                                      \
  case kKernelBinary + ((op) - kOpMul) * 3 + kBothSeries:                                          \
    value = Operate<op>(In(s.fromA, s.a), In(s.fromB, s.b));                                       \
    break;                                                                                         \
  case kKernelBinary + ((op) - kOpMul) * 3 + kLeftSeries:                                          \
    value = Operate<op>(In(s.fromA, s.a), s.value);                                                \
    break;                                                                                         \
  case kKernelBinary + ((op) - kOpMul) * 3 + kRightSeries:                                         \
    value = Operate<op>(s.value, In(s.fromB, s.b));                                                \
    break;

// An arithmetic operator on two series, then the next step on its value: a
// recursive average, or the value times or over a constant. The next step's
// fields are read before the first value is stored.
#define ZK_PLAN_FUSED_AT(op)                                                                       \
  case kKernelBinaryRecursive + ((op) - kOpMul): {                                                 \
    const Step &t = *++step;                                                                       \
    const PlanRecursiveStep r = t.recursive;                                                       \
    double *const out = series_[t.out];                                                            \
    const uint8_t from = t.fromA;                                                                  \
    const uint16_t reg = t.a;                                                                      \
    hand(series_[s.out], Operate<op>(In(s.fromA, s.a), In(s.fromB, s.b)));                         \
    hand(out, RecursiveAt(r, In(from, reg), out, j));                                              \
    continue;                                                                                      \
  }                                                                                                \
  case kKernelBinaryScaled + ((op) - kOpMul) * 2: {                                                \
    const Step &t = *++step;                                                                       \
    const double k = t.value;                                                                      \
    const bool left = t.form == kLeftSeries;                                                       \
    double *const out = series_[t.out];                                                            \
    const double x = Operate<op>(In(s.fromA, s.a), In(s.fromB, s.b));                              \
    hand(series_[s.out], x);                                                                       \
    hand(out, left ? Operate<kOpMul>(x, k) : Operate<kOpMul>(k, x));                               \
    continue;                                                                                      \
  }                                                                                                \
  case kKernelBinaryScaled + ((op) - kOpMul) * 2 + 1: {                                            \
    const Step &t = *++step;                                                                       \
    const double k = t.value;                                                                      \
    double *const out = series_[t.out];                                                            \
    const double x = Operate<op>(In(s.fromA, s.a), In(s.fromB, s.b));                              \
    hand(series_[s.out], x);                                                                       \
    hand(out, Operate<kOpDiv>(x, k));                                                              \
    continue;                                                                                      \
  }
template <bool kHighest>
inline int32_t ZkIndexPlan::WindowExtreme(uint32_t i, const KLineRecord *bars, uint32_t from, uint32_t j) {
  const Step &s = steps_[i];
  const int32_t newest = bars[j].*s.field;
  if (s.window <= 1) {
    return newest;
  }
  int32_t held = 0;
  if (extremeBar_[i] == j && extremeRun_[i] + 1 == run_ && j - 1 < from) {
    held = extremeHeld_[i];
  } else {
    held = planbar::FieldExtreme<kHighest>(bars, s.field, s.window - 1, j - 1);
    extremeBar_[i] = j;
  }
  extremeRun_[i] = run_;
  extremeHeld_[i] = held;
  return kHighest ? std::max(held, newest) : std::min(held, newest);
}

// Every step at bar j > 0, the bars before it computed: the order of the steps
// over the bars gives the same values, since a step reads other series at
// earlier bars or at j only. What the last two steps computed is held in
// registers for the next ones. A step's fields are read into locals before
// a value is stored: the compiler cannot tell a stored value from one of the
// step's own constants and would read them again after each store.
[[gnu::always_inline]] inline void ZkIndexPlan::RunBar(const KLineRecord *bars, uint32_t priceDivisor,
                                                       uint32_t changed, uint32_t j) {
  using namespace planbar;
  // The helpers inline too, however large the function the run lands in:
  // else the registers of the last two values go through memory.
#define ZK_PLAN_INLINE __attribute__((always_inline))
  double last = 0;
  double before = 0;
  const auto In = [&](uint8_t from, uint16_t reg) ZK_PLAN_INLINE {
    return from == kFromLast ? last : (from == kFromBefore ? before : series_[reg][j]);
  };
  // A step's value: into its series and the registers.
  const auto hand = [&](double *out, double value) ZK_PLAN_INLINE {
    out[j] = value;
    before = last;
    last = value;
  };
  // Two recursive averages: the first one's value left as `before`.
  const auto pair = [&](const Step &s, const Step &t) ZK_PLAN_INLINE {
    const PlanRecursiveStep ra = s.recursive;
    const PlanRecursiveStep rb = t.recursive;
    const uint8_t fromB = t.fromA;
    const uint16_t regB = t.a;
    double *const outA = series_[s.out];
    double *const outB = series_[t.out];
    const double first = RecursiveAt(ra, In(s.fromA, s.a), outA, j);
    outA[j] = first;
    const double second = RecursiveAt(rb, fromB == kFromPairFirst ? first : In(fromB, regB), outB, j);
    outB[j] = second;
    before = first;
    last = second;
  };
  const auto price = [&](const Step &s) ZK_PLAN_INLINE { return PriceAt(bars[j].*s.call->price, priceDivisor); };
  const auto index = [&](const Step *t) ZK_PLAN_INLINE { return static_cast<uint32_t>(t - steps_); };
  const Step *const end = steps_ + stepCount_;
  for (const Step *step = steps_; step < end; ++step) {
    const Step &s = *step;
    double value = 0;
    switch (s.barKernel) {
      case kKernelFill:
        value = s.value;
        break;
      case kKernelCopy:
        value = In(s.fromA, s.a);
        break;
      case kKernelPrice:
        value = price(s);
        break;
      case kKernelRecursive: {
        double *const out = series_[s.out];
        hand(out, RecursiveAt(s.recursive, In(s.fromA, s.a), out, j));
        continue;
      }
      case kKernelRecursivePair:
        pair(s, step[1]);
        ++step;
        continue;
      case kKernelPriceHighest:
        value = PriceAt(WindowExtreme<true>(index(step), bars, changed, j), priceDivisor);
        break;
      case kKernelPriceLowest:
        value = PriceAt(WindowExtreme<false>(index(step), bars, changed, j), priceDivisor);
        break;
      case kKernelPriceThenHighest:
        hand(series_[s.out], price(s));
        ++step;
        hand(series_[step->out], PriceAt(WindowExtreme<true>(index(step), bars, changed, j), priceDivisor));
        continue;
      case kKernelPriceThenLowest:
        hand(series_[s.out], price(s));
        ++step;
        hand(series_[step->out], PriceAt(WindowExtreme<false>(index(step), bars, changed, j), priceDivisor));
        continue;
      case kKernelPricePair:
        hand(series_[s.out], price(s));
        pair(step[1], step[2]);
        step += 2;
        continue;
      case kKernelCall: {
        const BuiltinPlanCall call{bars,
                                   priceDivisor,
                                   s.a != kNone ? series_[s.a] : nullptr,
                                   {s.constants[0], s.constants[1]},
                                   series_[s.out],
                                   s.state != kNone ? series_[s.state] : nullptr};
        s.call->run(call, j, j + 1);
        before = last;
        last = series_[s.out][j];
        continue;
      }
      ZK_PLAN_BINARY_AT(kOpMul)
      ZK_PLAN_BINARY_AT(kOpDiv)
      ZK_PLAN_BINARY_AT(kOpAdd)
      ZK_PLAN_BINARY_AT(kOpSub)
      ZK_PLAN_BINARY_AT(kOpLess)
      ZK_PLAN_BINARY_AT(kOpGreater)
      ZK_PLAN_BINARY_AT(kOpLessEqual)
      ZK_PLAN_BINARY_AT(kOpGreaterEqual)
      ZK_PLAN_BINARY_AT(kOpEqual)
      ZK_PLAN_BINARY_AT(kOpNotEqual)
      ZK_PLAN_BINARY_AT(kOpAnd)
      ZK_PLAN_BINARY_AT(kOpOr)
      ZK_PLAN_FUSED_AT(kOpMul)
      ZK_PLAN_FUSED_AT(kOpDiv)
      ZK_PLAN_FUSED_AT(kOpAdd)
      ZK_PLAN_FUSED_AT(kOpSub)
      default:
        break;
    }
    hand(series_[s.out], value);
  }
}

#undef ZK_PLAN_INLINE
#undef ZK_PLAN_FUSED_AT
#undef ZK_PLAN_BINARY_AT

inline void ZkIndexPlan::Remember(const KLineRecord *bars, uint32_t from, uint32_t end) {
  // A run over the same bars from the newest one (a tick within the newest
  // bar) has just found the bar before it the same as the one kept.
  const bool beforeKept = end == count_ && from == end - 1 && end >= 2;
  count_ = end;
  if (end >= 2) {
    if (!beforeKept) {
      CopyBarRecord(&tail_[0], bars[end - 2]);
    }
    CopyBarRecord(&tail_[1], bars[end - 1]);
  }
}

// The newest bar alone, the run of every tick, here when every slot is
// ready; other runs and slots still to be made or resolved go through
// Compute. Continues allowed the update: the plan is built, its last run
// complete, and bars not null; it stays complete, as nothing here can fail.
[[gnu::always_inline]] inline bool ZkIndexPlan::Update(const KLineRecord *bars, uint32_t priceDivisor,
                                                       uint32_t start, uint32_t end) {
  const uint32_t from = FirstChangedBar(bars, start, end);
  if (from + 1 != end || !slotsResolved_ || !SlotsHold(end)) {
    return Compute(bars, priceDivisor, from, end);
  }
  ++run_;
  RunBar(bars, priceDivisor, from, from);
  Remember(bars, from, end);
  return true;
}
