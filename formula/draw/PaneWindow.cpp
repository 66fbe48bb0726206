#include "formula/draw/PaneWindow.h"

#include "chart/routines/ChartRoutines.h"

uint32_t PaneWindow::End() const {
  const uint64_t end = static_cast<uint64_t>(first) + count;
  return end < timeCount ? static_cast<uint32_t>(end) : timeCount;
}

bool PaneWindow::Overlaps() const {
  if (calculated == 0 || barLength == 0 || timeCount == 0 || times == nullptr || bars == nullptr) return false;
  const uint32_t end = End();
  if (first >= end) return false;
  const uint32_t lastCalculated = (barLength < calculated ? barLength : calculated) - 1;
  return times[first].value <= bars[lastCalculated].time.value && bars[0].time.value <= times[end - 1].value;
}

uint32_t PaneWindow::BarAt(uint32_t i) const {
  if (i >= timeCount) return kNoBar;
  const uint32_t j = FindBarByTime(bars, barLength, times[i].value);
  return j < calculated ? j : kNoBar;
}
