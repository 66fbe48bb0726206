/*
 * Reads the CycleEnabled and CyclePeriods tables of CycleOrder position by position. A step always
 * returns the period of an enabled position, or -1.
 */
#include "frame/main/PeriodCycle.h"

#include "core/env/CycleOrder.h"

bool AnyCyclePeriod() { return FirstCyclePeriod() >= 0; }

int32_t FirstCyclePeriod() {
  for (int p = 0; p < kCyclePeriodCount; ++p)
    if (CycleEnabled[p] != 0) return CyclePeriods[p];
  return -1;
}

int32_t StepCyclePeriod(int32_t current, bool forward) {
  // This guard is required: the do-while below stops only at an enabled position, so with none
  // enabled it would never end.
  if (!AnyCyclePeriod()) return -1;
  int p = kCyclePeriodCount;
  for (int i = 0; i < kCyclePeriodCount; ++i) {
    if (CyclePeriods[i] == current) {
      p = i;
      break;
    }
  }
  // Going backwards from the not-found start, the first position tried is the last one.
  do {
    p = forward ? (p + 1) % kCyclePeriodCount : (p + kCyclePeriodCount - 1) % kCyclePeriodCount;
  } while (CycleEnabled[p] == 0);
  return CyclePeriods[p];
}
