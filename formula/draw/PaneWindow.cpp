#include "formula/draw/PaneWindow.h"

#include "chart/routines/ChartRoutines.h"

namespace {

// Bars a walk steps over one by one before it bisects the rest.
constexpr int kWalkedSteps = 8;

}  // namespace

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

namespace {

// Whether bar i of the ascending bars holds key and neither neighbour does:
// the search for key would find i. So it is for every bar of a chart
// without overlays, whose times are its bars'.
bool OnlyBarAt(const KLineRecord *bars, uint32_t count, uint32_t i, uint32_t key) {
  return bars != nullptr && i < count && bars[i].time.value == key && (i == 0 || bars[i - 1].time.value != key) &&
         (i + 1 == count || bars[i + 1].time.value != key);
}

}  // namespace

uint32_t PaneWindow::BarAt(uint32_t i) const {
  if (i >= timeCount) return kNoBar;
  const uint32_t key = times[i].value;
  const uint32_t j = OnlyBarAt(bars, barLength, i, key) ? i : FindBarByTime(bars, barLength, key);
  return j < calculated ? j : kNoBar;
}

uint32_t BarWalk::FirstNotBefore(uint32_t from, uint32_t key) const {
  uint32_t lo = from, hi = window_.barLength;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (TimeOf(mid) < key) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

uint32_t BarWalk::At(uint32_t i) {
  if (i >= window_.timeCount || window_.bars == nullptr) return kNoBar;
  const uint32_t key = window_.times[i].value;
  if (!started_ || key < lastKey_) {
    next_ = FirstNotBefore(0, key);
    started_ = true;
  }
  // Mostly the next bar or the one after; farther on, bisected.
  for (int step = 0; next_ < window_.barLength && TimeOf(next_) < key; ++step, ++next_) {
    if (step == kWalkedSteps) {
      next_ = FirstNotBefore(next_, key);
      break;
    }
  }
  lastKey_ = key;
  if (next_ >= window_.barLength || TimeOf(next_) != key) return kNoBar;
  if (next_ + 1 < window_.barLength && TimeOf(next_ + 1) == key) return window_.BarAt(i);
  return next_ < window_.calculated ? next_ : kNoBar;
}
