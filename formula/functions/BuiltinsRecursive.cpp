// Recursive averages, references, event counters and crossing tests.
#include <algorithm>

#include "formula/functions/BuiltinCache.h"
#include "formula/functions/BuiltinHistory.h"
#include "formula/functions/Builtins.h"

namespace {

BuiltinCacheList g_smaList(BuiltinPool::State);
BuiltinCacheList g_dmaList(BuiltinPool::State);
BuiltinCacheList g_emaList(BuiltinPool::State);
BuiltinCacheList g_valueWhenList(BuiltinPool::State);
BuiltinCacheList g_barsLastList(BuiltinPool::State);
BuiltinCacheList g_barsSinceList(BuiltinPool::State);
BuiltinCacheList g_crossList(BuiltinPool::Window);
BuiltinCacheList g_longCrossList(BuiltinPool::Window);

bool IsLastBar(const CZkIndexCalcContext *context) { return context->bar + 1 == context->end; }

// A state block taken after a from-scratch computation (not on the last bar).
BuiltinCacheBlock *TakeAfter(BuiltinCacheList &list, const CZkIndexCalcContext *context, const void *callSite) {
  return IsLastBar(context) ? nullptr : list.Take(context, callSite);
}

// One step of a recursive average at bar j; false leaves Y unchanged.
using AverageStep = double (*)(double y, CZkIndexFunctionParam *argument, const CZkIndexCalcContext *at, void *data);

// The value at the current bar without a block to continue from: the kept
// value of the bar, or a walk from the last kept bar (from bar 0, seeded
// with X there, when none is kept), keeping each value on the way.
template <AverageStep step>
double WalkToBar(CZkIndexFunctionParam *argument, const CZkIndexCalcContext *context, void *data,
                 CZkIndexCallHistory *history) {
  const uint32_t bar = context->bar;
  if (history != nullptr && bar < history->Count()) {
    return history->At(bar);
  }
  CZkIndexCalcContext copy = *context;
  uint32_t j = 1;
  double y = 0;
  if (history != nullptr && history->Count() > 0) {
    j = history->Count();
    y = history->At(j - 1);
  } else {
    copy.bar = 0;
    y = EvaluateArg(argument, &copy);
    if (history != nullptr) {
      history->Record(0, y);
    }
  }
  for (; j <= bar; ++j) {
    copy.bar = j;
    y = step(y, argument, &copy, data);
    if (history != nullptr) {
      history->Record(j, y);
    }
  }
  return y;
}

// The step is a template argument so that it is compiled into the walk.
template <AverageStep step>
double RecursiveAverage(BuiltinCacheList &list, const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument,
                        void *data) {
  list.BeginCall(context);
  BuiltinCacheBlock *block = list.FindContinuing(context, argument);
  CZkIndexCallHistory *history = CallHistoryFor(context, argument);
  double y = 0;
  if (block != nullptr) {
    StatePayload *p = block->Payload<StatePayload>();
    y = step(p->a, argument, context, data);
    p->a = y;
    block->lastBar = context->bar;
    if (history != nullptr) {
      history->Record(context->bar, y);
    }
  } else {
    y = WalkToBar<step>(argument, context, data, history);
    block = TakeAfter(list, context, argument);
    if (block != nullptr) {
      block->Payload<StatePayload>()->a = y;
    }
  }
  list.FinishBar(context, block);
  return y;
}

struct SmaWeights {
  double n;
  double m;
};

double SmaStep(double y, CZkIndexFunctionParam *argument, const CZkIndexCalcContext *at, void *data) {
  const SmaWeights *w = static_cast<const SmaWeights *>(data);
  return SmaStepValue(EvaluateArg(argument, at), y, w->n, w->m);
}

double DmaStep(double y, CZkIndexFunctionParam *argument, const CZkIndexCalcContext *at, void *) {
  const double a = EvaluateArg(Argument(argument, 1), at);
  if (a > 0 && a <= 1) {
    return a * EvaluateArg(argument, at) + (1 - a) * y;
  }
  return y;
}

double EmaStep(double y, CZkIndexFunctionParam *argument, const CZkIndexCalcContext *at, void *) {
  const double x = EvaluateArg(argument, at);
  double nValue = EvaluateArg(Argument(argument, 1), at);
  if (nValue < 0) {
    nValue = 0;
  }
  return EmaStepValue(x, y, static_cast<double>(TruncCount(nValue)));
}

// Pairs of A and B of the last 512 bars in the two halves of a window ring.
struct PairRing {
  BuiltinCacheBlock *block;
  uint32_t held;  // pairs held, at most 512

