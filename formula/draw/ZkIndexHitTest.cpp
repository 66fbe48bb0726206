// Whether a mouse point lies on one of an indicator's painted outputs, and
// the background statements of the indicator and its chain.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/routines/ChartRoutines.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/draw/PaneGeometry.h"
#include "formula/draw/PaneWindow.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexVariable.h"

// File-local helpers, in a namespace of their own so that no neighbour in a
// batch of sources shares their names.
namespace indexhit {
namespace {

// Mouse distance below which a dot or the first point of a line is hit.
constexpr int kPointReach = 4;

uint32_t PriceDivisorOf(const StkNameRecord *record) {
  return record != nullptr && record->priceDivisor != 0 ? record->priceDivisor : 1;
}

// Where the pane puts values and bars.
struct PaneMapping {
  RECT pane;
  bool flip;
  double min;
  double pixelsPerUnit;
  double width;
  double gap;
  uint32_t first;

  int Row(double v) const { return ValueToY(pane, flip, v, min, pixelsPerUnit); }
  BarSlot Slot(uint32_t i) const { return BarSlotAt(pane, width, gap, static_cast<int64_t>(i) - first); }
};

// The point inside the box from `left` to `right` (exclusive) and from one
// row above the upper of two rows down to the lower row.
bool InBox(POINT p, int left, int right, int rowA, int rowB) {
  return p.x >= left && p.x < right && p.y >= std::min(rowA, rowB) - 1 && p.y < std::max(rowA, rowB) + 1;
}

bool NearPoint(POINT p, int x, int y) {
  return std::abs(static_cast<int64_t>(p.x) - x) < kPointReach && std::abs(static_cast<int64_t>(p.y) - y) < kPointReach;
}

// The double of data bar j when the buffer holds it and it is finite (a
// value that is not is a gap).
bool SeriesValue(const CZkIndexVariable &v, uint32_t j, double *value) {
  if (j >= v.valueBars) return false;
  *value = static_cast<const double *>(v.values)[j];
  return std::isfinite(*value);
}

// Candles and high-low bars: the slot one column wider each side, from the
// high's row to the low's.
bool HitsBars(const CZkIndexVariable &v, const PaneWindow &window, const PaneMapping &m, double divisor, POINT p) {
  const auto *records = static_cast<const KLineRecord *>(v.values);
  return AnyMappedBar(window, [&](uint32_t i, uint32_t j) {
    if (j >= v.valueBars) return false;
    const BarSlot slot = m.Slot(i);
    return InBox(p, slot.left - 1, slot.right + 1, m.Row(records[j].high / divisor), m.Row(records[j].low / divisor));
  });
}

// Towers: the rising block of the first price pair (states 0-3 and 6) and
// the falling block of the second (states 3-6).
bool HitsTowers(const CZkIndexVariable &v, const PaneWindow &window, const PaneMapping &m, double divisor, POINT p) {
  const auto *records = static_cast<const TowerRecord *>(v.values);
  return AnyMappedBar(window, [&](uint32_t i, uint32_t j) {
    if (j >= v.valueBars) return false;
    const TowerRecord &t = records[j];
    const BarSlot slot = m.Slot(i);
    const bool rising = (t.state >= 0 && t.state <= 3) || t.state == 6;
    const bool falling = t.state >= 3 && t.state <= 6;
    return (rising && InBox(p, slot.left - 1, slot.right + 1, m.Row(t.upTop / divisor), m.Row(t.upBottom / divisor))) ||
           (falling && InBox(p, slot.left - 1, slot.right + 1, m.Row(t.downA / divisor), m.Row(t.downB / divisor)));
  });
}

// Sticks and volume bars: from the value's row to the stick base's, over
// the slot (volume bars) or the centre column and the one left of it.
bool HitsSticks(const CZkIndexVariable &v, const PaneWindow &window, const PaneMapping &m, double max, POINT p) {
  const int baseRow = m.Row(StickBase(m.min, max));
  const bool overSlot = v.style == kStyleVolStick;
  return AnyMappedBar(window, [&](uint32_t i, uint32_t j) {
    double value;
    if (!SeriesValue(v, j, &value)) return false;
    const BarSlot slot = m.Slot(i);
    const int left = overSlot ? slot.left - 1 : slot.centre - 1;
    const int right = overSlot ? slot.right + 1 : slot.centre + 1;
    return InBox(p, left, right, m.Row(value), baseRow);
  });
}

bool HitsDots(const CZkIndexVariable &v, const PaneWindow &window, const PaneMapping &m, POINT p) {
  return AnyMappedBar(window, [&](uint32_t i, uint32_t j) {
    double value;
    return SeriesValue(v, j, &value) && NearPoint(p, m.Slot(i).centre, m.Row(value));
  });
}

// A line through the bar centres: near the first point of a piece, or on a
// segment to a point that differs from the one before; a visible bar
// without a value ends the piece.
bool HitsLine(const CZkIndexVariable &v, const PaneWindow &window, const PaneMapping &m, POINT p) {
  bool inPiece = false;
  POINT last{};
  BarWalk walk(window);
  for (uint32_t i = window.first; i < window.End(); ++i) {
    const uint32_t j = walk.At(i);
    double value;
    if (j == kNoBar || !SeriesValue(v, j, &value)) {
      inPiece = false;
      continue;
    }
    const POINT point{m.Slot(i).centre, m.Row(value)};
    if (!inPiece) {
      if (NearPoint(p, point.x, point.y)) return true;
      inPiece = true;
    } else if (point.x != last.x || point.y != last.y) {
      if (IsPointOnSegment(p, last, point)) return true;
    }
    last = point;
  }
  return false;
}

bool HitsOutput(const CZkIndexVariable &v, const PaneWindow &window, const PaneMapping &m, double max,
                double divisor, POINT p) {
  if ((v.flags & kVarOutput) == 0 || v.UsesSchemeColor0() || v.values == nullptr) return false;
  switch (v.style) {
    case kStyleKStick:
    case kStyleBarStick:
      return HitsBars(v, window, m, divisor, p);
    case kStyleTowerStick:
      return HitsTowers(v, window, m, divisor, p);
    case kStyleVolStick:
    case kStyleColorStick:
    case kStyleStick:
      return HitsSticks(v, window, m, max, p);
    case kStyleCircleDot:
    case kStylePointDot:
    case kStyleCrossDot:
      return HitsDots(v, window, m, p);
    case kStyleLine:
    case kStyleInternal:
      return v.lineThick != 0 && HitsLine(v, window, m, p);
    default:
      return false;  // point figures are never painted
  }
}

}  // namespace
}  // namespace indexhit

