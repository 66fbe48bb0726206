// The records the intraday painters draw, shared by the day model and the
// tick model: points, horizontal scale lines and title anchors, with the
// instrument arithmetic both apply to prices and volumes. Header only, so
// that a model can use them without the day model's sources or the market
// store.
#pragma once

#include <cstdint>

#include "market/store/MarketRecords.h"
#include "platform/kernel/WinDef.h"

inline constexpr int32_t kGridLines = 61;  // horizontal scale lines of a pane
inline constexpr int32_t kGridHalf = 30;   // scale lines on one side of the reference

// One drawn point.
struct ChartPoint {
  int32_t x = 0;
  int32_t y = 0;
  float value = 0;  // price lines: price / divisor; average and lead: scaled price
  int32_t hour = 0;  // of the minute's label, 24-47 after midnight
  int32_t minute = 0;
  int32_t rawPrice = 0;
  double volume = 0;
  int32_t openInterest = 0;
  double amount = 0;
};

// Kinds of a horizontal price line.
inline constexpr uint8_t kGridAbove = 1;
inline constexpr uint8_t kGridReference = 2;
inline constexpr uint8_t kGridBelow = 3;

// One horizontal scale line.
struct GridLine {
  int32_t xLeft = 0;
  int32_t y = 0;
  int32_t xRight = 0;
  int32_t y2 = 0;
  float value = 0;    // price pane: display units; volume pane: volume
  float percent = 0;  // price pane: change against the reference; volume pane: 100 down to 0
  uint32_t oiValue = 0;  // volume pane of futures: open interest of the line
  uint8_t kind = 0;
  uint8_t visible = 0;
};

// Where the painter puts a title; x = y = -16 hides it. room is the
// painter's: the rectangle it last drew the title in.
struct TitleAnchor {
  int32_t x = 0;
  int32_t y = 0;
  RECT room{};
};
inline constexpr int32_t kHiddenTitle = -16;
inline constexpr int kDayTitle = 0;
inline constexpr int kPriceTitle = 1;
inline constexpr int kVolumeTitle = 2;

// The power of ten that turns the instrument's integer prices into steps of
// its shown decimals: 10 ^ (powers of ten in the divisor - decimals), at
// least 1; 0 without a name record.
inline int32_t DisplayFactorOf(const StkNameRecord *record) {
  if (record == nullptr) return 0;
  int32_t powers = 0;
  for (uint32_t d = record->priceDivisor; d / 10 > 0; d /= 10) ++powers;
  const int32_t decimals = record->nameFlags;
  int32_t factor = 1;
  for (int32_t k = decimals; k < powers; ++k) factor *= 10;
  return factor;
}

// The volume counting unit of a stored unit: 0 counts as 1.
inline uint32_t VolumeUnitOf(uint16_t tradeUnit) { return tradeUnit == 0 ? 1u : tradeUnit; }

// The volume counting unit that shown volumes and open-interest changes are
// divided by; a unit of 0, or no record, counts as 1.
inline uint32_t TrendVolumeUnit(const StkNameRecord *record) {
  return record != nullptr ? VolumeUnitOf(record->tradeUnit) : 1u;
}
