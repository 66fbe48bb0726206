// The per-call-site cache of the built-ins that keep state from one bar of a
// pass to the next, its three block pools, and small helpers shared by the
// implementations.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexCalcContext.h"

class EBufferPool;

struct BuiltinCacheBlock {
  int32_t serial;           // the pass the block belongs to
  BuiltinCacheBlock *next;  // next block of the same function
  const void *callSite;     // the call's first argument expression
  uint32_t lastBar;         // last bar computed
  uint32_t ringHead;        // slot of the oldest ring value

  template <typename T>
  T *Payload() {
    return reinterpret_cast<T *>(this + 1);
  }
};
static_assert(sizeof(BuiltinCacheBlock) % 16 == 0);

inline constexpr uint32_t kWindowRing = 1024;
inline constexpr uint32_t kCrossRing = 512;
inline constexpr uint32_t kStatisticsRing = 8192;

struct WindowPayload {
  double ring[kWindowRing];  // CROSS and LONGCROSS: A in the first 512, B in the second
  double running;
};

struct StatisticsPayload {
  double ring[kStatisticsRing];
};

// The largest state record: a state code and three doubles (SAR); ZIG keeps
// a vertex count and an array, BACKSET and FILTER a bit array.
struct StatePayload {
  int32_t state;
  uint32_t count;
  double a;
  double b;
  double c;
  void *array;
};

enum class BuiltinPool { Window, Statistics, State };

// One list of blocks per built-in that caches. onRelease, when given, frees
// what a block's payload owns before the block goes back to its pool.
struct BuiltinCacheList {
  BuiltinCacheList(BuiltinPool pool, void (*onRelease)(BuiltinCacheBlock *) = nullptr);
  BuiltinCacheList(const BuiltinCacheList &) = delete;
  BuiltinCacheList &operator=(const BuiltinCacheList &) = delete;

  // Entry: releases every block when the list belongs to an earlier pass.
  void BeginCall(const CZkIndexCalcContext *context) {
    if (head != nullptr && head->serial != context->serial) {
      ReleaseAll();
    }
  }
  // The block of the call site, or null.
  BuiltinCacheBlock *Find(const void *callSite) const;
  // The block of the call site when it continues at this bar (its lastBar
  // is the bar before); a block that does not continue is released.
  BuiltinCacheBlock *FindContinuing(const CZkIndexCalcContext *context, const void *callSite);
  // A new block for the call site appended to the list (lastBar = the
  // current bar, ringHead 0); null when the pool has none.
  BuiltinCacheBlock *Take(const CZkIndexCalcContext *context, const void *callSite);
  // Unlinks and releases a block of the list.
  void Release(BuiltinCacheBlock *block);
  // Releases the block when the current bar is the last of the pass.
  void FinishBar(const CZkIndexCalcContext *context, BuiltinCacheBlock *block) {
    if (block != nullptr && context->bar + 1 == context->end) {
      Release(block);
    }
  }
  // Releases every block.
  void ReleaseAll();

  BuiltinCacheBlock *head = nullptr;
  BuiltinPool pool;
  void (*onRelease)(BuiltinCacheBlock *);
  BuiltinCacheList *nextList = nullptr;  // registry of all lists
};

// Whether the pools exist (between CreateBuiltinPools and DestroyBuiltinPools).
bool BuiltinPoolsCreated();

// --- Helpers -------------------------------------------------------------------

// Argument k (0-based) of a call; null past the end.
inline CZkIndexFunctionParam *Argument(CZkIndexFunctionParam *first, int k) {
  while (first != nullptr && k > 0) {
    first = first->next;
    --k;
  }
  return first;
}

inline double EvaluateArg(CZkIndexFunctionParam *arg, const CZkIndexCalcContext *context) {
  return arg != nullptr ? arg->Evaluate(context) : 0.0;
}

// The argument evaluated at another bar, through a copy of the context.
inline double EvaluateArgAt(CZkIndexFunctionParam *arg, const CZkIndexCalcContext *context, uint32_t bar) {
  if (arg == nullptr) {
    return 0.0;
  }
  CZkIndexCalcContext copy = *context;
  copy.bar = bar;
  return arg->Evaluate(&copy);
}

inline bool IsTrue(double v) { return v != 0.0 && !std::isnan(v); }

// A price field of a bar as a floating-point price.
inline double Price(const CZkIndexCalcContext *context, int32_t value) {
  return context->priceDivisor != 0 ? static_cast<double>(value) / context->priceDivisor : static_cast<double>(value);
}

// Shows the out-of-memory box of the whole-series functions.
void ShowBuiltinMemoryError();
