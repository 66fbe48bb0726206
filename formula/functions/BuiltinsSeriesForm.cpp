// Series forms of the built-ins that most indicators are made of: the price
// fields, the recursive averages and the highest and lowest values. Each
// gives, over a range of bars, what its bar-by-bar implementation gives at
// each bar of a pass, with its arguments evaluated at the same bars in the
// same order; the per-call-site cache then has nothing to keep.
#include <algorithm>
#include <iterator>

#include "formula/functions/BuiltinCache.h"
#include "formula/functions/BuiltinHistory.h"
#include "formula/functions/BuiltinSeriesArguments.h"
#include "formula/functions/Builtins.h"

bool ConstantArgument(CZkIndexFunctionParam *argument, const CZkIndexCalcContext *context, double *value) {
  if (argument == nullptr) {
    *value = 0;
    return true;
  }
  if (!argument->IsConstant()) {
    return false;
  }
  *value = argument->Evaluate(context);
  return true;
}

const double *ArgumentSeries(CZkIndexFunctionParam *x, const CZkIndexCalcContext *context, uint32_t first,
                             uint32_t end, ScratchSeries &scratch) {
  if (x != nullptr) {
    if (const double *buffer = x->VariableSeries(context, end); buffer != nullptr) {
      return buffer;
    }
    if (x->count == 1 && x->items[0].kind == kRpnFunction) {
      const CZkIndexExpressionFunction *f = x->GetFunction(x->items[0].u.index);
      if (f != nullptr && f->seriesForms != nullptr && f->seriesForms->prices != nullptr) {
        if (const double *buffer = f->seriesForms->prices(context, first, end); buffer != nullptr) {
          return buffer;
        }
      }
    }
  }
  double *values = scratch.get();
  if (values == nullptr) {
    return nullptr;
  }
  if (x == nullptr) {
    std::fill(values + first, values + end, 0.0);
    return values;
  }
  return x->EvaluateSeries(context, first, end, values) ? values : nullptr;
}

namespace {

// The four prices of the bars of one pass, each converted once for every
// price call of the pass to copy from, and only as far back as a call asks.
// Inside a calculation the passes of all its variables share them: the bars
// stay the same until it ends.
struct PriceCache {
  uint64_t key = 0;
  const KLineRecord *bars = nullptr;
  uint32_t end = 0;
  uint32_t divisor = 0;
  uint32_t filledFrom[4] = {};  // bars filledFrom[k]..end-1 of field k hold values
  uint32_t capacity = 0;
  double *series[4] = {};  // close, open, high, low

