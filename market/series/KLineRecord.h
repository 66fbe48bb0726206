// One bar of a K-line series, as stored in the history files and held in the
// series agents: prices are int32 in units of 1 / priceDivisor of the
// instrument's name record. Bars of a series are in ascending time order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "market/calendar/PackedTime.h"

#pragma pack(push, 1)
struct KLineRecord {
  PackedMinuteStamp time;  // day-based bars have hour and minute 0; the sort and search key
  int32_t close;
  int32_t open;
  int32_t high;
  int32_t low;
  double volume;
  int32_t openInt;         // open interest at the bar's end
  float amount;            // turnover
  int32_t settle;          // settlement
  float sideVolume;        // the part of the volume the server reports separately
  float otherVolume;       // volume - sideVolume, computed when the bar is received
};
#pragma pack(pop)
static_assert(sizeof(KLineRecord) == 48);
static_assert(offsetof(KLineRecord, close) == 4);
static_assert(offsetof(KLineRecord, volume) == 20);
static_assert(offsetof(KLineRecord, openInt) == 28);
static_assert(offsetof(KLineRecord, amount) == 32);
static_assert(offsetof(KLineRecord, settle) == 36);
static_assert(offsetof(KLineRecord, sideVolume) == 40);
static_assert(offsetof(KLineRecord, otherVolume) == 44);
static_assert(std::is_trivially_copyable_v<KLineRecord>);

struct StkNameRecord;

// Reference price of a bar: the instrument's choice between the bar's close
// and its settlement (ChooseRefPrice); 0 for a null bar.
int32_t GetBarRefPrice(const KLineRecord *bar, const StkNameRecord *record);
