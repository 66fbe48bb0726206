// The evaluation context handed to expressions and built-ins: which bars,
// which bar, which instrument, and the pass it belongs to.
#pragma once

#include <cstdint>

#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"

class CZkIndexBase;

struct CZkIndexCalcContext {
  uint8_t seriesType = 0;
  int32_t period = 0;
  char code[32] = {};
  const StkNameRecord *nameRecord = nullptr;
  const KLineRecord *bars = nullptr;
  uint32_t end = 0;           // end of the bar range (exclusive)
  uint32_t bar = 0;           // bar being computed
  uint32_t priceDivisor = 0;
  CZkIndexBase *index = nullptr;
  int32_t serial = 0;         // unique per pass
};

// Whether the calculation under way has run past its pane's time limit:
// the evaluation loops ask at each bar and stop. Always false without a limit.
bool CalculationStopped();

// The next context serial: a process-wide counter that starts at 1.
int32_t NextContextSerial();

// The last bar whose time is at or before time; -1 when there is none.
int FindBarAtOrBefore(const KLineRecord *bars, uint32_t count, uint32_t time);

// Scratch series of at least n doubles for evaluation over many bars at once,
// kept from one calculation to the next; null when it cannot be had.
double *TakeScratchSeries(uint32_t n);
// Gives a scratch series back; null is ignored.
void GiveBackScratchSeries(double *series);

// A scratch series held for a scope, taken when first asked for.
class ScratchSeries {
 public:
  explicit ScratchSeries(uint32_t n) : n_(n) {}
  ~ScratchSeries() { GiveBackScratchSeries(data_); }
  ScratchSeries(const ScratchSeries &) = delete;
  ScratchSeries &operator=(const ScratchSeries &) = delete;
  double *get() {
    if (data_ == nullptr) {
      data_ = TakeScratchSeries(n_);
    }
    return data_;
  }

 private:
  uint32_t n_;
  double *data_ = nullptr;
};