bool CZkIndex::HitTest(POINT point, const RECT &pane, uint32_t first, uint32_t count,
                       const PackedMinuteStamp *times, uint32_t timeCount, const KLineRecord *bars,
                       uint32_t barLength, double width, double gap, double min, double max, bool flip) const {
  using namespace indexhit;
  if (IsRelativeOverlay(flags) &&
      !GetValueRange(pane, first, count, times, timeCount, bars, barLength, &min, &max, flip, false)) {
    return false;
  }
  const PaneWindow window{first, count, times, timeCount, bars, barLength, barCount};
  const int height = PlotHeight(pane);
  if (!window.Overlaps() || height < 1) return false;
  const PaneMapping mapping{pane, flip, min, height / (max - min), width, gap, first};
  const double divisor = PriceDivisorOf(nameRecord);
  for (const CZkIndexVariable *v = variables; v != nullptr; v = v->next) {
    if (HitsOutput(*v, window, mapping, max, divisor, point)) return true;
  }
  return false;
}

void CZkIndex::DrawBackground(HDC dc, const char *code, uint8_t seriesType, int32_t period,
                              const StkNameRecord *record, const RECT &pane, uint32_t first, uint32_t count,
                              const PackedMinuteStamp *times, uint32_t timeCount, const KLineRecord *bars,
                              uint32_t barLength, uint8_t flag, bool chain) {
  using namespace indexhit;
  const PaneWindow window{first, count, times, timeCount, bars, barLength, barCount};
  if (!window.Overlaps()) return;  // nor the chain
  const uint32_t divisor = PriceDivisorOf(nameRecord);
  for (CZkIndexDraw *d = drawings; d != nullptr; d = d->next) {
    d->PaintBackground(dc, pane, this, code, seriesType, period, record, first, count, times, timeCount, bars,
                       barLength, divisor);
  }
  if (chain && next != nullptr) {
    next->DrawBackground(dc, code, seriesType, period, record, pane, first, count, times, timeCount, bars,
                         barLength, flag, chain);
  }
}
