// Moving-window and statistics built-ins. A call site keeps the values of its
// window in a ring while a pass visits the bars in order, so that X is
// evaluated once per bar.
#include <algorithm>
#include <cmath>

#include "formula/functions/BuiltinCache.h"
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

  if (n == 0) {  // from the first bar, a running value only
    BuiltinCacheBlock *block = list.FindContinuing(context, argument);
    double result = 0;
    if (block != nullptr) {
      WindowPayload *p = block->Payload<WindowPayload>();
      const double v = Stored(op, EvaluateArg(x, context));
      const double count = static_cast<double>(bar) + 1;
      switch (op) {
        case WindowOp::Ma:
          p->running += v;
          result = p->running / count;
          break;
        case WindowOp::Hhv:
          if (v > p->running) p->running = v;
          result = p->running;
          break;
        case WindowOp::Llv:
          if (p->running > v) p->running = v;
          result = p->running;
          break;
        case WindowOp::Wma:
          p->running += count * v;
          result = p->running / (count * (count + 1) / 2);
          break;
        default:
          p->running += v;
          result = p->running;
          break;
      }
      block->lastBar = bar;
    } else {
      block = list.Take(context, argument);
      Fold f{op};
      CZkIndexCalcContext copy = *context;
      for (uint32_t j = 0; j <= bar; ++j) {
        copy.bar = j;
        f.Add(Stored(op, x != nullptr ? x->Evaluate(&copy) : 0.0));
      }
      result = f.Result(static_cast<double>(bar) + 1);
      if (block != nullptr) {
        block->Payload<WindowPayload>()->running = f.value;
      }
    }
    list.FinishBar(context, block);
    return result;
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
        result = op == WindowOp::Ma ? p->running / window : p->running;
      } else {
        result = ReduceRing(op, p->ring, kWindowRing, block->ringHead, window);
      }
    }
    block->lastBar = bar;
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
