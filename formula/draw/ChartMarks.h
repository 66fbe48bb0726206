// The user's open positions and pending orders in the charted contract, as
// the chart hands them to the main pane's drawing (at most four of each; a
// volume of 0 or less ends a list).
#pragma once

#include <cstdint>

struct ChartPositionMark {
  char direction;      // '0' long, else short
  int32_t volume;      // contracts held
  int32_t price;       // average price x 1000
  int32_t multiplier;  // value of one point per contract
};

struct ChartOrderMark {
  char direction;  // '0' buy, else sell
  char offset;     // '3' close today, '1' close, else open
  int32_t volume;  // contracts ordered
  int32_t price;   // order price x 1000
};

inline constexpr int kMaxChartMarks = 4;
