// The values a call with a recursive walk (EMA, SMA, DMA, running sums) gave
// at each bar, kept from one calculation of its indicator to the next, so
// that an update of the newest bars continues from the bar before them
// instead of walking from the first bar. The calculation under way says
// which bars stay as they were; outside a calculation nothing is kept.
#pragma once

#include <cstdint>

#include "market/series/KLineRecord.h"

class CZkIndexBase;

// The calculation of one indicator under way (GUI thread only).
struct ZkIndexCalcScope {
  const CZkIndexBase *index = nullptr;
  const KLineRecord *bars = nullptr;
  uint32_t end = 0;         // bars of the calculation
  uint32_t keep = 0;        // bars 0..keep-1 are those of the indicator's last calculation
  uint64_t generation = 0;  // the indicator's count of calculations
  uint64_t pass = 0;        // unique to this calculation in the process, set by the guard
};

// The scope for the duration of one indicator's calculation.
class ZkIndexCalcScopeGuard {
 public:
  explicit ZkIndexCalcScopeGuard(const ZkIndexCalcScope &scope);
  ~ZkIndexCalcScopeGuard();
  ZkIndexCalcScopeGuard(const ZkIndexCalcScopeGuard &) = delete;
  ZkIndexCalcScopeGuard &operator=(const ZkIndexCalcScopeGuard &) = delete;

 private:
  const ZkIndexCalcScope *previous_;
  ZkIndexCalcScope scope_;
};

// The calculation under way, or null.
const ZkIndexCalcScope *CurrentCalcScope();

// The calculation under way when the context is one of its own (its
// indicator, over its bars), else null: the bars do not change until it ends.
const ZkIndexCalcScope *CalcScopeOf(const CZkIndexBase *index, const KLineRecord *bars, uint32_t end);

class CZkIndexCallHistory {
 public:
  explicit CZkIndexCallHistory(bool enabled) : enabled_(enabled) {}
  ~CZkIndexCallHistory();
  CZkIndexCallHistory(const CZkIndexCallHistory &) = delete;
  CZkIndexCallHistory &operator=(const CZkIndexCallHistory &) = delete;

  // Brings the kept values in line with the calculation under way: those of
  // bars it keeps stay, the rest go (all of them when a calculation of the
  // indicator went by without this call, or when the bars were replaced);
  // then room for the calculation's bars. False when the call keeps nothing
  // (its arguments read what changes without the bars changing) or the room
  // cannot be had.
  bool Join(const ZkIndexCalcScope &scope);

  // Bars 0..Count()-1 hold values.
  uint32_t Count() const { return count_; }
  double At(uint32_t bar) const { return values_[bar]; }
  // Adds the value of bar Count(); a value of a later bar is not kept.
  void Record(uint32_t bar, double value) {
    if (bar == count_ && bar < capacity_) {
      values_[count_++] = value;
    }
  }
  // Room for the values of bars from..end-1 (from <= Count(), end within
  // the calculation), which the caller writes; they count from then on.
  double *Extend(uint32_t from, uint32_t end);

 private:
  bool enabled_;
  uint64_t generation_ = 0;
  double *values_ = nullptr;  // MemAlloc
  uint32_t capacity_ = 0;
  uint32_t count_ = 0;
};
