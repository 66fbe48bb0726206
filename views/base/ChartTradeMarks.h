// The user's own positions and working orders on a chart's instrument, as
// the main window hands them to a chart view, which draws them as marks.
// In-memory records: the fields keep their order, the sizes are not stored.
#pragma once

#include <cstdint>

inline constexpr int kChartMarkSlots = 4;
inline constexpr int kChartMarkCodeSize = 32;

struct ChartPositionMark {
  uint8_t Reserved[16];
  char Code[kChartMarkCodeSize];
  // Order direction: '0' for a position whose direction is '2', else '1'.
  char Direction;
  char Flag;
  int32_t Volume;
  // Average price × 1000 + 0.1, truncated.
  int32_t AveragePrice;
  int32_t ContractValue;
};

struct ChartOrderMark {
  uint8_t Reserved1[4];
  // The first 8 bytes of the trading link's order record.
  uint8_t OrderHead[8];
  uint8_t Reserved2[4];
  char Code[kChartMarkCodeSize];
  int32_t OrderNumber;
  char Direction;
  char OffsetFlag;
  int32_t TotalVolume;
  int32_t TradedVolume;
  // Limit price × 1000 + 0.1, truncated.
  int32_t LimitPrice;
};
