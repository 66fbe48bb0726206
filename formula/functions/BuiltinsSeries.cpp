// Parabolic SAR, zigzag and the whole-series signal built-ins.
#include <algorithm>

#include "core/base/Memory.h"
#include "formula/functions/BuiltinCache.h"
#include "formula/functions/Builtins.h"

namespace {

void FreeArray(BuiltinCacheBlock *block) {
  StatePayload *p = block->Payload<StatePayload>();
  MemFree(p->array);
  p->array = nullptr;
}

BuiltinCacheList g_sarList(BuiltinPool::State);
BuiltinCacheList g_sarZenkList(BuiltinPool::State);
BuiltinCacheList g_zigList(BuiltinPool::State, FreeArray);
BuiltinCacheList g_backSetList(BuiltinPool::State, FreeArray);
BuiltinCacheList g_filterList(BuiltinPool::State, FreeArray);

constexpr int32_t kRising = 2;
constexpr int32_t kFalling = -2;
constexpr int32_t kRisingNext = 1;
constexpr int32_t kFallingNext = -1;

struct BarPrices {
  const CZkIndexCalcContext *context;
  double High(uint32_t j) const { return Price(context, context->bars[j].high); }
  double Low(uint32_t j) const { return Price(context, context->bars[j].low); }
  double Close(uint32_t j) const { return Price(context, context->bars[j].close); }
  double MaxHigh(uint32_t from, uint32_t to) const {
    double m = High(from);
    for (uint32_t j = from + 1; j <= to; ++j) m = std::max(m, High(j));
    return m;
  }
  double MinLow(uint32_t from, uint32_t to) const {
    double m = Low(from);
    for (uint32_t j = from + 1; j <= to; ++j) m = std::min(m, Low(j));
    return m;
  }
};

// Acceleration settings from S and M (percent), read when a state needs them.
struct Acceleration {
  CZkIndexFunctionParam *argument;
  const CZkIndexCalcContext *context;
  double S() const { return EvaluateArg(Argument(argument, 1), context) * 0.01; }
  double M() const { return EvaluateArg(Argument(argument, 2), context) * 0.01; }
  double Start() const { return std::min(S(), M()); }
  double Step(double af) const { return std::min(af + S(), M()); }
};

double SarFunction(bool zenk, BuiltinCacheList &list, const CZkIndexCalcContext *context,
                   CZkIndexFunctionParam *argument) {
  if (context->bars == nullptr || context->bar >= context->end) {
    return 0;
  }
  const double nValue = EvaluateArg(argument, context);
  if (!(nValue > 0)) {
    return 0;
  }
  const int64_t n = TruncCount(nValue);
  if (n == 0) {
    return 0;
  }
  list.BeginCall(context);
  const uint32_t i = context->bar;
  const uint32_t b = static_cast<int64_t>(i) > n ? static_cast<uint32_t>(i - n) : 0;
  const uint32_t c = i > 0 ? i - 1 : 0;
  const BarPrices bars{context};
  const Acceleration acc{argument, context};
  BuiltinCacheBlock *block = list.FindContinuing(context, argument);
  const StatePayload previous = block != nullptr ? *block->Payload<StatePayload>() : StatePayload{};
  int32_t state = 0;
  double ep = previous.a;
  double af = previous.b;
  double sar = 0;
  const bool fallingStart = context->bars[c].close < context->bars[b].open;
  const int32_t from = block != nullptr ? previous.state : (fallingStart ? kFallingNext : kRisingNext);
  if (!zenk) {
    const uint32_t epFrom = std::min(b + 1, i);
    switch (from) {
      case kRising:
        sar = previous.c + (previous.a - previous.c) * previous.b;
        if (sar <= bars.Low(i)) {
          state = kRising;
          if (bars.High(i) > previous.a) af = acc.Step(af);
          ep = bars.MaxHigh(epFrom, i);
        } else {
          state = kFallingNext;
        }
        break;
      case kFalling:
        sar = previous.c + (previous.a - previous.c) * previous.b;
        if (bars.High(i) > sar) {
          state = kRisingNext;
        } else {
          state = kFalling;
          if (bars.Low(i) < previous.a) af = acc.Step(af);
          ep = bars.MinLow(epFrom, i);
        }
        break;
      case kFallingNext:
        sar = bars.MaxHigh(b, c);
        if (bars.High(i) > sar) {
          state = kRisingNext;
        } else {
          state = kFalling;
          af = acc.Start();
          ep = bars.MinLow(epFrom, i);
        }
        break;
      default:  // rising start
        sar = bars.MinLow(b, c);
        if (bars.Low(i) >= sar) {
          state = kRising;
          af = acc.Start();
          ep = bars.MaxHigh(epFrom, i);
        } else {
          state = kFallingNext;
        }
        break;
    }
  } else {
    const double low = bars.MinLow(b, c);
    const double high = bars.MaxHigh(b, c);
    bool rising = true;
    switch (from) {
      case kRising:
        af = previous.b;
        if (i == 0 || bars.High(i - 1) < bars.High(i)) af = acc.Step(af);
        sar = previous.c + (high - previous.c) * af;
        rising = true;
        break;
      case kFalling:
        af = previous.b;
        if (i == 0 || bars.Low(i) < bars.Low(i - 1)) af = acc.Step(af);
        sar = previous.c + (low - previous.c) * af;
        rising = false;
        break;
      case kFallingNext:
        af = acc.Start();
        sar = high + (low - high) * af;
        rising = false;
        break;
      default:
        af = acc.Start();
        sar = low + (high - low) * af;
        rising = true;
        break;
    }
    const double close = bars.Close(i);
    state = rising ? (sar <= close ? kRising : kFallingNext) : (close <= sar ? kFalling : kRisingNext);
  }
  if (block == nullptr && context->bar + 1 != context->end) {
    block = list.Take(context, argument);
  }
  if (block != nullptr) {
    StatePayload *p = block->Payload<StatePayload>();
    p->state = state;
    p->a = ep;
    p->b = af;
    p->c = sar;
    block->lastBar = i;
  }
  list.FinishBar(context, block);
  return sar;
}

// The whole-series block of a call site: built on its first call of the
// pass; null (after the warning on bar 0) when no block or array can be had.
template <typename Build>
BuiltinCacheBlock *WholeSeriesBlock(BuiltinCacheList &list, const CZkIndexCalcContext *context,
                                    CZkIndexFunctionParam *argument, Build build) {
  list.BeginCall(context);
  if (BuiltinCacheBlock *block = list.Find(argument); block != nullptr) {
    return block;
  }
  BuiltinCacheBlock *block = list.Take(context, argument);
  if (block == nullptr || !build(block->Payload<StatePayload>())) {
    if (block != nullptr) {
      list.Release(block);
    }
    if (context->bar == 0) {
      ShowBuiltinMemoryError();
    }
    return nullptr;
  }
  return block;
}

struct Vertex {
  uint32_t bar;
  int32_t price;
};

bool BuildZig(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument, StatePayload *p) {
  const uint32_t end = context->end;
  p->count = 0;
  if (end == 0 || context->bars == nullptr) {
    return true;
  }
  Vertex *v = static_cast<Vertex *>(MemAlloc(sizeof(Vertex) * end));
  if (v == nullptr) {
    return false;
  }
  p->array = v;
  const int64_t k = TruncCount(EvaluateArg(argument, context));
  const int mode = (k >= 0 && k <= 4) ? static_cast<int>(k) : 3;
  const double threshold = EvaluateArg(Argument(argument, 1), context) * 0.01;
  const KLineRecord *bars = context->bars;
  auto modePrice = [&](uint32_t j) {
    switch (mode) {
      case 0: return bars[j].open;
      case 1: return bars[j].high;
      case 2: return bars[j].low;
      default: return bars[j].close;
    }
  };
  uint32_t count = 0;
  if (end < 3) {
    for (uint32_t j = 0; j < end; ++j) {
      v[count++] = {j, modePrice(j)};
    }
    p->count = count;
    return true;
  }
  uint32_t a = 0;
  uint32_t b = 1;
  bool rising = bars[a].close <= bars[b].close;
  v[count++] = {0, mode == 4 ? (rising ? bars[0].low : bars[0].high) : modePrice(0)};
  v[count++] = {1, mode == 4 ? (rising ? bars[1].high : bars[1].low) : modePrice(1)};
  for (uint32_t j = 2; j < end; ++j) {
    rising = bars[a].close <= bars[b].close;
    const int32_t pB = mode == 4 ? (rising ? bars[b].high : bars[b].low) : modePrice(b);
    const int32_t r = mode == 4 ? (rising ? bars[j].low : bars[j].high) : modePrice(j);
    const int32_t q = mode == 4 ? (rising ? bars[j].high : bars[j].low) : modePrice(j);
    // A vertex price of 0 allows no reversal: its relative change counts as 0.
    bool reversal = false;
    if (pB != 0) {
      const double change = rising ? (static_cast<double>(pB) - r) / pB : (static_cast<double>(r) - pB) / pB;
      reversal = change >= threshold;
    }
    if (reversal) {
      v[count++] = {j, r};
      a = b;
      b = j;
    } else if (j == end - 1) {
      if (rising ? q < pB : q > pB) {
        v[count++] = {j, r};
      } else {
        v[count - 1] = {j, q};
      }
    } else if (rising ? q >= pB : q <= pB) {
      v[count - 1] = {j, q};
      b = j;
    }
  }
  p->count = count;
  return true;
}

double ZigValue(const CZkIndexCalcContext *context, const StatePayload *p) {
  const Vertex *v = static_cast<const Vertex *>(p->array);
  const uint32_t count = p->count;
  if (v == nullptr || count == 0) {
    return 0;
  }
  const uint32_t i = context->bar;
  double price = 0;
  if (i <= v[0].bar) {
    price = v[0].price;
  } else if (i >= v[count - 1].bar) {
    price = v[count - 1].price;
  } else {
    // The first vertex after the bar.
    const Vertex *after = std::upper_bound(v, v + count, i, [](uint32_t bar, const Vertex &x) { return bar < x.bar; });
    const Vertex *before = after - 1;
    if (before->bar == i) {
      price = before->price;
    } else {
      price = before->price + (static_cast<double>(i) - before->bar) * (static_cast<double>(after->price) - before->price) /
                                  (static_cast<double>(after->bar) - before->bar);
    }
  }
  return context->priceDivisor != 0 ? price / context->priceDivisor : price;
}

bool BitAt(const StatePayload *p, uint32_t bar) {
  const uint8_t *bits = static_cast<const uint8_t *>(p->array);
  return bits != nullptr && bar < p->count && (bits[bar / 8] & (1u << (bar % 8))) != 0;
}

uint8_t *NewBits(StatePayload *p, uint32_t end) {
  uint8_t *bits = static_cast<uint8_t *>(MemAlloc((static_cast<size_t>(end) + 7) / 8 + 1));
  p->array = bits;
  p->count = end;
  return bits;
}

}  // namespace