  double *A() { return block->Payload<WindowPayload>()->ring; }
  double *B() { return block->Payload<WindowPayload>()->ring + kCrossRing; }
  void Push(double a, double b) {
    if (held < kCrossRing) {
      A()[held] = a;
      B()[held] = b;
      ++held;
    } else {
      A()[block->ringHead] = a;
      B()[block->ringHead] = b;
      block->ringHead = (block->ringHead + 1) % kCrossRing;
    }
  }
  // The pair d bars back from the newest (d < held).
  uint32_t Slot(uint32_t d) const {
    return held < kCrossRing ? held - 1 - d : (block->ringHead + kCrossRing - 1 - d) % kCrossRing;
  }
};

// Runs a crossing test over the ring or, without a block, over the
// arguments evaluated bar by bar (verdict from pairs back from the newest).
template <typename Verdict>
double CrossFunction(BuiltinCacheList &list, const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument,
                     Verdict verdictOf) {
  CZkIndexFunctionParam *a = argument;
  CZkIndexFunctionParam *b = Argument(argument, 1);
  list.BeginCall(context);
  const uint32_t bar = context->bar;
  BuiltinCacheBlock *block = list.FindContinuing(context, argument);
  double result = 0;
  if (block != nullptr) {
    PairRing ring{block, std::min<uint32_t>(kCrossRing, block->lastBar + 1)};
    ring.Push(EvaluateArg(a, context), EvaluateArg(b, context));
    result = verdictOf([&](uint32_t d, double *va, double *vb) {
      if (d >= ring.held) return false;
      *va = ring.A()[ring.Slot(d)];
      *vb = ring.B()[ring.Slot(d)];
      return true;
    });
    block->lastBar = bar;
  } else {
    block = IsLastBar(context) ? nullptr : list.Take(context, argument);
    const uint32_t w = std::min<uint32_t>(bar, kCrossRing - 1);
    if (block != nullptr) {
      // Every pair of the window goes into the ring, oldest first, so that
      // the next bars continue from a complete ring.
      PairRing ring{block, 0};
      CZkIndexCalcContext copy = *context;
      for (uint32_t j = bar - w; j <= bar; ++j) {
        copy.bar = j;
        const double va = EvaluateArg(a, &copy);
        ring.Push(va, EvaluateArg(b, &copy));
      }
      result = verdictOf([&](uint32_t d, double *va, double *vb) {
        if (d >= ring.held) return false;
        *va = ring.A()[ring.Slot(d)];
        *vb = ring.B()[ring.Slot(d)];
        return true;
      });
    } else {
      result = verdictOf([&](uint32_t d, double *va, double *vb) {
        if (d > w) return false;
        CZkIndexCalcContext copy = *context;
        copy.bar = bar - d;
        *va = EvaluateArg(a, &copy);
        *vb = EvaluateArg(b, &copy);
        return true;
      });
    }
  }
  list.FinishBar(context, block);
  return result;
}

}  // namespace

double BuiltinSma(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double nValue = EvaluateArg(Argument(argument, 1), context);
  const double m = EvaluateArg(Argument(argument, 2), context);
  if (!(nValue > 0)) {
    return 0;
  }
  const double n = static_cast<double>(TruncCount(nValue));
  if (n < 1 || !(m > 0) || m > n) {
    return 0;
  }
  SmaWeights weights{n, m};
  return RecursiveAverage<SmaStep>(g_smaList, context, argument, &weights);
}

double BuiltinDma(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return RecursiveAverage<DmaStep>(g_dmaList, context, argument, nullptr);
}

double BuiltinEma(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return RecursiveAverage<EmaStep>(g_emaList, context, argument, nullptr);
}

double BuiltinRef(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double nValue = EvaluateArg(Argument(argument, 1), context);
  if (nValue < 0) {
    return 0;
  }
  const int64_t n = TruncCount(nValue);
  const uint32_t j = n >= static_cast<int64_t>(context->bar) ? 0 : static_cast<uint32_t>(context->bar - n);
  return EvaluateArgAt(argument, context, j);
}

double BuiltinRefX(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double nValue = EvaluateArg(Argument(argument, 1), context);
  if (nValue < 0 || context->end == 0) {
    return 0;
  }
  const int64_t n = TruncCount(nValue);
  const int64_t last = static_cast<int64_t>(context->end) - 1;
  const int64_t j = std::min<int64_t>(static_cast<int64_t>(context->bar) + n, last);
  return EvaluateArgAt(argument, context, static_cast<uint32_t>(j));
}

