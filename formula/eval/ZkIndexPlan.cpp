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

inline bool Truth(double v) { return v != 0.0 && !std::isnan(v); }

// One loop per form of the operands, without a test per value.
template <typename Op>
void Apply(Op op, uint8_t form, const double *a, const double *b, double value, double *out, uint32_t from,
           uint32_t end) {
  switch (form) {
    case 0:
      for (uint32_t j = from; j < end; ++j) out[j] = op(a[j], b[j]);
      break;
    case 1:
      for (uint32_t j = from; j < end; ++j) out[j] = op(a[j], value);
      break;
    default:
      for (uint32_t j = from; j < end; ++j) out[j] = op(value, b[j]);
      break;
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
}

uint32_t ZkIndexPlan::FirstChangedBar(const KLineRecord *bars, uint32_t start, uint32_t count) const {
  // Only bar count_ - 2 of the last run is kept to compare with: its newest
  // bar is computed again (a live tick has just written it, and reading it
  // whole at once would wait for that write).
  uint32_t bar = start;
  if (count_ >= 2 && bar == count_ - 2 && bar + 1 < count && SameBarRecord(bars[bar], tail_)) {
    ++bar;
  }
  return bar;
}

bool ZkIndexPlan::GrowSlots(uint32_t end) {
  if (slotBars_ >= end && slotsMade_ >= slotCount_) {
    return true;
  }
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

void ZkIndexPlan::Remember(const KLineRecord *bars, uint32_t end) {
  count_ = end;
  if (end >= 2) {
    tail_ = bars[end - 2];
  }
}

bool ZkIndexPlan::Run(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end) {
  complete_ = false;
  if (!built_ || bars == nullptr || !GrowSlots(end)) {
    return false;
  }
  double *series[kMaxRegisters];
  for (uint32_t r = 0; r < registerCount_; ++r) {
    const Register &reg = registers_[r];
    if (reg.variable != nullptr) {
      if (reg.variable->values == nullptr || reg.variable->valueBars < end) {
        return false;
      }
      series[r] = static_cast<double *>(reg.variable->values);
    } else {
      series[r] = slots_[reg.slot];
    }
  }
  const bool poll = end - from >= kPollBars;
  for (uint32_t i = 0; i < stepCount_; ++i) {
    if (poll && CalculationStopped()) {
      return false;
    }
    RunStep(steps_[i], series, bars, priceDivisor, from, end);
  }
  Remember(bars, end);
  complete_ = true;
  return true;
}

void ZkIndexPlan::RunStep(const Step &s, double *const *series, const KLineRecord *bars, uint32_t priceDivisor,
                          uint32_t from, uint32_t end) const {
  double *out = series[s.out];
  switch (s.code) {
    case kFill:
      std::fill(out + from, out + end, s.value);
      return;
    case kCopy:
      std::copy(series[s.a] + from, series[s.a] + end, out + from);
      return;
    case kCall: {
      const BuiltinPlanCall call{bars,
                                 priceDivisor,
                                 s.a != kNone ? series[s.a] : nullptr,
                                 {s.constants[0], s.constants[1]},
                                 out,
                                 s.state != kNone ? series[s.state] : nullptr};
      s.call->run(call, from, end);
      return;
    }
    default:
      break;
  }
  const double *a = s.form != kRightSeries ? series[s.a] : nullptr;
  const double *b = s.form != kLeftSeries ? series[s.b] : nullptr;
  switch (s.op) {
    case kOpMul: Apply([](double l, double r) { return l * r; }, s.form, a, b, s.value, out, from, end); break;
    case kOpAdd: Apply([](double l, double r) { return l + r; }, s.form, a, b, s.value, out, from, end); break;
    case kOpSub: Apply([](double l, double r) { return l - r; }, s.form, a, b, s.value, out, from, end); break;
    default:
      Apply([op = s.op](double l, double r) { return ZkIndexPlanOperator(op, l, r); }, s.form, a, b, s.value, out,
            from, end);
      break;
  }
}
