// The evaluation context handed to expressions and built-ins: which bars,
// which bar, which instrument, and the pass it belongs to.
#pragma once

#include <cstdint>

#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"

class CZkIndex;

struct CZkIndexCalcContext {
  uint8_t seriesType = 0;
  int32_t period = 0;
  char code[32] = {};
  const StkNameRecord *nameRecord = nullptr;
  const KLineRecord *bars = nullptr;
  uint32_t end = 0;           // end of the bar range (exclusive)
  uint32_t bar = 0;           // bar being computed
  uint32_t priceDivisor = 0;
  CZkIndex *index = nullptr;
  int32_t serial = 0;         // unique per pass
};

// The next context serial: a process-wide counter that starts at 1.
int32_t NextContextSerial();

// The last bar whose time is at or before time; -1 when there is none.
int FindBarAtOrBefore(const KLineRecord *bars, uint32_t count, uint32_t time);
