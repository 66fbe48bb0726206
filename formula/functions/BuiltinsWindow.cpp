// Moving-window and statistics built-ins. A call site keeps the values of its
// window in a ring while a pass visits the bars in order, so that X is
// evaluated once per bar.
#include <algorithm>
#include <cmath>

#include "formula/functions/BuiltinCache.h"
#include "formula/functions/BuiltinHistory.h"
#include "formula/functions/Builtins.h"

namespace {

enum class WindowOp { Ma, Sum, Count, Hhv, Llv, Wma };
enum class StatOp { AveDev, DevSq, Var, VarP };

BuiltinCacheList g_maList(BuiltinPool::Window);
BuiltinCacheList g_sumList(BuiltinPool::Window);
BuiltinCacheList g_countList(BuiltinPool::Window);
BuiltinCacheList g_hhvList(BuiltinPool::Window);
BuiltinCacheList g_llvList(BuiltinPool::Window);
BuiltinCacheList g_wmaList(BuiltinPool::Window);
BuiltinCacheList g_aveDevList(BuiltinPool::Statistics);
BuiltinCacheList g_devSqList(BuiltinPool::Statistics);
BuiltinCacheList g_varList(BuiltinPool::Statistics);
BuiltinCacheList g_varPList(BuiltinPool::Statistics);

bool IsSumKind(WindowOp op) { return op == WindowOp::Ma || op == WindowOp::Sum || op == WindowOp::Count; }

// Running fold of a window, oldest value first.
struct Fold {
  WindowOp op;
  double value = 0;
  double weight = 0;  // WMA: weight of the next value
  bool first = true;