  void Drop() {
    for (double *&p : series) {
      GiveBackScratchSeries(p);
      p = nullptr;
    }
    capacity = 0;
    key = 0;
  }
  // The calculation's pass number (odd), or the context's serial (even).
  static uint64_t KeyOf(const CZkIndexCalcContext *context) {
    if (const ZkIndexCalcScope *scope = CalcScopeOf(context->index, context->bars, context->end); scope != nullptr) {
      return scope->pass << 1 | 1;
    }
    return static_cast<uint64_t>(static_cast<uint32_t>(context->serial)) << 1;
  }
  // The series of field k with bars from..end-1 filled; null when scratch
  // cannot be had.
  const double *Get(const CZkIndexCalcContext *context, int k, uint32_t from) {
    const uint32_t n = context->end;
    const uint64_t wanted = KeyOf(context);
    if (key != wanted || bars != context->bars || end != n || divisor != context->priceDivisor ||
        capacity < n) {
      if (capacity < n) {
        Drop();
        for (double *&p : series) {
          p = TakeScratchSeries(n);
          if (p == nullptr) {
            Drop();
            return nullptr;
          }
        }
        capacity = n;
      }
      key = wanted;
      bars = context->bars;
      end = n;
      divisor = context->priceDivisor;
      std::fill(std::begin(filledFrom), std::end(filledFrom), n);
    }
    if (from < filledFrom[k]) {
      Fill(k, from, filledFrom[k]);
      filledFrom[k] = from;
    }
    return series[k];
  }
  // As Price at each bar.
  void Fill(int k, uint32_t first, uint32_t last) {
    switch (k) {
      case 0: FillField<&KLineRecord::close>(series[0], first, last); break;
      case 1: FillField<&KLineRecord::open>(series[1], first, last); break;
      case 2: FillField<&KLineRecord::high>(series[2], first, last); break;
      default: FillField<&KLineRecord::low>(series[3], first, last); break;
    }
  }
  template <int32_t KLineRecord::*kField>
  void FillField(double *to, uint32_t first, uint32_t last) const {
    const double d = divisor;
    for (uint32_t j = first; j < last; ++j) {
      const int32_t v = bars[j].*kField;
      to[j] = divisor != 0 ? static_cast<double>(v) / d : static_cast<double>(v);
    }
  }
};

PriceCache g_prices;

template <int kField>
bool PriceSeries(const CZkIndexCalcContext *context, CZkIndexFunctionParam *, uint32_t from, uint32_t end,
                 double *out) {
  if (context->bars == nullptr || end != context->end) {
    std::fill(out + from, out + end, 0.0);  // Price gives 0 without bars
    return true;
  }
  const double *values = g_prices.Get(context, kField, from);
  if (values == nullptr) {
    return false;
  }
  std::copy(values + from, values + end, out + from);
  return true;
}

// A recursive average call with constant counts: from X at bar 0, one step
// per later bar (the steps of EMA and SMA).
struct RecursivePlan {
  enum Kind { kZero, kEma, kSma } kind = kZero;
  double n = 0;
  double m = 0;
  CZkIndexFunctionParam *x = nullptr;

  double Step(double y, double v) const {
    switch (kind) {
      case kEma: return EmaStepValue(v, y, n);
      default: return SmaStepValue(v, y, n, m);
    }
  }
};

// The plan of an EMA or SMA call; false for another built-in or a count that
// may change from bar to bar.
bool MakeRecursivePlan(BuiltinImplementation implementation, CZkIndexFunctionParam *argument,
                       const CZkIndexCalcContext *context, RecursivePlan *plan) {
  plan->x = argument;
  if (implementation == BuiltinEma) {
    double nValue = 0;
    if (!ConstantArgument(Argument(argument, 1), context, &nValue)) {
      return false;
    }
    if (nValue < 0) {
      nValue = 0;
    }
    plan->n = static_cast<double>(TruncCount(nValue));
    plan->kind = RecursivePlan::kEma;
    return true;
  }
  if (implementation == BuiltinSma) {
    double nValue = 0;
    if (!ConstantArgument(Argument(argument, 1), context, &nValue) ||
        !ConstantArgument(Argument(argument, 2), context, &plan->m)) {
      return false;
    }
    plan->n = nValue > 0 ? static_cast<double>(TruncCount(nValue)) : 0;
    // Invalid counts give 0 at every bar and X is never evaluated.
    const bool valid = nValue > 0 && plan->n >= 1 && plan->m > 0 && !(plan->m > plan->n);
    plan->kind = valid ? RecursivePlan::kSma : RecursivePlan::kZero;
    return true;
  }
  return false;
}

// Where the walk of a recursive average starts: at bar 0, seeded with X
// there, or at the bar after the last value its call kept.
struct WalkStart {
  uint32_t bar = 0;
  double y = 0;  // the value of bar - 1 when bar > 0
};

WalkStart StartOf(const CZkIndexCallHistory *history, uint32_t from) {
  if (history == nullptr || history->Count() == 0 || from == 0) {
    return {};
  }
  const uint32_t k = std::min(history->Count(), from);
  return {k, history->At(k - 1)};
}

// The call's history for this walk, or null.
CZkIndexCallHistory *HistoryOf(const RecursivePlan &plan, const CZkIndexCalcContext *context) {
  return plan.kind == RecursivePlan::kZero ? nullptr : CallHistoryFor(context, plan.x);
}

// Steps from start to end - 1 over the values v of X: out from bar from on,
// kept (when given) for every bar computed.
void RunRecursive(const RecursivePlan &plan, const double *v, WalkStart start, uint32_t from, uint32_t end,
                  double *out, double *kept) {
  if (plan.kind == RecursivePlan::kZero) {
    std::fill(out + from, out + end, 0.0);
    return;
  }
  uint32_t j = start.bar;
  double y = start.y;
  if (j == 0) {
    y = v[0];
    if (kept != nullptr) kept[0] = y;
    if (from == 0) out[0] = y;
    j = 1;
  }
  for (; j < end; ++j) {
    y = plan.Step(y, v[j]);
    if (kept != nullptr) kept[j] = y;
    if (j >= from) out[j] = y;
  }
}

// One recursive average over from..end-1 after its X has been evaluated from
// the walk's start.
struct RecursiveWalk {
  RecursivePlan plan;
  CZkIndexCallHistory *history = nullptr;
  WalkStart start;
  const double *v = nullptr;

