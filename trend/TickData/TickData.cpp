// CTickData: construction, the display factor, the day's buffers and the
// small setters and accessors.
#include "trend/TickData/TickData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "market/store/NamePrices.h"
#include "platform/user/MessageBox.h"
#include "trend/TickData/TickDataInternal.h"
#include "views/records/ViewAttr15.h"

namespace tickdata {

void ShowNoMemory(const char *text) { MessageBoxA(nullptr, text, kErrorCaption, MB_ICONERROR | MB_TOPMOST); }

}  // namespace tickdata

int32_t DisplayFactor(const VIEW_ATTR_15 &attr) { return DisplayFactorOf(attr.Instrument.GetNameRecord()); }

CTickData::CTickData() { date_.Clear(); }

CTickData::~CTickData() = default;

// The buffer is allocated on first need without exceptions. A failure shows the message and
// returns false, and a later call tries again.
bool CTickData::EnsureMinutes() {
  if (minutes_ != nullptr) return true;
  minutes_.reset(new (std::nothrow) TrendMinuteRecord[kDayMinutes]);
  if (minutes_ == nullptr) tickdata::ShowNoMemory(tickdata::kNoMemoryText);
  return minutes_ != nullptr;
}

// slot indexes the arrays unchecked, so it must be 0..kOverlaySlots - 1.
bool CTickData::EnsureOverlayMinutes(int32_t slot) {
  auto &buffer = overlayMinutes_[slot];
  if (buffer != nullptr) return true;
  buffer.reset(new (std::nothrow) TrendMinuteRecord[kDayMinutes]);
  if (buffer == nullptr) tickdata::ShowNoMemory(tickdata::kNoMemoryText);
  return buffer != nullptr;
}

// room matters only when the buffer is first made. An existing buffer is returned as it is,
// whatever its size.
bool CTickData::EnsurePoints(std::unique_ptr<ChartPoint[]> &points, int32_t room, bool leadText) {
  if (points != nullptr) return true;
  points.reset(new (std::nothrow) ChartPoint[room]);
  if (points == nullptr) tickdata::ShowNoMemory(leadText ? tickdata::kNoMemoryLeadText : tickdata::kNoMemoryText);
  return points != nullptr;
}

void CTickData::SetMargins(int32_t left, int32_t right, int32_t top, int32_t labelWidth, int32_t bottom) {
  leftMargin_ = left;
  rightMargin_ = right;
  topMargin_ = top;
  labelWidth_ = labelWidth;
  bottomMargin_ = bottom;
}

// Points past pointsWritten_ were never written since their buffer was
// made (new buffers start empty) or last emptied.
void CTickData::Reset() {
  for (GridLine &line : priceGrid_) line = GridLine{};
  for (GridLine &line : volumeGrid_) line = GridLine{};
  for (TimeGridLine &line : timeGrid_) line = TimeGridLine{};
  for (TimeLabel &label : timeLabels_) label = TimeLabel{};
  const int32_t written = pointsWritten_;
  // Only the points the last layout may have written are emptied. The count is clamped to each
  // buffer's room, so 1451 empties all 1451 lead points but only 1450 price points.
  auto clear = [written](std::unique_ptr<ChartPoint[]> &points, int32_t room) {
    if (points == nullptr) return;
    std::fill_n(points.get(), std::clamp(written, 0, room), ChartPoint{});
  };
  clear(pricePoints_, kDayPoints);
  for (auto &points : overlayPoints_) clear(points, kDayPoints);
  clear(volumeBars_, kDayPoints);
  clear(averagePoints_, kDayPoints);
  clear(leadPoints_, kLeadPoints);
  clear(oiPoints_, kDayPoints);
  pointsWritten_ = 0;
  averageCount_ = 0;
  leadCount_ = 0;
}

void CTickData::SetOverlayInstrument(int32_t slot, STKPTR instrument) {
  if (slot >= 0 && slot < kOverlaySlots) overlayInstruments_[slot] = instrument;
}

void CTickData::SetOverlayState(bool hasOverlays, int32_t count) {
  hasOverlays_ = hasOverlays ? 1 : 0;
  // The count is clamped to 0..7.
  overlayCount_ = count < 0 ? 0 : (count > kOverlaySlots ? kOverlaySlots : count);
}

// The count follows a load of the minutes: their version moves on.
void CTickData::SetMinuteCount(int32_t count) {
  // Without a minute buffer the count is 0. Each call moves dataVersion_ on, which changes the
  // minute version that the kept layout's and kept extremes' recorded inputs are compared against.
  minuteCount_ = count > kDayMinutes ? kDayMinutes : count;
  if (minutes_ == nullptr && minuteCount_ > 0) minuteCount_ = 0;
  ++dataVersion_;
}

void CTickData::SetOverlayMinuteCount(int32_t slot, int32_t count) {
  if (slot < 0 || slot >= kOverlaySlots) return;
  // A missing buffer or a negative count leaves the slot empty. Clearing the tag marks the minutes
  // as not coming from a kept source.
  if (overlayMinutes_[slot] == nullptr || count < 0) count = 0;
  overlayMinuteCounts_[slot] = count > kDayMinutes ? kDayMinutes : count;
  overlaySourceTags_[slot] = 0;
  ++dataVersion_;
}

void CTickData::SetOverlayMinutesFrom(int32_t slot, const TrendMinuteRecord *records, int32_t count, uint64_t tag) {
  TrendMinuteRecord *target = OverlayMinutes(slot);
  // Nothing is copied unless the slot is below the overlay count and its buffer exists.
  if (target == nullptr) return;
  const int32_t copied = records != nullptr ? std::clamp(count, 0, kDayMinutes) : 0;
  if (copied > 0) std::copy_n(records, copied, target);
  SetOverlayMinuteCount(slot, count);
  // The tag is set after SetOverlayMinuteCount, which clears it.
  overlaySourceTags_[slot] = tag;
}

uint64_t CTickData::OverlaySourceTag(int32_t slot) const {
  return slot >= 0 && slot < kOverlaySlots ? overlaySourceTags_[slot] : 0;
}

bool CTickData::OverlaySlotEmpty(int32_t slot) const {
  return slot < 0 || slot >= kOverlaySlots || (overlayMinuteCounts_[slot] == 0 && overlaySourceTags_[slot] == 0);
}

STKPTR CTickData::OverlayInstrument(int32_t slot) const {
  return slot >= 0 && slot < kOverlaySlots ? overlayInstruments_[slot] : STKPTR();
}

TrendMinuteRecord *CTickData::OverlayMinutes(int32_t slot) const {
  // Slots at or past the overlay count yield null even when their buffers still exist.
  return slot >= 0 && slot < overlayCount_ ? overlayMinutes_[slot].get() : nullptr;
}

int32_t CTickData::OverlayMinuteCount(int32_t slot) const {
  // A slot whose point buffer was never made reports no minutes.
  if (slot < 0 || slot >= overlayCount_ || overlayPoints_[slot] == nullptr) return 0;
  return overlayMinuteCounts_[slot];
}

const ChartPoint *CTickData::OverlayPoints(int32_t slot) const {
  return slot >= 0 && slot < overlayCount_ ? overlayPoints_[slot].get() : nullptr;
}
