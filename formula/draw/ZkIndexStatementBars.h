// The bars at which the pane drawing paints a drawing statement: which chart
// bars, the bar before for the kinds that join two bars, and the
// indicator's bars their values sit at.
#pragma once

#include <cstdint>

#include "chart/routines/ChartRoutines.h"
#include "formula/draw/PaneWindow.h"
#include "formula/eval/ZkIndexDraw.h"

struct StatementBar {
  uint32_t bar;              // chart bar
  int32_t previousBar;       // the chart bar before (FILLRGN, PARTLINE), else -1
  uint32_t dataBar;          // the indicator's bar of `bar`
  int32_t previousDataBar;   // the indicator's bar of `previousBar`, else -1
};

namespace statementbars {

// fn(bar) for chart bars from..end-1 that map and whose condition bit is set.
template <class F>
void ForEachMarked(const CZkIndexDraw &d, const PaneWindow &w, uint32_t from, uint32_t end, F &&fn) {
  BarWalk walk(w);
  for (uint32_t i = from; i < end; ++i) {
    const uint32_t j = walk.At(i);
    if (j != kNoBar && d.GetMask(j)) fn(StatementBar{i, -1, j, -1});
  }
}

// The last chart bar at or before the first visible one whose condition bit
// is set, else the first visible bar: where a polyline enters the window.
inline uint32_t PolylineStart(const CZkIndexDraw &d, const PaneWindow &w) {
  for (uint32_t i = w.first + 1; i-- > 0;) {
    const uint32_t j = w.BarAt(i);
    if (j != kNoBar && d.GetMask(j)) return i;
  }
  return w.first;
}

}  // namespace statementbars

// Calls fn(StatementBar) for each bar at which the statement is painted, in
// order:
// - FILLRGN and PARTLINE from the second visible bar on, where the bit is
//   set and the chart bar before maps too (passed along);
// - POLYLINE from where it enters the window, where the bit is set;
// - DRAWLINE from the chart's first bar to the window's end, where the bit
//   is set;
// - DRAWKLINE and DRAWBARLINE at every visible bar;
// - the background kinds nowhere;
// - every other kind at the visible bars whose bit is set.
// Only bars that map onto the indicator's calculated bars take part.
template <class F>
void ForEachStatementBar(const CZkIndexDraw &d, const PaneWindow &w, F &&fn) {
  const uint32_t end = w.End();
  switch (d.kind) {
    case kDrawBkBmp:
    case kDrawGbk:
      return;
    case kFillRgn:
    case kPartLine: {
      BarWalk walk(w);
      uint32_t before = walk.At(w.first);  // the indicator's bar of chart bar i - 1
      for (uint32_t i = w.first + 1; i < end; ++i) {
        const uint32_t j = walk.At(i);
        if (j != kNoBar && d.GetMask(j) && before != kNoBar) {
          fn(StatementBar{i, static_cast<int32_t>(i - 1), j, static_cast<int32_t>(before)});
        }
        before = j;
      }
      return;
    }
    case kPolyLine:
      statementbars::ForEachMarked(d, w, statementbars::PolylineStart(d, w), end, fn);
      return;
    case kDrawLine:
      statementbars::ForEachMarked(d, w, 0, end, fn);
      return;
    case kDrawKLine:
    case kDrawBarLine:
      ForEachMappedBar(w, [&fn](uint32_t i, uint32_t j) { fn(StatementBar{i, -1, j, -1}); });
      return;
    default:
      statementbars::ForEachMarked(d, w, w.first, end, fn);
      return;
  }
}
