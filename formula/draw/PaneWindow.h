// The visible window of a chart pane over the chart's bar times, and the
// bars an indicator was calculated for: which chart bars map to which of
// the indicator's bars.
#pragma once

#include <cstdint>

#include "chart/routines/ChartRoutines.h"
#include "market/calendar/PackedTime.h"
#include "market/series/KLineRecord.h"

struct PaneWindow {
  uint32_t first = 0;  // first visible chart bar
  uint32_t count = 0;  // visible chart bars
  const PackedMinuteStamp *times = nullptr;  // the chart's bar times, ascending
  uint32_t timeCount = 0;
  const KLineRecord *bars = nullptr;  // the indicator's own bars
  uint32_t barLength = 0;
  uint32_t calculated = 0;  // bars the indicator was calculated for

  // End of the visible chart bars (exclusive): min(timeCount, first + count).
  uint32_t End() const;
  // Whether there are calculated bars, bars and times, and the indicator's
  // bars overlap the window: the first visible time is not later than the
  // last calculated bar's and the indicator's first bar not later than the
  // last visible time.
  bool Overlaps() const;
  // The indicator's bar with chart bar i's exact time, when it lies before
  // the calculated count; kNoBar otherwise.
  uint32_t BarAt(uint32_t i) const;
};

// BarAt for chart bars asked in ascending order: each search goes on from
// the indicator's bar the last one reached instead of bisecting all of
// them. A chart bar before the last one asked starts the walk again; a
// time several bars share is answered by BarAt, as the bisection picks
// its own one of them.
class BarWalk {
 public:
  explicit BarWalk(const PaneWindow &window) : window_(window) {}
  uint32_t At(uint32_t i);

 private:
  uint32_t TimeOf(uint32_t j) const { return window_.bars[j].time.value; }
  // The first of the indicator's bars from `from` on not earlier than key.
  uint32_t FirstNotBefore(uint32_t from, uint32_t key) const;

  const PaneWindow &window_;
  bool started_ = false;
  uint32_t lastKey_ = 0;
  uint32_t next_ = 0;  // the first bar not earlier than lastKey_
};

// Calls fn(i, j) for each visible chart bar i that maps onto the
// indicator's bar j, in order.
template <class F>
void ForEachMappedBar(const PaneWindow &window, F &&fn) {
  const uint32_t end = window.End();
  BarWalk walk(window);
  for (uint32_t i = window.first; i < end; ++i) {
    const uint32_t j = walk.At(i);
    if (j != kNoBar) fn(i, j);
  }
}

// Whether hit(i, j) answers true for one of those bars; the first that does
// ends the search.
template <class F>
bool AnyMappedBar(const PaneWindow &window, F &&hit) {
  const uint32_t end = window.End();
  BarWalk walk(window);
  for (uint32_t i = window.first; i < end; ++i) {
    const uint32_t j = walk.At(i);
    if (j != kNoBar && hit(i, j)) return true;
  }
  return false;
}