double BuiltinValueWhen(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  CZkIndexFunctionParam *a = Argument(argument, 1);
  g_valueWhenList.BeginCall(context);
  BuiltinCacheBlock *block = g_valueWhenList.FindContinuing(context, argument);
  double result = 0;
  if (block != nullptr) {
    StatePayload *p = block->Payload<StatePayload>();
    if (EvaluateArg(argument, context) != 0) {
      p->a = EvaluateArg(a, context);
    }
    result = p->a;
    block->lastBar = context->bar;
  } else {
    CZkIndexCalcContext copy = *context;
    for (int64_t j = context->bar; j >= 0; --j) {
      copy.bar = static_cast<uint32_t>(j);
      if (EvaluateArg(argument, &copy) != 0) {
        result = EvaluateArg(a, &copy);
        break;
      }
    }
    block = TakeAfter(g_valueWhenList, context, argument);
    if (block != nullptr) {
      block->Payload<StatePayload>()->a = result;
    }
  }
  g_valueWhenList.FinishBar(context, block);
  return result;
}

double BuiltinBarsLast(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  g_barsLastList.BeginCall(context);
  BuiltinCacheBlock *block = g_barsLastList.FindContinuing(context, argument);
  double result = 0;
  if (block != nullptr) {
    StatePayload *p = block->Payload<StatePayload>();
    p->a = EvaluateArg(argument, context) != 0 ? 0.0 : p->a + 1;
    result = p->a;
    block->lastBar = context->bar;
  } else {
    uint32_t j = context->bar;
    CZkIndexCalcContext copy = *context;
    while (j > 0) {
      copy.bar = j;
      if (EvaluateArg(argument, &copy) != 0) {
        break;
      }
      --j;
    }
    result = static_cast<double>(context->bar - j);
    block = TakeAfter(g_barsLastList, context, argument);
    if (block != nullptr) {
      block->Payload<StatePayload>()->a = result;
    }
  }
  g_barsLastList.FinishBar(context, block);
  return result;
}

// Bars since the first bar (bar 0 included) at which X was true, 0 before it;
// the block remembers whether that bar has been seen, so that the cached and
// the from-scratch paths give the same series.
double BuiltinBarsSince(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  g_barsSinceList.BeginCall(context);
  BuiltinCacheBlock *block = g_barsSinceList.FindContinuing(context, argument);
  double result = 0;
  if (block != nullptr) {
    StatePayload *p = block->Payload<StatePayload>();
    if (p->state != 0) {
      p->a += 1;
    } else if (EvaluateArg(argument, context) != 0) {
      p->state = 1;
      p->a = 0;
    }
    result = p->a;
    block->lastBar = context->bar;
  } else {
    const uint32_t bar = context->bar;
    CZkIndexCalcContext copy = *context;
    uint32_t j = 0;
    bool seen = false;
    while (j < bar) {
      copy.bar = j;
      if (EvaluateArg(argument, &copy) != 0) {
        seen = true;
        break;
      }
      ++j;
    }
    result = static_cast<double>(bar - j);
    block = TakeAfter(g_barsSinceList, context, argument);
    if (block != nullptr) {
      StatePayload *p = block->Payload<StatePayload>();
      if (!seen) {
        copy.bar = bar;
        seen = EvaluateArg(argument, &copy) != 0;
      }
      p->state = seen ? 1 : 0;
      p->a = result;
    }
  }
  g_barsSinceList.FinishBar(context, block);
  return result;
}

double BuiltinCross(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return CrossFunction(g_crossList, context, argument, [](auto pairAt) {
    double a = 0, b = 0;
    if (!pairAt(0, &a, &b) || !(a > b)) {
      return 0.0;
    }
    for (uint32_t d = 1; pairAt(d, &a, &b); ++d) {
      if (a < b) return 1.0;
      if (a > b) return 0.0;
    }
    return 0.0;
  });
}

double BuiltinLongCross(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const uint32_t n = std::min<uint32_t>(
      static_cast<uint32_t>(TruncCount(EvaluateArg(Argument(argument, 2), context))), kCrossRing - 1);
  return CrossFunction(g_longCrossList, context, argument, [n](auto pairAt) {
    double a = 0, b = 0;
    if (n == 0 || !pairAt(0, &a, &b) || !(a > b)) {
      return 0.0;
    }
    for (uint32_t d = 1; d < n; ++d) {
      if (!pairAt(d, &a, &b) || a > b) return 0.0;
    }
    return pairAt(n, &a, &b) && a < b ? 1.0 : 0.0;
  });
}