  void Add(double v) {
    switch (op) {
      case WindowOp::Hhv:
        if (first || v > value) value = v;
        break;
      case WindowOp::Llv:
        if (first || value > v) value = v;
        break;
      case WindowOp::Wma:
        weight += 1;
        value += weight * v;
        break;
      default:
        value += v;  // COUNT adds the stored 1 or 0
        break;
    }
    first = false;
  }
  // The result over k values.
  double Result(double k) const {
    switch (op) {
      case WindowOp::Ma:
        return k > 0 ? value / k : 0.0;
      case WindowOp::Wma:
        return k > 0 ? value / (k * (k + 1) / 2) : 0.0;  // divisor in doubles: no 32-bit wrap
      default:
        return value;
    }
  }
};

// The value kept for a bar: COUNT keeps 1 or 0.
double Stored(WindowOp op, double x) {
  if (op == WindowOp::Count) {
    return IsTrue(x) ? 1.0 : 0.0;
  }
  return x;
}

// The slot after slot i of a ring: a compare instead of a division per value.
inline uint32_t NextSlot(uint32_t i, uint32_t ringSize) { return i + 1 == ringSize ? 0 : i + 1; }

// k values of a ring from slot start on, oldest first; one loop per operation
// so that the fold's switch is decided outside the walk.
template <WindowOp kOp>
double ReduceRingOf(const double *ring, uint32_t ringSize, uint32_t start, uint32_t k) {
  Fold f{kOp};
  uint32_t slot = start % ringSize;
  for (uint32_t i = 0; i < k; ++i) {
    f.Add(ring[slot]);
    slot = NextSlot(slot, ringSize);
  }
  return f.Result(k);
}

double ReduceRing(WindowOp op, const double *ring, uint32_t ringSize, uint32_t start, uint32_t k) {
  switch (op) {
    case WindowOp::Hhv: return ReduceRingOf<WindowOp::Hhv>(ring, ringSize, start, k);
    case WindowOp::Llv: return ReduceRingOf<WindowOp::Llv>(ring, ringSize, start, k);
    case WindowOp::Wma: return ReduceRingOf<WindowOp::Wma>(ring, ringSize, start, k);
    case WindowOp::Ma: return ReduceRingOf<WindowOp::Ma>(ring, ringSize, start, k);
    case WindowOp::Sum: return ReduceRingOf<WindowOp::Sum>(ring, ringSize, start, k);
    default: return ReduceRingOf<WindowOp::Count>(ring, ringSize, start, k);
  }
}

// A running value from the first bar (n = 0) one bar further, with the
// stored value v of bar j: as the fold adds it.
double RunningStep(WindowOp op, double running, double v, uint32_t j) {
  switch (op) {
    case WindowOp::Hhv: return v > running ? v : running;
    case WindowOp::Llv: return running > v ? v : running;
    case WindowOp::Wma: return running + (static_cast<double>(j) + 1) * v;
    default: return running + v;
  }
}

// The running value of bar `bar` without a block to continue from: the kept
// value of the bar, or a walk from the last kept bar (from bar 0 when none is
// kept), keeping each value on the way.
double WalkRunning(WindowOp op, CZkIndexFunctionParam *x, const CZkIndexCalcContext *context,
                   CZkIndexCallHistory *history) {
  const uint32_t bar = context->bar;
  if (history != nullptr && bar < history->Count()) {
    return history->At(bar);
  }
  CZkIndexCalcContext copy = *context;
  uint32_t j = 1;
  double running = 0;
  if (history != nullptr && history->Count() > 0) {
    j = history->Count();
    running = history->At(j - 1);
  } else {
    Fold f{op};
    copy.bar = 0;
    f.Add(Stored(op, x != nullptr ? x->Evaluate(&copy) : 0.0));
    running = f.value;
    if (history != nullptr) {
      history->Record(0, running);
    }
  }
  for (; j <= bar; ++j) {
    copy.bar = j;
    running = RunningStep(op, running, Stored(op, x != nullptr ? x->Evaluate(&copy) : 0.0), j);
    if (history != nullptr) {
      history->Record(j, running);
    }
  }
  return running;
}

double RunningResult(WindowOp op, double running, uint32_t bar) {
  const double count = static_cast<double>(bar) + 1;
  switch (op) {
    case WindowOp::Ma: return running / count;
    case WindowOp::Wma: return running / (count * (count + 1) / 2);
    default: return running;
  }
}

// n = 0: from the first bar, a running value only.
double RunningFunction(WindowOp op, BuiltinCacheList &list, const CZkIndexCalcContext *context,
                       CZkIndexFunctionParam *argument) {
  CZkIndexFunctionParam *x = argument;
  const uint32_t bar = context->bar;
  BuiltinCacheBlock *block = list.FindContinuing(context, argument);
  CZkIndexCallHistory *history = CallHistoryFor(context, argument);
  double running = 0;
  if (block != nullptr) {
    WindowPayload *p = block->Payload<WindowPayload>();
    p->running = RunningStep(op, p->running, Stored(op, EvaluateArg(x, context)), bar);
    running = p->running;
    block->lastBar = bar;
    if (history != nullptr) {
      history->Record(bar, running);
    }
  } else {
    block = list.Take(context, argument);
    running = WalkRunning(op, x, context, history);
    if (block != nullptr) {
      block->Payload<WindowPayload>()->running = running;
    }
  }
  list.FinishBar(context, block);
  return RunningResult(op, running, bar);
}

// Whether the running sum of a full window of n values is summed afresh from
// the ring at this bar instead of following the values in and out: at every
// n-th bar, counted from bar 0, so that the sum at a bar is the same whatever
// bar a pass starts at.
inline bool IsSumAnchor(uint32_t bar, uint32_t window) { return (bar + 1) % window == 0; }

// MA, SUM and COUNT without a block to continue from, for a full window of n
// values at the current bar: the fresh sum of the window at the last anchor
// bar, then the values in and out up to the current bar, in the ring (the
// block's, or a local one). The result, and the ring and its head as a
// continuing pass leaves them.
double SumFromAnchor(WindowOp op, CZkIndexFunctionParam *x, const CZkIndexCalcContext *context, uint32_t window,
                     double *ring, uint32_t *head, double *running) {
  const uint32_t bar = context->bar;
  const uint32_t anchor = bar - (bar + 1) % window;
  CZkIndexCalcContext copy = *context;
  Fold f{op};
  for (uint32_t j = anchor + 1 - window; j <= anchor; ++j) {
    copy.bar = j;
    const double v = Stored(op, x != nullptr ? x->Evaluate(&copy) : 0.0);
    ring[j + window - 1 - anchor] = v;
    f.Add(v);
  }
  double sum = f.value;
  uint32_t h = 0;
  for (uint32_t j = anchor + 1; j <= bar; ++j) {
    copy.bar = j;
    const double v = Stored(op, x != nullptr ? x->Evaluate(&copy) : 0.0);
    sum -= ring[h];
    h = (h + 1) % kWindowRing;
    ring[(h + window - 1) % kWindowRing] = v;
    sum += v;
  }
  *head = h;
  *running = sum;
  return op == WindowOp::Ma ? sum / window : sum;
}

double WindowFunction(WindowOp op, BuiltinCacheList &list, const CZkIndexCalcContext *context,
                      CZkIndexFunctionParam *argument) {
  CZkIndexFunctionParam *x = argument;
  const double nValue = EvaluateArg(Argument(argument, 1), context);
  if (nValue < 0) {
    return 0;
  }
  const int64_t n = TruncCount(nValue);
  const uint32_t bar = context->bar;
  list.BeginCall(context);

  if (n == 0) {
    return RunningFunction(op, list, context, argument);
  }

  const bool fits = n <= static_cast<int64_t>(kWindowRing);
  BuiltinCacheBlock *block = nullptr;
  if (fits) {
    block = list.FindContinuing(context, argument);
  } else if (BuiltinCacheBlock *stale = list.Find(argument); stale != nullptr) {
    list.Release(stale);
  }
  double result = 0;
  if (block != nullptr) {
    WindowPayload *p = block->Payload<WindowPayload>();
    const uint32_t window = static_cast<uint32_t>(n);
    const uint32_t kPrev = std::min<uint32_t>(window, block->lastBar + 1);
    const double v = Stored(op, EvaluateArg(x, context));
    if (kPrev < window) {
      p->ring[kPrev] = v;
      if (IsSumKind(op)) {
        p->running += v;
        result = op == WindowOp::Ma ? p->running / (kPrev + 1) : p->running;
      } else {
        result = ReduceRing(op, p->ring, kWindowRing, 0, kPrev + 1);
      }
    } else {
      if (IsSumKind(op)) {
        p->running -= p->ring[block->ringHead];
      }
      block->ringHead = (block->ringHead + 1) % kWindowRing;
      p->ring[(block->ringHead + window - 1) % kWindowRing] = v;
      if (IsSumKind(op)) {
        p->running += v;
        if (IsSumAnchor(bar, window)) {
          p->running = ReduceRing(WindowOp::Sum, p->ring, kWindowRing, block->ringHead, window);
        }
        result = op == WindowOp::Ma ? p->running / window : p->running;
      } else {
        result = ReduceRing(op, p->ring, kWindowRing, block->ringHead, window);
      }
    }
    block->lastBar = bar;
  } else if (fits && IsSumKind(op) && static_cast<int64_t>(bar) + 1 > n) {
    block = list.Take(context, argument);
    double local[kWindowRing];
    WindowPayload *p = block != nullptr ? block->Payload<WindowPayload>() : nullptr;
    uint32_t head = 0;
    double running = 0;
    result = SumFromAnchor(op, x, context, static_cast<uint32_t>(n), p != nullptr ? p->ring : local, &head, &running);
    if (p != nullptr) {
      p->running = running;
      block->ringHead = head;
    }
  } else {
    const uint32_t s = static_cast<int64_t>(bar) + 1 > n ? static_cast<uint32_t>(bar - n + 1) : 0;
    if (fits) {
      block = list.Take(context, argument);
    }
    WindowPayload *p = block != nullptr ? block->Payload<WindowPayload>() : nullptr;
    Fold f{op};
    CZkIndexCalcContext copy = *context;
    for (uint32_t j = s; j <= bar; ++j) {
      copy.bar = j;
      const double v = Stored(op, x != nullptr ? x->Evaluate(&copy) : 0.0);
      if (p != nullptr) {
        p->ring[j - s] = v;
      }
      f.Add(v);
    }
    result = f.Result(static_cast<double>(bar - s + 1));
    if (p != nullptr) {
      p->running = f.value;
    }
  }
  list.FinishBar(context, block);
  return result;
}

double Statistic(StatOp op, const double *values, uint32_t ringSize, uint32_t start, uint32_t k) {
  if (k == 0) {
    return 0;
  }
  start %= ringSize;
  double sum = 0;
  double squares = 0;
  for (uint32_t i = 0, slot = start; i < k; ++i, slot = NextSlot(slot, ringSize)) {
    const double v = values[slot];
    sum += v;
    squares += v * v;
  }
  const double kk = k;
  const double mean = sum / kk;
  switch (op) {
    case StatOp::AveDev: {
      double dev = 0;
      for (uint32_t i = 0, slot = start; i < k; ++i, slot = NextSlot(slot, ringSize)) {
        dev += std::fabs(values[slot] - mean);
      }
      return dev / kk;
    }
    case StatOp::DevSq: {
      double dev = 0;
      for (uint32_t i = 0, slot = start; i < k; ++i, slot = NextSlot(slot, ringSize)) {
        const double d = values[slot] - mean;
        dev += d * d;
      }
      return dev;
    }
    case StatOp::Var:
      return k == 1 ? 0.0 : (kk * squares - sum * sum) / (kk * (kk - 1));
    default:
      return k == 1 ? 0.0 : (kk * squares - sum * sum) / (kk * kk);
  }
}

double StatisticFunction(StatOp op, BuiltinCacheList &list, const CZkIndexCalcContext *context,
                         CZkIndexFunctionParam *argument) {
  CZkIndexFunctionParam *x = argument;
  const double nValue = EvaluateArg(Argument(argument, 1), context);
  if (nValue < 0) {
    return 0;
  }
  const uint32_t bar = context->bar;
  int64_t n = TruncCount(nValue);
  if (n == 0) {
    n = static_cast<int64_t>(bar) + 1;
  }
  list.BeginCall(context);
  const bool fits = n <= static_cast<int64_t>(kStatisticsRing);
  BuiltinCacheBlock *block = nullptr;
  if (fits) {
    block = list.FindContinuing(context, argument);
  } else if (BuiltinCacheBlock *stale = list.Find(argument); stale != nullptr) {
    list.Release(stale);
  }
  double result = 0;
  if (block != nullptr) {
    StatisticsPayload *p = block->Payload<StatisticsPayload>();
    const uint32_t window = static_cast<uint32_t>(n);
    const uint32_t kPrev = std::min<uint32_t>(window, block->lastBar + 1);
    const double v = EvaluateArg(x, context);
    if (kPrev < window) {
      p->ring[kPrev] = v;
      result = Statistic(op, p->ring, kStatisticsRing, 0, kPrev + 1);
    } else {
      block->ringHead = (block->ringHead + 1) % kStatisticsRing;
      p->ring[(block->ringHead + window - 1) % kStatisticsRing] = v;
      result = Statistic(op, p->ring, kStatisticsRing, block->ringHead, window);
    }
    block->lastBar = bar;
  } else {
    const uint32_t s = static_cast<int64_t>(bar) + 1 > n ? static_cast<uint32_t>(bar - n + 1) : 0;
    const uint32_t k = bar - s + 1;
    if (fits) {
      block = list.Take(context, argument);
    }
    CZkIndexCalcContext copy = *context;
    if (block != nullptr) {
      StatisticsPayload *p = block->Payload<StatisticsPayload>();
      for (uint32_t j = s; j <= bar; ++j) {
        copy.bar = j;
        p->ring[j - s] = x != nullptr ? x->Evaluate(&copy) : 0.0;
      }
      result = Statistic(op, p->ring, kStatisticsRing, 0, k);
    } else if (op == StatOp::AveDev || op == StatOp::DevSq) {
      // No ring: once for the mean, once for the deviations.
      double sum = 0;
      for (uint32_t j = s; j <= bar; ++j) {
        copy.bar = j;
        sum += x != nullptr ? x->Evaluate(&copy) : 0.0;
      }
      const double mean = sum / k;
      double dev = 0;
      for (uint32_t j = s; j <= bar; ++j) {
        copy.bar = j;
        const double d = (x != nullptr ? x->Evaluate(&copy) : 0.0) - mean;
        dev += op == StatOp::AveDev ? std::fabs(d) : d * d;
      }
      result = op == StatOp::AveDev ? dev / k : dev;
    } else {
      double sum = 0;
      double squares = 0;
      for (uint32_t j = s; j <= bar; ++j) {
        copy.bar = j;
        const double v = x != nullptr ? x->Evaluate(&copy) : 0.0;
        sum += v;
        squares += v * v;
      }
      const double kk = k;
      if (k == 1) {
        result = 0;
      } else if (op == StatOp::Var) {
        result = (kk * squares - sum * sum) / (kk * (kk - 1));
      } else {
        result = (kk * squares - sum * sum) / (kk * kk);
      }
    }
  }
  list.FinishBar(context, block);
  return result;
}

}  // namespace

