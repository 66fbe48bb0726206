// Running a calculation plan: the steps one after another, each over the
// bars of the run.
#include "formula/eval/ZkIndexPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/Memory.h"
#include "formula/eval/ZkIndexCalcContext.h"
#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexLastCalculation.h"
#include "formula/eval/ZkIndexVariable.h"

namespace {

constexpr uint32_t kSlotStep = 2048;
// Runs over fewer bars ask no time limit between steps.
constexpr uint32_t kPollBars = 1024;
// Runs over these bars at most go bar by bar.
constexpr uint32_t kFewBars = 4;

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

// One operator over the bars, for each form of its operands.
template <uint8_t kOp>
inline void BothSeries(const double *a, const double *b, double *out, uint32_t from, uint32_t end) {
  for (uint32_t j = from; j < end; ++j) out[j] = Operate<kOp>(a[j], b[j]);
}
template <uint8_t kOp>
inline void LeftSeries(const double *a, double value, double *out, uint32_t from, uint32_t end) {
  for (uint32_t j = from; j < end; ++j) out[j] = Operate<kOp>(a[j], value);
}
template <uint8_t kOp>
inline void RightSeries(double value, const double *b, double *out, uint32_t from, uint32_t end) {
  for (uint32_t j = from; j < end; ++j) out[j] = Operate<kOp>(value, b[j]);
}

// A price field over the divisor, as Price gives it.
inline void Prices(int32_t KLineRecord::*field, const KLineRecord *bars, uint32_t divisor, double *out, uint32_t from,
                   uint32_t end) {
  if (divisor == 0) {
    for (uint32_t j = from; j < end; ++j) out[j] = static_cast<double>(bars[j].*field);
    return;
  }
  const double d = divisor;
  for (uint32_t j = from; j < end; ++j) out[j] = static_cast<double>(bars[j].*field) / d;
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

// A recursive average at bars from..end-1 (its values before from kept).
template <PlanRecursiveStep::Kind kKind>
void Recursive(const PlanRecursiveStep &r, const double *x, double *out, uint32_t from, uint32_t end) {
  uint32_t j = from;
  if (j == 0) {
    if (end == 0) return;
    out[0] = x[0];
    j = 1;
  }
  double y = out[j - 1];
  for (; j < end; ++j) {
    y = Recurse<kKind>(r, x[j], y);
    out[j] = y;
  }
}

void Recursive(const PlanRecursiveStep &r, const double *x, double *out, uint32_t from, uint32_t end) {
  switch (r.kind) {
    case PlanRecursiveStep::kShort: Recursive<PlanRecursiveStep::kShort>(r, x, out, from, end); break;
    case PlanRecursiveStep::kWeighted: Recursive<PlanRecursiveStep::kWeighted>(r, x, out, from, end); break;
    default: std::fill(out + from, out + end, 0.0); break;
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

// Two recursive averages walked together, a before b at every bar: b's X
// may be a's values.
template <PlanRecursiveStep::Kind kA, PlanRecursiveStep::Kind kB>
void RecursivePair(const PlanRecursiveStep &ra, const double *xa, double *outA, const PlanRecursiveStep &rb,
                   const double *xb, double *outB, uint32_t from, uint32_t end) {
  uint32_t j = from;
  if (j == 0) {
    if (end == 0) return;
    outA[0] = xa[0];
    outB[0] = xb[0];
    j = 1;
  }
  double ya = outA[j - 1];
  double yb = outB[j - 1];
  for (; j < end; ++j) {
    ya = Recurse<kA>(ra, xa[j], ya);
    outA[j] = ya;
    yb = Recurse<kB>(rb, xb[j], yb);
    outB[j] = yb;
  }
}

void RecursivePair(const PlanRecursiveStep &ra, const double *xa, double *outA, const PlanRecursiveStep &rb,
                   const double *xb, double *outB, uint32_t from, uint32_t end) {
  constexpr auto kShort = PlanRecursiveStep::kShort;
  constexpr auto kWeighted = PlanRecursiveStep::kWeighted;
  if (ra.kind == kWeighted && rb.kind == kWeighted) {
    RecursivePair<kWeighted, kWeighted>(ra, xa, outA, rb, xb, outB, from, end);
  } else if (ra.kind == kWeighted) {
    RecursivePair<kWeighted, kShort>(ra, xa, outA, rb, xb, outB, from, end);
  } else if (rb.kind == kWeighted) {
    RecursivePair<kShort, kWeighted>(ra, xa, outA, rb, xb, outB, from, end);
  } else {
    RecursivePair<kShort, kShort>(ra, xa, outA, rb, xb, outB, from, end);
  }
}

}  // namespace

// The operators as the evaluator's reduction computes them.
double ZkIndexPlanOperator(uint8_t op, double l, double r) {
  switch (op) {
    case kOpMul: return l * r;
    case kOpDiv: return (r == 0.0 || std::isnan(r)) ? r : l / r;
    case kOpAdd: return l + r;
    case kOpSub: return l - r;
    case kOpLess: return l < r ? 1 : 0;
    case kOpGreater: return l > r ? 1 : 0;
    case kOpLessEqual: return l <= r ? 1 : 0;
    case kOpGreaterEqual: return l >= r ? 1 : 0;
    case kOpEqual: return l == r ? 1 : 0;
    case kOpNotEqual: return l != r ? 1 : 0;
    case kOpAnd: return !Truth(l) ? 0.0 : (Truth(r) ? 1.0 : 0.0);
    case kOpOr: return Truth(l) ? 1.0 : (Truth(r) ? 1.0 : 0.0);
    default: return 0;
  }
}

ZkIndexPlan::~ZkIndexPlan() {
  for (double *&s : slots_) {
    MemFree(s);
    s = nullptr;
  }
}

void ZkIndexPlan::Forget() {
  built_ = false;
  complete_ = false;
  stepCount_ = 0;
  registerCount_ = 0;
  variableCount_ = 0;
  freeSlotCount_ = 0;
  slotCount_ = 0;
  boundCount_ = 0;
  bound_ = false;
  paramCount_ = 0;
  slotsResolved_ = false;
  ++run_;  // nothing carried over is taken by the steps compiled next
}

bool ZkIndexPlan::GrowSlots(uint32_t end) {
  if (SlotsHold(end)) {
    return true;
  }
  slotsResolved_ = false;
  const bool grow = slotBars_ < end;
  const uint32_t bars = grow ? (end + kSlotStep - 1) / kSlotStep * kSlotStep : slotBars_;
  for (uint32_t s = 0; s < slotCount_; ++s) {
    if (slots_[s] != nullptr && !grow) {
      continue;
    }
    double *fresh = static_cast<double *>(MemAlloc(sizeof(double) * bars));
    if (fresh == nullptr) {
      return false;
    }
    if (slots_[s] != nullptr) {
      std::memcpy(fresh, slots_[s], sizeof(double) * slotBars_);
    }
    MemFree(slots_[s]);
    slots_[s] = fresh;
  }
  if (grow) {
    // Slots past those in use are made at the new size when needed.
    for (uint32_t s = slotCount_; s < kMaxSlots; ++s) {
      MemFree(slots_[s]);
      slots_[s] = nullptr;
    }
  }
  slotBars_ = bars;
  slotsMade_ = slotCount_;
  return true;
}

void ZkIndexPlan::Remember(const KLineRecord *bars, uint32_t from, uint32_t end) {
  // A run over the same bars from the newest one (a tick within the newest
  // bar) has just found the bar before it the same as the one kept.
  const bool beforeKept = end == count_ && from == end - 1 && end >= 2;
  count_ = end;
  if (end >= 2) {
    if (!beforeKept) {
      tail_[0] = bars[end - 2];
    }
    tail_[1] = bars[end - 1];
  }
}

void ZkIndexPlan::ResolveSlots() {
  for (uint32_t r = 0; r < registerCount_; ++r) {
    if (registers_[r].variable == nullptr) {
      series_[r] = slots_[registers_[r].slot];
    }
  }
  slotsResolved_ = true;
}

bool ZkIndexPlan::Run(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end) {
  if (!BindBuffers(end)) {
    complete_ = false;
    return false;
  }
  return Compute(bars, priceDivisor, from, end);
}

bool ZkIndexPlan::Compute(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end) {
  complete_ = false;
  ++run_;
  if (!built_ || bars == nullptr || (!SlotsHold(end) && !GrowSlots(end))) {
    return false;
  }
  if (!slotsResolved_) {
    ResolveSlots();
  }
  // A few bars after the first (a live update): bar by bar, each step once
  // per bar.
  if (from > 0 && end - from <= kFewBars) {
    for (uint32_t j = from; j < end; ++j) {
      RunBar(bars, priceDivisor, from, j);
    }
  } else if (!RunSteps(bars, priceDivisor, from, end)) {
    return false;
  }
  Remember(bars, from, end);
  complete_ = true;
  return true;
}

// The binary kernels: one case per operator and form of operands.
#define ZK_PLAN_BINARY(op)                                                                         \
  case kKernelBinary + ((op) - kOpMul) * 3 + kBothSeries:                                          \
    BothSeries<op>(series_[s.a], series_[s.b], out, from, end);                                    \
    break;                                                                                         \
  case kKernelBinary + ((op) - kOpMul) * 3 + kLeftSeries:                                          \
    LeftSeries<op>(series_[s.a], s.value, out, from, end);                                         \
    break;                                                                                         \
  case kKernelBinary + ((op) - kOpMul) * 3 + kRightSeries:                                         \
    RightSeries<op>(s.value, series_[s.b], out, from, end);                                        \
    break;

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
int32_t ZkIndexPlan::WindowExtreme(uint32_t i, const KLineRecord *bars, uint32_t from, uint32_t j) {
  const Step &s = steps_[i];
  const int32_t newest = bars[j].*s.field;
  if (s.window <= 1) {
    return newest;
  }
  int32_t held = 0;
  if (extremeBar_[i] == j && extremeRun_[i] + 1 == run_ && j - 1 < from) {
    held = extremeHeld_[i];
  } else {
    held = FieldExtreme<kHighest>(bars, s.field, s.window - 1, j - 1);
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
  double last = 0;
  double before = 0;
  const auto In = [&](uint8_t from, uint16_t reg) {
    return from == kFromLast ? last : (from == kFromBefore ? before : series_[reg][j]);
  };
  // A step's value: into its series and the registers.
  const auto hand = [&](double *out, double value) {
    out[j] = value;
    before = last;
    last = value;
  };
  // Two recursive averages: the first one's value left as `before`.
  const auto pair = [&](const Step &s, const Step &t) {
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
  const auto price = [&](const Step &s) { return PriceAt(bars[j].*s.call->price, priceDivisor); };
  const auto index = [&](const Step *t) { return static_cast<uint32_t>(t - steps_); };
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

#undef ZK_PLAN_FUSED_AT
#undef ZK_PLAN_BINARY_AT

bool ZkIndexPlan::RunSteps(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end) {
  const bool poll = end - from >= kPollBars;
  for (uint32_t i = 0; i < stepCount_; ++i) {
    if (poll && CalculationStopped()) {
      return false;
    }
    const Step &s = steps_[i];
    double *out = series_[s.out];
    switch (s.kernel) {
      case kKernelFill:
        std::fill(out + from, out + end, s.value);
        break;
      case kKernelCopy:
        std::copy(series_[s.a] + from, series_[s.a] + end, out + from);
        break;
      case kKernelPrice:
        Prices(s.call->price, bars, priceDivisor, out, from, end);
        break;
      case kKernelRecursive:
        Recursive(s.recursive, series_[s.a], out, from, end);
        break;
      case kKernelRecursivePair: {
        const Step &t = steps_[++i];
        RecursivePair(s.recursive, series_[s.a], out, t.recursive, series_[t.a], series_[t.out], from, end);
        break;
      }
      case kKernelCall: {
        const BuiltinPlanCall call{bars,
                                   priceDivisor,
                                   s.a != kNone ? series_[s.a] : nullptr,
                                   {s.constants[0], s.constants[1]},
                                   out,
                                   s.state != kNone ? series_[s.state] : nullptr};
        s.call->run(call, from, end);
        break;
      }
      ZK_PLAN_BINARY(kOpMul)
      ZK_PLAN_BINARY(kOpDiv)
      ZK_PLAN_BINARY(kOpAdd)
      ZK_PLAN_BINARY(kOpSub)
      ZK_PLAN_BINARY(kOpLess)
      ZK_PLAN_BINARY(kOpGreater)
      ZK_PLAN_BINARY(kOpLessEqual)
      ZK_PLAN_BINARY(kOpGreaterEqual)
      ZK_PLAN_BINARY(kOpEqual)
      ZK_PLAN_BINARY(kOpNotEqual)
      ZK_PLAN_BINARY(kOpAnd)
      ZK_PLAN_BINARY(kOpOr)
      default:
        break;
    }
  }
  return true;
}

#undef ZK_PLAN_BINARY
