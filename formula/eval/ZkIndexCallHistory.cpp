/*
 * Tracks the indicator calculation under way in a process-wide pointer. A guard installs its own
 * copy of the scope, numbered with a fresh pass, and restores the previous one when destroyed, so
 * nested calculations unwind in order. A call history joins that scope to learn how many stored
 * per-bar values still hold, grows its buffer in steps, and from then on only appends.
 */
#include "formula/eval/ZkIndexCallHistory.h"

#include <algorithm>
#include <cstring>

#include "core/base/Memory.h"

namespace {
const ZkIndexCalcScope *g_scope = nullptr;
uint64_t g_passes = 0;
constexpr uint32_t kHistoryStep = 2048;
}  // namespace

ZkIndexCalcScopeGuard::ZkIndexCalcScopeGuard(const ZkIndexCalcScope &scope) : previous_(g_scope), scope_(scope) {
  scope_.pass = ++g_passes;
  g_scope = &scope_;
}

ZkIndexCalcScopeGuard::~ZkIndexCalcScopeGuard() { g_scope = previous_; }

const ZkIndexCalcScope *CurrentCalcScope() { return g_scope; }

const ZkIndexCalcScope *CalcScopeOf(const CZkIndexBase *index, const KLineRecord *bars, uint32_t end) {
  const ZkIndexCalcScope *s = g_scope;
  // All three must match, so a call made for another indicator or over other bars never sees this
  // scope's keep count.
  return s != nullptr && s->index == index && s->bars == bars && s->end == end ? s : nullptr;
}

CZkIndexCallHistory::~CZkIndexCallHistory() { MemFree(values_); }

bool CZkIndexCallHistory::Join(const ZkIndexCalcScope &scope) {
  if (!enabled_) {
    return false;
  }
  if (scope.generation != generation_) {
    // Kept values hold only when this call took part in the calculation
    // before, which left bars 0..keep-1 as they were.
    count_ = scope.generation == generation_ + 1 ? std::min(count_, scope.keep) : 0;
    generation_ = scope.generation;
  }
  if (capacity_ >= scope.end) {
    return true;
  }
  // Rounds up to a multiple of the step: end 3000 gives 4096, and end 2048 stays 2048.
  const uint64_t wanted = (static_cast<uint64_t>(scope.end) + kHistoryStep - 1) / kHistoryStep * kHistoryStep;
  if (wanted > UINT32_MAX) {
    return false;
  }
  double *grown = static_cast<double *>(MemAlloc(sizeof(double) * wanted));
  if (grown == nullptr) {
    return false;
  }
  if (count_ > 0) {
    std::memcpy(grown, values_, sizeof(double) * count_);
  }
  MemFree(values_);
  values_ = grown;
  capacity_ = static_cast<uint32_t>(wanted);
  return true;
}

double *CZkIndexCallHistory::Extend(uint32_t from, uint32_t end) {
  if (from > count_ || end > capacity_) {
    return nullptr;
  }
  count_ = std::max(count_, end);
  return values_;
}
