// Records of the local history files (bars, ticks, trend points, history
// trend days) and of the K-line reply's bars, with the file kinds of the bar
// files. All packed, little-endian, sizes fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "market/calendar/PackedTime.h"
#include "market/series/KLineRecord.h"

#pragma pack(push, 1)

// One bar of a K-line reply: 2 unused bytes, the bar's time, then bytes 4-43
// of the file record (close through sideVolume) in the same order.
struct WireBar {
  uint16_t unused;
  PackedMinuteStamp time;
  int32_t close;
  int32_t open;
  int32_t high;
  int32_t low;
  double volume;
  int32_t openInt;
  float amount;
  int32_t settle;
  float sideVolume;
};
static_assert(sizeof(WireBar) == 46);
static_assert(offsetof(WireBar, time) == 2);
static_assert(offsetof(WireBar, close) == 6);
static_assert(offsetof(WireBar, volume) == 22);
static_assert(offsetof(WireBar, sideVolume) == 42);

// The time field of history requests: a 16-bit zero, then a minute stamp.
struct RequestStamp {
  uint16_t unused;
  PackedMinuteStamp stamp;
};
static_assert(sizeof(RequestStamp) == 6);

// Head of the tick files (.tk1 and .nt2).
struct TickFileHeader {
  DateTimeRecord created;  // market time when the file was created
  int32_t announced;       // .tk1: ticks the server announced for the day; .nt2: 0
};
static_assert(sizeof(TickFileHeader) == 28);

struct TickRecord {
  PackedSecondStamp time;
  uint8_t direction;  // 1, 2, or other (neutral)
  int32_t price;
  double volume;         // cumulative volume of the day at this tick
  float secondQuantity;  // a second cumulative quantity of the tick
};
static_assert(sizeof(TickRecord) == 21);
static_assert(offsetof(TickRecord, price) == 5);
static_assert(offsetof(TickRecord, volume) == 9);
static_assert(offsetof(TickRecord, secondQuantity) == 17);

// Head of .tr4, of a received history day file and of each day block of the
// multi-day history file. Bytes 25-48 come from the server's reply.
struct TrendHeader {
  DateTimeRecord time;  // .tr4: market time of writing; history days: the day's date, time 0
  uint8_t pointFormat;  // 2, or another value
  int32_t prevClose;
  int32_t prevSettle;
  uint32_t prevOpenInt;
  float secondSideVolume;
  float firstSideVolume;
  uint32_t dayVolume;  // no meaning in history days
};
static_assert(sizeof(TrendHeader) == 49);
static_assert(offsetof(TrendHeader, pointFormat) == 24);
static_assert(offsetof(TrendHeader, prevClose) == 25);
static_assert(offsetof(TrendHeader, dayVolume) == 45);

// One minute of today's trend (.tr4).
struct TrendPoint {
  int32_t price;    // last price of the minute; 0 when the minute had no trade
  double volume;    // cumulative
  int32_t openInt;  // formats other than 2
  double amount;    // cumulative
  int32_t open;
  int32_t high;
  int32_t low;
  float otherVolume;  // volume - sideVolume (formats other than 2)
  float sideVolume;   // formats other than 2
  int16_t counter2;   // format 2 and live points
  int16_t counter3;
  int32_t counter1;
  int32_t avgPrice;  // formats other than 2
};
static_assert(sizeof(TrendPoint) == 56);
static_assert(offsetof(TrendPoint, amount) == 16);
static_assert(offsetof(TrendPoint, otherVolume) == 36);
static_assert(offsetof(TrendPoint, counter2) == 44);
static_assert(offsetof(TrendPoint, counter1) == 48);
static_assert(offsetof(TrendPoint, avgPrice) == 52);

// One minute of a history day.
struct HistoryTrendPoint {
  int32_t price;
  int32_t avgPrice;
  int32_t openInt;
  double volume;
  double amount;
  int32_t counter1;  // format 2
  int16_t counter2;
  int16_t counter3;
  double otherVolume;  // volume - sideVolume
  double sideVolume;
};
static_assert(sizeof(HistoryTrendPoint) == 52);
static_assert(offsetof(HistoryTrendPoint, volume) == 12);
static_assert(offsetof(HistoryTrendPoint, counter1) == 28);
static_assert(offsetof(HistoryTrendPoint, otherVolume) == 36);
static_assert(offsetof(HistoryTrendPoint, sideVolume) == 44);

#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<WireBar>);
static_assert(std::is_trivially_copyable_v<TickRecord>);
static_assert(std::is_trivially_copyable_v<TrendHeader>);
static_assert(std::is_trivially_copyable_v<TrendPoint>);
static_assert(std::is_trivially_copyable_v<HistoryTrendPoint>);

inline void ClearRequestStamp(RequestStamp &r) {
  r.unused = 0;
  r.stamp = PackedMinuteStamp(0);
}

inline RequestStamp MakeRequestStamp(PackedMinuteStamp stamp) {
  RequestStamp r;
  r.unused = 0;
  r.stamp = stamp;
  return r;
}

// Minute, day and month copied; hours 25-47 lose 24 (24 stays); year 0.
inline PackedMinuteStamp SecondStampToMinuteStamp(PackedSecondStamp s) {
  uint32_t hour = s.Hour();
  if (hour > 24) hour -= 24;
  return PackedMinuteStamp::Make(0, s.Month(), s.Day(), hour, s.Minute());
}

// Bar file kinds (the file kind of ReadKLineFile).
enum : int32_t {
  kBarFileMin1 = 1,   // min1\<code>.m12
  kBarFileMin5 = 4,   // min5\<code>.mi2
  kBarFileMin60 = 7,  // min60\<code>.hr2
  kBarFileDay = 8,    // day\<code>.da2
};

struct BarFileKind {
  const char *folder;     // sub-folder of the market's data folder
  const char *extension;  // with the dot
};

// Sub-folder and extension of a bar file kind; false for another value.
inline bool BarFileKindOf(int32_t kind, BarFileKind &out) {
  switch (kind) {
    case kBarFileMin1:
      out = {"min1", ".m12"};
      return true;
    case kBarFileMin5:
      out = {"min5", ".mi2"};
      return true;
    case kBarFileMin60:
      out = {"min60", ".hr2"};
      return true;
    case kBarFileDay:
      out = {"day", ".da2"};
      return true;
    default:
      out = {nullptr, nullptr};
      return false;
  }
}