double BuiltinSar(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return SarFunction(false, g_sarList, context, argument);
}

double BuiltinSarZenk(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return SarFunction(true, g_sarZenkList, context, argument);
}

double BuiltinZig(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  if (context->end == 0) {
    return 0;
  }
  BuiltinCacheBlock *block = WholeSeriesBlock(g_zigList, context, argument, [&](StatePayload *p) {
    return BuildZig(context, argument, p);
  });
  if (block == nullptr) {
    return 0;
  }
  const double value = ZigValue(context, block->Payload<StatePayload>());
  g_zigList.FinishBar(context, block);
  return value;
}

double BuiltinBackSet(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  BuiltinCacheBlock *block = WholeSeriesBlock(g_backSetList, context, argument, [&](StatePayload *p) {
    const uint32_t end = context->end;
    uint8_t *bits = NewBits(p, end);
    if (bits == nullptr) {
      return false;
    }
    const int64_t m = TruncCount(EvaluateArg(Argument(argument, 1), context) + 0.5);
    if (m <= 0) {
      return true;
    }
    CZkIndexCalcContext copy = *context;
    for (uint32_t j = 0; j < end; ++j) {
      copy.bar = j;
      if (EvaluateArg(argument, &copy) == 0) {
        continue;
      }
      const int64_t low = std::max<int64_t>(0, static_cast<int64_t>(j) - m + 1);
      // Going down from j, a set bit means the rest of the range is set
      // already by an earlier, longer-reaching mark.
      for (int64_t k = j; k >= low; --k) {
        const uint8_t bit = static_cast<uint8_t>(1u << (k % 8));
        if ((bits[k / 8] & bit) != 0 && k != j) {
          break;
        }
        bits[k / 8] = static_cast<uint8_t>(bits[k / 8] | bit);
      }
    }
    return true;
  });
  if (block == nullptr) {
    return 0;
  }
  const double value = BitAt(block->Payload<StatePayload>(), context->bar) ? 1.0 : 0.0;
  g_backSetList.FinishBar(context, block);
  return value;
}

double BuiltinFilter(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  BuiltinCacheBlock *block = WholeSeriesBlock(g_filterList, context, argument, [&](StatePayload *p) {
    const uint32_t end = context->end;
    uint8_t *bits = NewBits(p, end);
    if (bits == nullptr) {
      return false;
    }
    // A negative count skips nothing: the scan always moves forward.
    const int64_t m = std::max<int64_t>(0, TruncCount(EvaluateArg(Argument(argument, 1), context) + 0.5));
    CZkIndexCalcContext copy = *context;
    for (int64_t j = 0; j < static_cast<int64_t>(end); ++j) {
      copy.bar = static_cast<uint32_t>(j);
      if (EvaluateArg(argument, &copy) != 0) {
        bits[j / 8] = static_cast<uint8_t>(bits[j / 8] | (1u << (j % 8)));
        j += std::min<int64_t>(m, end);
      }
    }
    return true;
  });
  if (block == nullptr) {
    return 0;
  }
  const double value = BitAt(block->Payload<StatePayload>(), context->bar) ? 1.0 : 0.0;
  g_filterList.FinishBar(context, block);
  return value;
}
