// CMultiTrend: which point lies under an x, which value under a y, and the
// cursor's steps from point to point across the days.
#include <algorithm>

#include "trend/MultiTrend/MultiTrend.h"

// Needs x rising: an exact hit returns its own index, otherwise the right end of the first pair
// whose span holds x. With x of 10, 14, 18: x=12 gives 1, x=18 gives 2, x=9 or 19 gives -1. Fewer
// than two points give -1 even on an exact hit.
int32_t CMultiTrend::PointIndexAt(const ChartPoint *points, int32_t count, int32_t x) {
  if (points == nullptr) return -1;
  for (int32_t k = 0; k + 1 < count; ++k) {
    if (points[k].x == x) return k;
    if (points[k].x < x && x <= points[k + 1].x) return k + 1;
  }
  return -1;
}

// Bounded by the placed rectangles as well, so it finds no day before Layout has run. Edges count
// as inside, and where two rectangles share an edge the earlier day wins.
int32_t CMultiTrend::DayAt(int32_t x) const {
  const int32_t count = std::min(DayCount(), static_cast<int32_t>(dayRects_.size()));
  for (int32_t i = 0; i < count; ++i) {
    const RECT &rect = dayRects_[static_cast<size_t>(i)];
    if (rect.left <= x && x <= rect.right) return i;
  }
  return -1;
}

// On a miss the cursor stays where it was; on a hit cursorX_ snaps to the point's own x rather
// than keeping the given x.
void CMultiTrend::SetCursorX(int32_t x) {
  const int32_t day = DayAt(x);
  if (day < 0) return;
  const CTickData &d = *days_[static_cast<size_t>(day)];
  const int32_t point = PointIndexAt(d.PricePoints(), d.MinuteCount(), x);
  if (point < 0) return;
  cursorDay_ = day;
  cursorPoint_ = point;
  cursorX_ = d.PricePoints()[point].x;
}

// An invalid day or point index leaves the cursor unchanged.
void CMultiTrend::SetCursorPoint(int32_t day, int32_t point) {
  const CTickData *d = Day(day);
  if (d == nullptr || d->PricePoints() == nullptr || point < 0 || point >= d->MinuteCount()) return;
  cursorDay_ = day;
  cursorPoint_ = point;
  cursorX_ = d->PricePoints()[point].x;
}

const ChartPoint *CMultiTrend::PointAtX(int32_t x, bool &history) const {
  const CTickData *day = Day(DayAt(x));
  if (day == nullptr) return nullptr;
  const int32_t point = PointIndexAt(day->PricePoints(), day->MinuteCount(), x);
  if (point < 0) return nullptr;
  history = day->IsHistory();
  return &day->PricePoints()[point];
}

const ChartPoint *CMultiTrend::OverlayPointAtX(int32_t x, int32_t slot, bool &history) const {
  const CTickData *day = Day(DayAt(x));
  if (day == nullptr) return nullptr;
  const ChartPoint *points = day->OverlayPoints(slot);
  const int32_t point = PointIndexAt(points, day->OverlayMinuteCount(slot), x);
  if (point < 0) return nullptr;
  history = day->IsHistory();
  return &points[point];
}

float CMultiTrend::AverageAtX(int32_t x) const {
  const CTickData *day = Day(DayAt(x));
  if (day == nullptr) return 0;
  const int32_t point = PointIndexAt(day->AveragePoints(), day->AverageCount(), x);
  return point < 0 ? 0 : day->AveragePoints()[point].value;
}

// Moves one point right. From a day's last point it crosses to the next day's first point, and
// with no next day that has points it stays put. x gets the cursor's x even when null is returned.
const ChartPoint *CMultiTrend::CursorNext(int32_t &x) {
  const CTickData *day = Day(cursorDay_);
  if (day == nullptr || day->PricePoints() == nullptr || day->MinuteCount() <= 0) {
    x = cursorX_;
    return nullptr;
  }
  if (cursorPoint_ < day->MinuteCount() - 1) {
    ++cursorPoint_;
  } else if (const CTickData *next = Day(cursorDay_ + 1); next != nullptr && next->PricePoints() != nullptr &&
                                                          next->MinuteCount() > 0) {
    ++cursorDay_;
    cursorPoint_ = 0;
    day = next;
  }
  // Keeps an index that lies past this day's points on its last point, e.g. 239 of 240 minutes
  // with no next day stays 239.
  cursorPoint_ = std::min(cursorPoint_, day->MinuteCount() - 1);
  const ChartPoint *point = &day->PricePoints()[cursorPoint_];
  x = cursorX_ = point->x;
  return point;
}

// Mirror of CursorNext: crossing left lands on the previous day's last point, and std::clamp
// bounds the index at both ends.
const ChartPoint *CMultiTrend::CursorPrev(int32_t &x) {
  const CTickData *day = Day(cursorDay_);
  if (day == nullptr || day->PricePoints() == nullptr || day->MinuteCount() <= 0) {
    x = cursorX_;
    return nullptr;
  }
  if (cursorPoint_ > 0) {
    --cursorPoint_;
  } else if (const CTickData *previous = Day(cursorDay_ - 1);
             previous != nullptr && previous->PricePoints() != nullptr && previous->MinuteCount() > 0) {
    --cursorDay_;
    cursorPoint_ = previous->MinuteCount() >= 2 ? previous->MinuteCount() - 1 : 0;
    day = previous;
  }
  cursorPoint_ = std::clamp(cursorPoint_, 0, day->MinuteCount() - 1);
  const ChartPoint *point = &day->PricePoints()[cursorPoint_];
  x = cursorX_ = point->x;
  return point;
}

// Layout hands every day the same price range, so the first day's scale serves all; -1 marks no
// days.
double CMultiTrend::PriceAtY(int32_t y) const { return days_.empty() ? -1 : days_[0]->YToPrice(y); }

double CMultiTrend::VolumeAtY(int32_t y) const { return days_.empty() ? -1 : days_[0]->YToVolume(y); }

float CMultiTrend::GetPriceRatio() const { return days_.empty() ? 0.7f : days_[0]->PriceRatio(); }

int32_t CMultiTrend::GetSeparatorY() const { return days_.empty() ? 0 : days_[0]->SeparatorY(); }
