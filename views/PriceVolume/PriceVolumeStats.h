// The price-volume statistics of a chart's side panel: how the day's ticks
// spread over prices, per side and in all, which part of the trades opened,
// closed or exchanged positions, and each side's average price and volume.
//
// Pure computation over the tick records: the caller gives the settings and
// the facts of the instrument and its market (PriceVolumeMarket.h reads them
// from the market store).
#pragma once

#include <cstdint>
#include <map>

#include "market/calendar/PackedTime.h"
#include "market/series/HistoryRecords.h"

// What the user limits the statistics to.
struct PriceVolumeSettings {
  int32_t VolLimit = 0;    // smallest trade counted, in lots; 0 none
  int32_t TimeMode = 0;    // 0 all, 1 the last TimeParam1 minutes, 2 a time range
  int32_t TimeParam1 = 0;  // mode 1: minutes; mode 2: start, minutes after midnight (1440 on: after the night's midnight)
  int32_t TimeParam2 = 0;  // mode 2: end in the same form
};

inline constexpr int32_t kPvTimeAll = 0;
inline constexpr int32_t kPvTimeRecent = 1;
inline constexpr int32_t kPvTimeRange = 2;

// The facts of the instrument and its market the statistics need.
struct PriceVolumeFacts {
  uint8_t marketType = 0;          // 1: futures, whose trades are classified by the open interest
  bool indexKind = false;          // no side split: everything counts for the short side
  uint16_t volumeUnit = 0;         // lots to volume for the size limit
  uint32_t priceDivisor = 1;       // prices are int32 values over it
  uint32_t prevOpenInterest = 0;   // the previous day's, before the first tick
  DateTimeRecord marketTime{};     // the market's current date-time, plain form
  // Night hours: times after midnight belong to the evening before.
  int32_t fridayValue = -1;
  bool endsAfterMidnight = false;
  int32_t dayClose = 0;            // minutes; 1440 and more after midnight
};

// Positions of the trade natures in PvNature.
enum PriceVolumeNature : int32_t {
  kPvLongExchange = 0,   // 多换
  kPvShortExchange = 1,  // 空换
  kPvDoubleOpen = 2,     // 双开
  kPvDoubleClose = 3,    // 双平
  kPvLongOpen = 4,       // 多开
  kPvShortOpen = 5,      // 空开
  kPvLongClose = 6,      // 多平
  kPvShortClose = 7,     // 空平
  kPvNatureCount = 8,
};

// Positions of the remainders (the part of a trade beyond the change of the
// open interest) in PvNatureRest.
enum PriceVolumeRest : int32_t {
  kPvRestLongOpen = 0,    // 多开
  kPvRestLongClose = 1,   // 多平
  kPvRestShortOpen = 2,   // 空开
  kPvRestShortClose = 3,  // 空平
  kPvRestCount = 4,
};

struct PriceVolumeStats {
  std::map<int32_t, int32_t> PvLong;   // volume per price of the long side's ticks
  std::map<int32_t, int32_t> PvShort;  // of the short side's ticks
  std::map<int32_t, int32_t> PvTotal;  // of all ticks
  int32_t PvMaxSide = 0;               // largest entry of PvLong and PvShort
  int32_t PvMaxTotal = 0;              // largest entry of PvTotal
  float PvNature[kPvNatureCount] = {};     // percentages of the total volume
  float PvNatureRest[kPvRestCount] = {};   // percentages of the total volume
  double PvLongAvg = 0.0;                  // average price of each side, real price
  double PvShortAvg = 0.0;
  double PvLongVolume = 0.0;               // volume of each side
  double PvShortVolume = 0.0;
};

// Recomputes the statistics from the ticks in record order. The maps are
// emptied first; without ticks nothing else changes.
void ComputePriceVolume(PriceVolumeStats &stats, const TickRecord *ticks, int32_t count,
                        const PriceVolumeSettings &settings, const PriceVolumeFacts &facts);

// A tick's time as a date-time record of the market's year, night hours
// unfolded (after midnight: hours 24-47 of the evening's date).
DateTimeRecord TickTimeRecord(const TickRecord &tick, const PriceVolumeFacts &facts);

// Moves the time back by the minutes, as that many single-minute steps
// (DateTimeRecord::PrevMinute) would, whole days at a time where it can.
void StepBackMinutes(DateTimeRecord &time, int64_t minutes);

// Adds to an int32 counter and truncates the sum toward zero; a sum beyond
// the int32 range stops at its end, a sum that is no number adds nothing.
int32_t AddTruncated(int32_t counter, double amount);