double BuiltinMa(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return WindowFunction(WindowOp::Ma, g_maList, context, argument);
}

double BuiltinSum(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return WindowFunction(WindowOp::Sum, g_sumList, context, argument);
}

double BuiltinCount(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return WindowFunction(WindowOp::Count, g_countList, context, argument);
}

double BuiltinHhv(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return WindowFunction(WindowOp::Hhv, g_hhvList, context, argument);
}

double BuiltinLlv(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return WindowFunction(WindowOp::Llv, g_llvList, context, argument);
}

double BuiltinWma(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return WindowFunction(WindowOp::Wma, g_wmaList, context, argument);
}

double BuiltinAveDev(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return StatisticFunction(StatOp::AveDev, g_aveDevList, context, argument);
}

double BuiltinDevSq(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return StatisticFunction(StatOp::DevSq, g_devSqList, context, argument);
}

double BuiltinVar(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return StatisticFunction(StatOp::Var, g_varList, context, argument);
}

double BuiltinVarP(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return StatisticFunction(StatOp::VarP, g_varPList, context, argument);
}

double BuiltinStd(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double v = BuiltinVar(context, argument);
  return v > 0 ? std::sqrt(v) : 0.0;
}

double BuiltinStdP(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double v = BuiltinVarP(context, argument);
  return v > 0 ? std::sqrt(v) : 0.0;
}