  // X from the walk's start; false when it cannot be evaluated as a series.
  bool Prepare(const CZkIndexCalcContext *context, uint32_t from, uint32_t end, ScratchSeries &scratch) {
    if (plan.kind == RecursivePlan::kZero) {
      return true;
    }
    history = HistoryOf(plan, context);
    start = StartOf(history, from);
    v = ArgumentSeries(plan.x, context, start.bar, end, scratch);
    return v != nullptr;
  }
  double *Kept(uint32_t end) const { return history != nullptr ? history->Extend(start.bar, end) : nullptr; }
  void Run(uint32_t from, uint32_t end, double *out) const { RunRecursive(plan, v, start, from, end, out, Kept(end)); }
};

// Two recursive averages in one walk: their chains of divisions overlap.
void RunRecursivePair(const RecursiveWalk &a, const RecursiveWalk &b, uint32_t from, uint32_t end, double *outA,
                      double *outB) {
  if (a.plan.kind == RecursivePlan::kZero || b.plan.kind == RecursivePlan::kZero || a.start.bar != b.start.bar) {
    a.Run(from, end, outA);
    b.Run(from, end, outB);
    return;
  }
  double *keptA = a.Kept(end);
  double *keptB = b.Kept(end);
  uint32_t j = a.start.bar;
  double ya = a.start.y;
  double yb = b.start.y;
  if (j == 0) {
    ya = a.v[0];
    yb = b.v[0];
    if (keptA != nullptr) keptA[0] = ya;
    if (keptB != nullptr) keptB[0] = yb;
    if (from == 0) {
      outA[0] = ya;
      outB[0] = yb;
    }
    j = 1;
  }
  for (; j < end; ++j) {
    ya = a.plan.Step(ya, a.v[j]);
    yb = b.plan.Step(yb, b.v[j]);
    if (keptA != nullptr) keptA[j] = ya;
    if (keptB != nullptr) keptB[j] = yb;
    if (j >= from) {
      outA[j] = ya;
      outB[j] = yb;
    }
  }
}

template <BuiltinImplementation kImplementation>
bool RecursiveSeries(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument, uint32_t from,
                     uint32_t end, double *out) {
  RecursiveWalk walk;
  if (!MakeRecursivePlan(kImplementation, argument, context, &walk.plan)) {
    return false;
  }
  ScratchSeries xs(end);
  if (!walk.Prepare(context, from, end, xs)) {
    return false;
  }
  walk.Run(from, end, out);
  return true;
}

// The folds of the whole windows of kBars bars from j on, each from the
// window's oldest value on, side by side.
template <uint32_t kBars, typename Keep>
void ExtremeWindows(const double *v, uint32_t window, uint32_t j, const Keep &keep, double *out) {
  const double *oldest = v + (j + 1 - window);
  double held[kBars];
  for (uint32_t k = 0; k < kBars; ++k) {
    held[k] = oldest[k];
  }
  for (uint32_t d = 1; d < window; ++d) {
    for (uint32_t k = 0; k < kBars; ++k) {
      held[k] = keep(oldest[d + k], held[k]);
    }
  }
  for (uint32_t k = 0; k < kBars; ++k) {
    out[j + k] = held[k];
  }
}

// HHV and LLV: the first value of the window, replaced by each later one that
// is greater (smaller), as the window's fold does.
template <bool kHighest>
bool ExtremeSeries(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument, uint32_t from, uint32_t end,
                   double *out) {
  double nValue = 0;
  if (!ConstantArgument(Argument(argument, 1), context, &nValue)) {
    return false;
  }
  if (nValue < 0) {
    std::fill(out + from, out + end, 0.0);
    return true;
  }
  const int64_t n = TruncCount(nValue);
  if (n > static_cast<int64_t>(kWindowRing)) {
    return false;  // recomputed window by window at every bar
  }
  // held replaced by v when v is greater (smaller): a select, not a branch.
  auto keep = [](double v, double held) { return (kHighest ? v > held : held > v) ? v : held; };
  // The first bar of a pass evaluates X over its window; later bars add one
  // value each.
  const uint32_t first = n == 0 || static_cast<int64_t>(from) + 1 <= n ? 0 : static_cast<uint32_t>(from - n + 1);
  ScratchSeries xs(end);
  const double *v = ArgumentSeries(argument, context, first, end, xs);
  if (v == nullptr) {
    return false;
  }
  if (n == 0) {
    double held = v[0];
    for (uint32_t j = 0; j < end; ++j) {
      if (j > 0) {
        held = keep(v[j], held);
      }
      if (j >= from) {
        out[j] = held;
      }
    }
    return true;
  }
  const uint32_t window = static_cast<uint32_t>(n);
  // Windows shortened at the first bars, one by one.
  const uint32_t whole = std::max(from, std::min(end, window - 1));
  for (uint32_t j = from; j < whole; ++j) {
    double held = v[0];
    for (uint32_t k = 1; k <= j; ++k) {
      held = keep(v[k], held);
    }
    out[j] = held;
  }
  // Whole windows a block of bars at a time, the fold advanced for every bar
  // of the block by one value per round: the same order as bar by bar. A few
  // bars (an update) are held in registers instead.
  constexpr uint32_t kBlock = 256;
  constexpr uint32_t kFew = 16;
  uint32_t few = end - whole < kFew ? whole : end;
  for (; few + 2 <= end; few += 2) {
    ExtremeWindows<2>(v, window, few, keep, out);
  }
  if (few < end) {
    ExtremeWindows<1>(v, window, few, keep, out);
  }
  for (uint32_t b = whole; b < end && end - whole >= kFew; b += kBlock) {
    const uint32_t e = std::min(end, b + kBlock);
    const double *oldest = v + (b + 1 - window);
    for (uint32_t j = b; j < e; ++j) {
      out[j] = oldest[j - b];
    }
    for (uint32_t d = 1; d < window; ++d) {
      const double *next = oldest + d;
      for (uint32_t j = b; j < e; ++j) {
        out[j] = keep(next[j - b], out[j]);
      }
    }
  }
  return true;
}

// The values of a price field over the bars from..end-1 of a pass, held by
// the pass's price series.
template <int kField>
const double *PriceFieldSeries(const CZkIndexCalcContext *context, uint32_t from, uint32_t end) {
  if (context->bars == nullptr || end != context->end || from >= end) {
    return nullptr;
  }
  return g_prices.Get(context, kField, from);
}

// Two recursive averages walked together.
int RecursivePair(const CZkIndexCalcContext *context, const CZkIndexFunction *a, const CZkIndexFunction *b,
                  uint32_t from, uint32_t end, double *outA, double *outB) {
  RecursiveWalk wa;
  RecursiveWalk wb;
  if (!MakeRecursivePlan(a->implementation, a->arguments, context, &wa.plan) ||
      !MakeRecursivePlan(b->implementation, b->arguments, context, &wb.plan)) {
    return 0;
  }
  ScratchSeries xa(end);
  ScratchSeries xb(end);
  if (!wa.Prepare(context, from, end, xa)) {
    return 0;
  }
  if (!wb.Prepare(context, from, end, xb)) {
    wa.Run(from, end, outA);  // the first is done; the second is left to the caller
    return 1;
  }
  RunRecursivePair(wa, wb, from, end, outA, outB);
  return 2;
}

// --- Forms for an indicator's calculation plan ----------------------------------
// Each gives at bars from..end-1 what its bar-by-bar implementation gives,
// reading the values its arguments have at every bar (series by bar).

bool AcceptsAny(const double *) { return true; }

void PlanVolume(const BuiltinPlanCall &c, uint32_t from, uint32_t end) {
  for (uint32_t j = from; j < end; ++j) {
    c.out[j] = c.bars[j].volume;
  }
}

// EMA(X, N): from X at bar 0, one step per later bar from the value before.
void EmaStep(const double *constants, PlanRecursiveStep *step) {
  const double n = static_cast<double>(TruncCount(constants[0] < 0 ? 0.0 : constants[0]));
  // As EmaStepValue: (2x + (n - 1)y) / (n + 1), below 1 the short form.
  *step = n >= 1 ? PlanRecursiveStep{PlanRecursiveStep::kWeighted, 2, n - 1, n + 1}
                 : PlanRecursiveStep{PlanRecursiveStep::kShort, 0, 0, 0};
}

// SMA(X, N, M): as EMA with weights; invalid counts give 0 at every bar.
void SmaStep(const double *constants, PlanRecursiveStep *step) {
  const double nValue = constants[0];
  const double m = constants[1];
  const double n = nValue > 0 ? static_cast<double>(TruncCount(nValue)) : 0;
  // As SmaStepValue: (mx + (n - m)y) / n.
  *step = nValue > 0 && n >= 1 && m > 0 && !(m > n) ? PlanRecursiveStep{PlanRecursiveStep::kWeighted, m, n - m, n}
                                                     : PlanRecursiveStep{PlanRecursiveStep::kZero, 0, 0, 0};
}

// The window count of HHV and LLV: negative (every value 0) or 1..ring size.
bool AcceptsExtremeWindow(const double *constants) {
  return constants[0] < 0 || (TruncCount(constants[0]) >= 1 && TruncCount(constants[0]) <= kWindowRing);
}

// HHV and LLV over the window shortened at the first bars: the first value,
// replaced by each later one that is greater (smaller). Many whole windows
// are folded a block of bars at a time, one value per round for every bar
// of the block: the same order as bar by bar.
template <bool kHighest>
void PlanExtreme(const BuiltinPlanCall &c, uint32_t from, uint32_t end) {
  if (c.constants[0] < 0) {
    std::fill(c.out + from, c.out + end, 0.0);
    return;
  }
  auto keep = [](double v, double held) { return (kHighest ? v > held : held > v) ? v : held; };
  const uint32_t n = static_cast<uint32_t>(TruncCount(c.constants[0]));
  const double *x = c.x;
  double *out = c.out;
  constexpr uint32_t kFew = 16;
  constexpr uint32_t kBlock = 256;
  uint32_t j = from;
  if (end - from >= kFew) {
    for (; j < end && j + 1 < n; ++j) {
      double held = x[0];
      for (uint32_t k = 1; k <= j; ++k) {
        held = keep(x[k], held);
      }
      out[j] = held;
    }
    for (; j < end; j += kBlock) {
      const uint32_t count = std::min(end - j, kBlock);
      double *__restrict o = out + j;
      const double *__restrict oldest = x + (j + 1 - n);
      for (uint32_t k = 0; k < count; ++k) {
        o[k] = oldest[k];
      }
      for (uint32_t d = 1; d < n; ++d) {
        for (uint32_t k = 0; k < count; ++k) {
          o[k] = keep(oldest[d + k], o[k]);
        }
      }
    }
    return;
  }
  for (; j < end; ++j) {
    const uint32_t s = j + 1 > n ? j + 1 - n : 0;
    double held = x[s];
    for (uint32_t k = s + 1; k <= j; ++k) {
      held = keep(x[k], held);
    }
    out[j] = held;
  }
}

// REF(X, N): X n bars back, at bar 0 when that lies before it.
void PlanRef(const BuiltinPlanCall &c, uint32_t from, uint32_t end) {
  if (c.constants[0] < 0) {
    std::fill(c.out + from, c.out + end, 0.0);
    return;
  }
  const int64_t n = TruncCount(c.constants[0]);
  for (uint32_t j = from; j < end; ++j) {
    c.out[j] = c.x[n >= static_cast<int64_t>(j) ? 0 : static_cast<uint32_t>(j - n)];
  }
}

// Prices and recursive averages are run by the plan itself.
constexpr BuiltinPlanForm kClosePlan{0, false, false, false, AcceptsAny, nullptr, &KLineRecord::close, nullptr};
constexpr BuiltinPlanForm kOpenPlan{0, false, false, false, AcceptsAny, nullptr, &KLineRecord::open, nullptr};
constexpr BuiltinPlanForm kHighPlan{0, false, false, false, AcceptsAny, nullptr, &KLineRecord::high, nullptr};
constexpr BuiltinPlanForm kLowPlan{0, false, false, false, AcceptsAny, nullptr, &KLineRecord::low, nullptr};
constexpr BuiltinPlanForm kVolumePlan{0, false, false, false, AcceptsAny, PlanVolume, nullptr, nullptr};
constexpr BuiltinPlanForm kEmaPlan{2, false, true, false, AcceptsAny, nullptr, nullptr, EmaStep};
constexpr BuiltinPlanForm kSmaPlan{3, false, true, false, AcceptsAny, nullptr, nullptr, SmaStep};
constexpr BuiltinPlanForm kHhvPlan{2, true, false, false, AcceptsExtremeWindow, PlanExtreme<true>, nullptr, nullptr};
constexpr BuiltinPlanForm kLlvPlan{2, true, false, false, AcceptsExtremeWindow, PlanExtreme<false>, nullptr, nullptr};
constexpr BuiltinPlanForm kRefPlan{2, true, false, false, AcceptsAny, PlanRef, nullptr, nullptr};

constexpr BuiltinSeriesForms kCloseForms{PriceSeries<0>, PriceFieldSeries<0>, nullptr, &kClosePlan};
constexpr BuiltinSeriesForms kOpenForms{PriceSeries<1>, PriceFieldSeries<1>, nullptr, &kOpenPlan};
constexpr BuiltinSeriesForms kHighForms{PriceSeries<2>, PriceFieldSeries<2>, nullptr, &kHighPlan};
constexpr BuiltinSeriesForms kLowForms{PriceSeries<3>, PriceFieldSeries<3>, nullptr, &kLowPlan};
constexpr BuiltinSeriesForms kVolumeForms{nullptr, nullptr, nullptr, &kVolumePlan};
constexpr BuiltinSeriesForms kEmaForms{RecursiveSeries<BuiltinEma>, nullptr, RecursivePair, &kEmaPlan};
constexpr BuiltinSeriesForms kSmaForms{RecursiveSeries<BuiltinSma>, nullptr, RecursivePair, &kSmaPlan};
constexpr BuiltinSeriesForms kHhvForms{ExtremeSeries<true>, nullptr, nullptr, &kHhvPlan};
constexpr BuiltinSeriesForms kLlvForms{ExtremeSeries<false>, nullptr, nullptr, &kLlvPlan};
constexpr BuiltinSeriesForms kRefForms{nullptr, nullptr, nullptr, &kRefPlan};

}  // namespace

const BuiltinSeriesForms *FindBuiltinSeriesForms(BuiltinImplementation implementation) {
  if (implementation == BuiltinClose) return &kCloseForms;
  if (implementation == BuiltinOpen) return &kOpenForms;
  if (implementation == BuiltinHigh) return &kHighForms;
  if (implementation == BuiltinLow) return &kLowForms;
  if (implementation == BuiltinVol) return &kVolumeForms;
  if (implementation == BuiltinEma) return &kEmaForms;
  if (implementation == BuiltinSma) return &kSmaForms;
  if (implementation == BuiltinHhv) return &kHhvForms;
  if (implementation == BuiltinLlv) return &kLlvForms;
  if (implementation == BuiltinRef) return &kRefForms;
  return FindWindowSeriesForms(implementation);
}
