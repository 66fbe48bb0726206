// The cursor over the visible trades of the tick chart.
#include <algorithm>
#include <cstdint>

#include "trend/Tick/Tick.h"
#include "trend/Tick/TickMath.h"

// Takes the first visible point at or right of x and stores the trade's absolute index FirstTick +
// p; CursorY is left unchanged.
const TickRecord *_Tick::SetCursorX(int32_t x) {
  const int32_t count = std::min<int32_t>(VisibleTickCount, static_cast<int32_t>(PricePoints.size()));
  for (int32_t p = 0; p < count; ++p) {
    const ChartPoint &point = PricePoints[static_cast<size_t>(p)];
    if (point.x < x) continue;
    CursorTick = FirstTick + p;
    CursorX = point.x;
    return &Ticks[static_cast<size_t>(CursorTick)];
  }
  return nullptr;
}

const TickRecord *_Tick::CursorNext(int32_t &x, int32_t &y) { return MoveCursor(1, x, y); }

const TickRecord *_Tick::CursorPrev(int32_t &x, int32_t &y) { return MoveCursor(-1, x, y); }

// The wanted position is clamped into the window, so a cursor outside it lands on an end:
// FirstTick 100 with CursorTick -1 gives position 0, trade 100.
const TickRecord *_Tick::MoveCursor(int32_t step, int32_t &x, int32_t &y) {
  const int32_t count = std::min<int32_t>(VisibleTickCount, static_cast<int32_t>(PricePoints.size()));
  if (count <= 0) return nullptr;
  const int64_t wanted = static_cast<int64_t>(CursorTick) - FirstTick + step;
  const int32_t p = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, count - 1));
  CursorTick = FirstTick + p;
  const ChartPoint &point = PricePoints[static_cast<size_t>(p)];
  CursorX = x = point.x;
  y = point.y;
  return &Ticks[static_cast<size_t>(CursorTick)];
}

// Only an exact x hit counts; the first one wins.
int32_t _Tick::AverageAtX(int32_t x) const {
  for (const ChartPoint &point : AveragePoints) {
    if (point.x == x) return tick_math::Trunc(point.value);
  }
  return 0;
}
