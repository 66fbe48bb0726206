// What the last calculation of an indicator ran over, so that a request to
// update only the newest bars can tell whether the bars before them, the
// instrument, the series and the parameters are still those: when they are
// not, the indicator has to be calculated in full.
#pragma once

#include <cstdint>
#include <cstring>

#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"

// Whether two bars are the same to the byte; compared a word at a time,
// without a call.
inline bool SameBarRecord(const KLineRecord &a, const KLineRecord &b) {
  static_assert(sizeof(KLineRecord) % sizeof(uint64_t) == 0);
  const auto *pa = reinterpret_cast<const unsigned char *>(&a);
  const auto *pb = reinterpret_cast<const unsigned char *>(&b);
  uint64_t differ = 0;
  for (size_t i = 0; i < sizeof(KLineRecord); i += sizeof(uint64_t)) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, pa + i, sizeof x);
    std::memcpy(&y, pb + i, sizeof y);
    differ |= x ^ y;
  }
  return differ == 0;
}

class ZkIndexLastCalculation {
 public:
  static constexpr int kParams = 16;

  // What a calculation runs over.
  struct Inputs {
    const char *code = nullptr;  // 32 bytes at most
    uint8_t seriesType = 0;
    int32_t period = 0;
    const StkNameRecord *record = nullptr;
    const double *params = nullptr;  // kParams values
    const KLineRecord *bars = nullptr;
    uint32_t count = 0;
  };

  // Nothing to continue from.
  void Forget() { complete_ = false; }
  // A calculation over the inputs ran to its end; continued: it was an
  // update that Continues allowed from a start above 0 (the setting and
  // the first bar are those remembered).
  void Remember(const Inputs &inputs, bool continued);
  // Whether a calculation over the inputs may keep bars 0..start-1 of the
  // last one: the last one ran to its end over the same instrument, series
  // and parameters, and its first bar and its bar start - 1 are where they
  // were.
  bool Continues(const Inputs &inputs, uint32_t start) const;

  // The count of calculations of the indicator, one more for each.
  uint64_t NextGeneration() { return ++generation_; }

 private:
  bool SameSetting(const Inputs &inputs) const;

  bool complete_ = false;
  char code_[32] = {};
  uint8_t seriesType_ = 0;
  int32_t period_ = 0;
  const StkNameRecord *record_ = nullptr;
  uint32_t priceDivisor_ = 0;
  double params_[kParams] = {};
  uint32_t count_ = 0;
  KLineRecord first_ = {};
  KLineRecord kept_ = {};  // bar count_ - 3, the last one a later update keeps
  uint64_t generation_ = 0;
};
