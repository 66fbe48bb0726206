// The tick model's construction, loading of trades, zoom and margins, and
// the rectangles the painter asks for.
#include <algorithm>
#include <cstdint>
#include <new>

#include "trend/Tick/Tick.h"
#include "trend/Tick/TickOpenInterest.h"

namespace tick_load {

constexpr int32_t kMinBuffer = 120;

// Records a buffer of count trades is given: max(120, 133 % of count).
size_t BufferSize(int32_t count) {
  // The product is taken in int64 so 133 % of a large count cannot overflow int32; for example
  // 1000 trades give 1330 records, and 50 trades give 66, which is raised to 120.
  const int64_t grown = static_cast<int64_t>(count) * 133 / 100;
  return static_cast<size_t>(std::max<int64_t>(kMinBuffer, grown));
}

}  // namespace tick_load

// Every title anchor starts with both coordinates set to kHiddenTitle until a layout places it.
_Tick::_Tick(int32_t zoomLevel) : Zoom(TickZoomForLevel(zoomLevel)) {
  for (TitleAnchor &title : Titles) title = {kHiddenTitle, kHiddenTitle};
}

void _Tick::SetZoomLevel(int32_t level) { Zoom = TickZoomForLevel(level); }

bool _Tick::LoadTicksWith(const TickRecord *ticks, int32_t count, const TickInstrumentFacts &facts) {
  Decimals = facts.Decimals;
  PriceDivisor = facts.PriceDivisor;
  MinuteCount = facts.MinuteCount;
  // A null array or a negative count loads as an empty day. The facts above are stored even then,
  // and also when the allocation below fails.
  if (ticks == nullptr || count < 0) count = 0;
  try {
    // The buffers only grow. When one is too small, both vectors are released before the larger
    // reserve so the old and new blocks are not held at once. Reserving BufferSize (1330 records
    // for 1000 trades) lets later loads up to that size reuse the buffers.
    if (Ticks.capacity() < static_cast<size_t>(count)) {
      const size_t size = tick_load::BufferSize(count);
      Ticks.clear();
      Ticks.shrink_to_fit();
      OpenInterest.clear();
      OpenInterest.shrink_to_fit();
      Ticks.reserve(size);
      OpenInterest.reserve(size);
    }
    Ticks.assign(ticks, ticks + count);
    OpenInterest.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc &) {
    Ticks.clear();
    OpenInterest.clear();
    TickCount = 0;
    ReportTickMemoryFailure();
    return false;
  }
  // Open interest is filled after the try block, one value per trade, through the shared rounding
  // of TickOpenInterest.
  for (int32_t i = 0; i < count; ++i) OpenInterest[static_cast<size_t>(i)] = TickOpenInterest(Ticks[static_cast<size_t>(i)]);
  TickCount = count;
  return true;
}

void _Tick::SetLayout(const RECT &whole, int32_t left, int32_t right, int32_t top, int32_t bottom) {
  WholeRect = whole;
  LeftMargin = left;
  RightMargin = right;
  TopMargin = top;
  BottomMargin = bottom;
}

RECT _Tick::GetInnerRect() const {
  // The top here is inset by twice TopMargin, while GetInnerBounds insets it by TopMargin only.
  return {WholeRect.left + LeftMargin, WholeRect.top + 2 * TopMargin, WholeRect.right - RightMargin,
          WholeRect.bottom - BottomMargin};
}

// No top margin is taken here; GetVolumeBand adds TopMargin to the same rectangle.
RECT _Tick::GetVolumeInnerRect() const {
  return {VolumeRect.left + LeftMargin, VolumeRect.top, VolumeRect.right - RightMargin,
          VolumeRect.bottom - BottomMargin};
}

RECT _Tick::GetVolumeRectLessBottom() const {
  RECT r = VolumeRect;
  r.bottom -= BottomMargin;
  return r;
}

void _Tick::GetVolumeBand(int32_t &top, int32_t &bottom) const {
  top = VolumeRect.top + TopMargin;
  bottom = VolumeRect.bottom - BottomMargin;
}

RECT _Tick::GetInnerBounds() const {
  return {WholeRect.left + LeftMargin, WholeRect.top + TopMargin, WholeRect.right - RightMargin,
          WholeRect.bottom - BottomMargin};
}
