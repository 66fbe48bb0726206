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
#include "formula/eval/ZkIndexPlanBar.h"
#include "formula/eval/ZkIndexVariable.h"

namespace {

using planbar::Operate;
using planbar::Recurse;
using planbar::Truth;

// Slots grow in whole multiples of 2048 bars, so a series that gains one bar at a time is not
// reallocated on every bar: an end of 3000 gives (3000 + 2047) / 2048 * 2048 = 4096 bars.
constexpr uint32_t kSlotStep = 2048;
// Runs over fewer bars ask no time limit between steps.
constexpr uint32_t kPollBars = 1024;

// One operator over the bars, for each form of its operands.
template <uint8_t kOp>
inline void BothSeries(const double *a, const double *b, double *out, uint32_t from, uint32_t end) {
  // Each loop writes bars from..end-1 only, so values before from that an earlier run computed
  // stay as they were.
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
  // A divisor of 0 gives the raw field, so nothing is divided by zero.
  if (divisor == 0) {
    for (uint32_t j = from; j < end; ++j) out[j] = static_cast<double>(bars[j].*field);
    return;
  }
  const double d = divisor;
  for (uint32_t j = from; j < end; ++j) out[j] = static_cast<double>(bars[j].*field) / d;
}

// A recursive average at bars from..end-1 (its values before from kept).
template <PlanRecursiveStep::Kind kKind>
void Recursive(const PlanRecursiveStep &r, const double *x, double *out, uint32_t from, uint32_t end) {
  uint32_t j = from;
  // At bar 0 the average starts from its input's first value; a later start reads out[from - 1],
  // which the previous run must have left in place.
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
    // A kind other than these two gives zeros over the bars.
    default: std::fill(out + from, out + end, 0.0); break;
  }
}

// Two recursive averages walked together, a before b at every bar: b's X
// may be a's values.
template <PlanRecursiveStep::Kind kA, PlanRecursiveStep::Kind kB>
void RecursivePair(const PlanRecursiveStep &ra, const double *xa, double *outA, const PlanRecursiveStep &rb,
                   const double *xb, double *outB, uint32_t from, uint32_t end) {
  uint32_t j = from;
  // Both averages start from their inputs' first values, as in the single form.
  if (j == 0) {
    if (end == 0) return;
    outA[0] = xa[0];
    outB[0] = xb[0];
    j = 1;
  }
  double ya = outA[j - 1];
  double yb = outB[j - 1];
  // At each bar a's value is written before b reads xb[j], so when xb is outA, b takes a's value
  // of the same bar.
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
  // The four combinations are fixed as template arguments, so the inner loop does not test either
  // kind per bar.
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
    // A zero or NaN divisor gives the divisor itself: 5 / 0 gives 0 and 5 / NaN gives NaN, never
    // an infinity.
    case kOpDiv: return (r == 0.0 || std::isnan(r)) ? r : l / r;
    case kOpAdd: return l + r;
    case kOpSub: return l - r;
    case kOpLess: return l < r ? 1 : 0;
    case kOpGreater: return l > r ? 1 : 0;
    case kOpLessEqual: return l <= r ? 1 : 0;
    case kOpGreaterEqual: return l >= r ? 1 : 0;
    case kOpEqual: return l == r ? 1 : 0;
    case kOpNotEqual: return l != r ? 1 : 0;
    // And and Or give only 0 or 1, each operand taken through Truth.
    case kOpAnd: return !Truth(l) ? 0.0 : (Truth(r) ? 1.0 : 0.0);
    case kOpOr: return Truth(l) ? 1.0 : (Truth(r) ? 1.0 : 0.0);
    // An operator outside kOpMul..kOpOr gives 0.
    default: return 0;
  }
}

ZkIndexPlan::~ZkIndexPlan() {
  // Every slot up to kMaxSlots is freed, including those past the steps in use.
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
  // A new run number also makes any window extreme held by the old steps unusable.
  ++run_;  // nothing carried over is taken by the steps compiled next
}

bool ZkIndexPlan::GrowSlots(uint32_t end) {
  if (SlotsHold(end)) {
    return true;
  }
  slotsResolved_ = false;
  // When the slots already hold enough bars, only slots not yet made are allocated, at the current
  // size; when growing, every slot in use is allocated anew and its first slotBars_ values copied,
  // so series kept for later runs survive.
  const bool grow = slotBars_ < end;
  const uint32_t bars = grow ? (end + kSlotStep - 1) / kSlotStep * kSlotStep : slotBars_;
  for (uint32_t s = 0; s < slotCount_; ++s) {
    if (slots_[s] != nullptr && !grow) {
      continue;
    }
    double *fresh = static_cast<double *>(MemAlloc(sizeof(double) * bars));
    if (fresh == nullptr) {
      // On failure slotBars_ and slotsMade_ keep their old values, so SlotsHold stays false and a
      // later run tries again.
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
  // Only slots 0..slotCount_-1 were made here; SlotsHold compares against this count.
  slotsMade_ = slotCount_;
  return true;
}

void ZkIndexPlan::ResolveSlots() {
  // Only registers of the plan's own slots are set here; registers of variables take their buffers
  // from BindBuffers.
  for (uint32_t r = 0; r < registerCount_; ++r) {
    if (registers_[r].variable == nullptr) {
      series_[r] = slots_[registers_[r].slot];
    }
  }
  slotsResolved_ = true;
}

bool ZkIndexPlan::Run(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end) {
  // Buffers are bound before computing; a failure leaves complete_ false, so the next calculation
  // runs in full.
  if (!BindBuffers(end)) {
    complete_ = false;
    return false;
  }
  return Compute(bars, priceDivisor, from, end);
}

bool ZkIndexPlan::Compute(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end) {
  // complete_ is cleared first, so a failed or stopped compute leaves Continues false.
  complete_ = false;
  // Each compute gets its own run number, against which held window extremes are checked.
  ++run_;
  if (!built_ || bars == nullptr || (!SlotsHold(end) && !GrowSlots(end))) {
    return false;
  }
  if (!slotsResolved_) {
    ResolveSlots();
  }
  // A few bars after the first (a live update): bar by bar, each step once
  // per bar.
  if (from > 0 && end - from <= kBarByBar) {
    for (uint32_t j = from; j < end; ++j) {
      RunBar(bars, priceDivisor, from, j);
    }
  } else if (!RunSteps(bars, priceDivisor, from, end)) {
    return false;
  }
  // The count and last two bars are recorded only after every step finished.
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

bool ZkIndexPlan::RunSteps(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end) {
  // Runs under 1024 bars are never polled; a stop returns false with complete_ still false.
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
        // A pair runs the next step as its second average, and ++i skips it in the loop.
        const Step &t = steps_[++i];
        RecursivePair(s.recursive, series_[s.a], out, t.recursive, series_[t.a], series_[t.out], from, end);
        break;
      }
      case kKernelCall: {
        // A step with no series operand or no state passes null in its place.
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
