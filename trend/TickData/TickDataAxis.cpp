// CTickData: the minute axis of the trading day (session labels, the
// midnight rule, the merge of the overlays' axes), the key searches, the
// mappings between values and pixels, and the day's extremes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "platform/user/Message.h"
#include "trend/TickData/TickData.h"
#include "trend/TickData/TickDataInternal.h"
#include "trend/TickData/TrendInstruments.h"
#include "views/base/MainFrameServices.h"
#include "views/records/ViewAttr15.h"

namespace {

using tickdata::ToInt32;
using tickdata::Trunc64;

// Minutes in a day. Adding it to a session's minutes moves its labels to hour 24 and above, so on
// the merged axis they stay apart from the labels of a session that runs past midnight.
constexpr int32_t kNightShift = 1440;

// False when the market has no data store.
bool RunsPastMidnight(STKPTR instrument) {
  const TMarketData *store = GetMarketData(instrument.market);
  return store != nullptr && store->EndsAfterMidnight();
}

// Zone of the instrument's market, used below as a count of hours; 0 when the market has no info
// record.
int32_t TimeZoneOf(STKPTR instrument) {
  const MarketInfoRecord *info = GetMarketInfo(instrument.market);
  return info != nullptr ? info->timeZone : 0;
}

}  // namespace

// Returns the session's minute count `total` and, when `labels` is given, writes up to `total + 1`
// labels, clipped to `room`. Label i is the end of minute i-1: normally start(i), but across a
// break it is the minute after the earlier segment's last one. Example: index 119 starts at 11:29
// and index 120 at 13:00, so label 120 is min(11:30, 13:00) = 11:30. Label 0 is the first minute's
// start, and the last label is one minute past the last start. With null labels or zero room it
// only counts.
int32_t SessionLabels(STKPTR instrument, int32_t minuteShift, TimeKey *labels, int32_t room) {
  const StkNameRecord *name = instrument.GetNameRecord();
  const TMarketData *store = GetMarketData(instrument.market);
  const MarketKindRecord *kind = TMarketData::GetKindRecord(name);
  if (store == nullptr || kind == nullptr || kind->totalMinutes <= 0) return 0;
  // The store holds no longer day; a record that claims one is cut to it.
  const int32_t total = std::min<int32_t>(kind->totalMinutes, kMaxTotalMinutes);
  const uint32_t kindIndex = name->kindIndex;
  auto start = [&](int32_t i) { return store->MinuteIndexToTime(std::min(i, total - 1), kindIndex); };
  auto put = [&](int32_t at, int32_t minuteOfDay) {
    if (at >= room || labels == nullptr) return;
    // A shifted minute below zero is written as 00:00.
    const int32_t shifted = std::max(minuteOfDay + minuteShift, 0);
    labels[at].hour = static_cast<uint32_t>(shifted / 60);
    labels[at].minute = static_cast<uint32_t>(shifted % 60);
  };
  int32_t previous = start(0);
  put(0, previous);
  for (int32_t i = 1; i <= total; ++i) {
    const int32_t current = i < total ? start(i) : previous + 1;
    put(i, std::min(previous + 1, current));
    previous = current;
  }
  return total;
}

// Exact-match binary search over keys sorted ascending by TimeKey's ordering. Returns -1 for a
// null or empty array, for a key outside the first and last keys, or for a key that falls strictly
// between two neighbours.
int32_t FindTimeKey(const TimeKey *keys, uint32_t count, uint32_t minute, uint32_t hour) {
  if (keys == nullptr || count == 0) return -1;
  const TimeKey key{minute, hour};
  if (key < keys[0] || keys[count - 1] < key) return -1;
  uint32_t low = 0;
  uint32_t high = count - 1;
  while (low <= high) {
    const uint32_t mid = low + (high - low) / 2;
    if (keys[mid] == key) return static_cast<int32_t>(mid);
    if (keys[mid] < key) {
      // The key lies between mid and mid+1, so it cannot be in the array.
      if (mid + 1 < count && key < keys[mid + 1]) return -1;
      low = mid + 1;
    } else {
      // Stops before `high` would wrap below zero as an unsigned value.
      if (mid == 0) return -1;
      if (keys[mid - 1] < key) return -1;
      high = mid - 1;
    }
  }
  return -1;
}

// Lower bound: the first index whose key is not less than the given key. Returns 0 for a null or
// empty array or a key at or below keys[0], and `count` past the last key. Example: keys 9:30,
// 9:31, 9:33 and key 9:32 give low 0 and high 2, then mid 1 gives low 1, so the result is 2.
uint32_t TimeKeyInsertPos(const TimeKey *keys, uint32_t count, uint32_t minute, uint32_t hour) {
  const TimeKey key{minute, hour};
  if (keys == nullptr || count == 0 || !(keys[0] < key)) return 0;
  if (keys[count - 1] < key) return count;
  // keys[low] < key <= keys[high]
  uint32_t low = 0;
  uint32_t high = count - 1;
  while (high - low > 1) {
    const uint32_t mid = low + (high - low) / 2;
    if (keys[mid] < key) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return high;
}

// --- The merged axis ---------------------------------------------------------------

bool CTickData::EnsureKeys(uint32_t count) {
  // Only a buffer of exactly `count` keys is reused, and it is cleared. Otherwise the old buffer
  // is released first, so a failed allocation leaves no buffer and a room of 0. The caller sets
  // the key count.
  if (timeKeys_ != nullptr && timeKeyRoom_ == count) {
    std::fill_n(timeKeys_.get(), count, TimeKey{});
    return true;
  }
  timeKeys_.reset(new (std::nothrow) TimeKey[count]);
  timeKeyRoom_ = timeKeys_ != nullptr ? count : 0;
  if (timeKeys_ == nullptr) tickdata::ShowNoMemory(tickdata::kNoMemoryText);
  return timeKeys_ != nullptr;
}

// Doubles the room, with a minimum of 2, and keeps the first timeKeyCount_ keys. On failure the
// whole axis is discarded with count and room 0, so callers must stop merging.
bool CTickData::GrowKeys() {
  const uint32_t room = std::max<uint32_t>(timeKeyRoom_ * 2, 2);
  std::unique_ptr<TimeKey[]> grown(new (std::nothrow) TimeKey[room]);
  if (grown == nullptr) {
    timeKeys_.reset();
    timeKeyRoom_ = 0;
    timeKeyCount_ = 0;
    tickdata::ShowNoMemory(tickdata::kNoMemoryAxisText);
    return false;
  }
  std::copy_n(timeKeys_.get(), timeKeyCount_, grown.get());
  timeKeys_ = std::move(grown);
  timeKeyRoom_ = room;
  return true;
}

// Removes every overlay through the owner and posts, without waiting, the axis-too-long message to
// the main window.
void CTickData::DropOverlaysForAxis() {
  if (owner_ != nullptr) owner_->RemoveAllOverlays();
  MainFrameServices *host = GetMainFrameServices();
  if (host != nullptr) PostMessageA(host->MainWindow(), kMsgOverlayAxisTooLong, 0, 0);
}

// Returns -1 only when the main instrument stays within one day and some overlay that holds
// minutes runs past midnight; otherwise 0. A nonzero value makes BuildTimeAxis shift every session
// that stays within one day.
int32_t CTickData::MidnightShiftFor(STKPTR instrument) const {
  if (RunsPastMidnight(instrument)) return 0;
  for (int32_t slot = 0; slot < overlayCount_ && slot < kOverlaySlots; ++slot) {
    if (overlayMinuteCounts_[slot] > 0 && RunsPastMidnight(overlayInstruments_[slot])) return -1;
  }
  return 0;
}

// Labels the overlay's session in the main instrument's zone, stamps those times on the overlay's
// points, and inserts each label not yet on the axis so the keys stay sorted. Zones 9 for the
// overlay and 8 for the main turn 10:00 into 9:00. Returns false when the axis overflows or runs
// out of memory.
bool CTickData::MergeOverlayKeys(int32_t slot, int32_t shift, const STKPTR &main) {
  const STKPTR overlay = overlayInstruments_[slot];
  const int32_t total = SessionLabels(overlay, 0, nullptr, 0);
  if (total <= 0) return true;
  std::vector<TimeKey> labels(static_cast<size_t>(total) + 1);
  SessionLabels(overlay, shift, labels.data(), total + 1);
  const int32_t zoneGap = TimeZoneOf(overlay) - TimeZoneOf(main);
  for (TimeKey &key : labels) key.hour = static_cast<uint32_t>(static_cast<int32_t>(key.hour) - zoneGap);

  ChartPoint *points = overlayPoints_[slot].get();
  // Only points that have a label are stamped, so a day with more minutes than the session leaves
  // the extra points unchanged.
  const int32_t labelled = std::min(overlayMinuteCounts_[slot], total + 1);
  for (int32_t i = 0; points != nullptr && i < labelled; ++i) {
    points[i].hour = static_cast<int32_t>(labels[i].hour);
    points[i].minute = static_cast<int32_t>(labels[i].minute);
  }

  for (const TimeKey &key : labels) {
    const uint32_t at = TimeKeyInsertPos(timeKeys_.get(), timeKeyCount_, key.minute, key.hour);
    // The axis is capped at kMaxAxisKeys. Past the cap every overlay is dropped, and the keys
    // inserted so far stay.
    if (timeKeyCount_ > kMaxAxisKeys - 1 || at > kMaxAxisKeys - 1) {
      DropOverlaysForAxis();
      return false;
    }
    // A time already on the axis, from the main instrument or an earlier overlay, is shared rather
    // than duplicated.
    if (at < timeKeyCount_ && timeKeys_[at] == key) continue;
    if (timeKeyCount_ >= timeKeyRoom_ && !GrowKeys()) return false;
    // Moves the tail one slot right to open position `at`.
    std::copy_backward(timeKeys_.get() + at, timeKeys_.get() + timeKeyCount_, timeKeys_.get() + timeKeyCount_ + 1);
    timeKeys_[at] = key;
    ++timeKeyCount_;
  }
  return true;
}

// The main instrument's labels fill the first total + 1 keys, then each overlay's times are merged
// in. The shift must be decided before any labels are written, since it changes all of them.
// Returns false when there is no session, no memory, or the axis grows too long.
bool CTickData::BuildTimeAxis(STKPTR instrument) {
  const int32_t total = SessionLabels(instrument, 0, nullptr, 0);
  if (total <= 0) return false;
  const uint32_t count = static_cast<uint32_t>(total) + 1;
  if (!EnsureKeys(count)) return false;
  timeKeyCount_ = count;

  midnightShift_ = MidnightShiftFor(instrument);
  const int32_t mainShift = midnightShift_ != 0 ? kNightShift : 0;
  SessionLabels(instrument, mainShift, timeKeys_.get(), static_cast<int32_t>(count));
  const int32_t labelled = std::min<int32_t>(minuteCount_, static_cast<int32_t>(count));
  // The main points take the axis times by minute index. Minutes beyond the labels keep their old
  // times.
  for (int32_t i = 0; pricePoints_ != nullptr && i < labelled; ++i) {
    pricePoints_[i].hour = static_cast<int32_t>(timeKeys_[i].hour);
    pricePoints_[i].minute = static_cast<int32_t>(timeKeys_[i].minute);
  }

  for (int32_t slot = 0; slot < overlayCount_ && slot < kOverlaySlots; ++slot) {
    if (overlayMinutes_[slot] == nullptr || overlayMinuteCounts_[slot] <= 0) continue;
    // An overlay is shifted only when the main instrument was shifted and the overlay itself stays
    // within one day.
    const bool shifted = midnightShift_ != 0 && !RunsPastMidnight(overlayInstruments_[slot]);
    if (!MergeOverlayKeys(slot, shifted ? kNightShift : 0, instrument)) return false;
  }
  return true;
}

// --- Mappings ---------------------------------------------------------------------

int32_t CTickData::PointX(int32_t axisIndex) const {
  // x = left + leftMargin + index × width / (keys - 1), computed in 64 bits. Example: width 600
  // and 241 keys give 300 for index 120. A single-key axis puts every point at the left margin.
  const int64_t width = static_cast<int64_t>(priceRect_.right) - priceRect_.left - leftMargin_ - rightMargin_;
  const int64_t steps = static_cast<int64_t>(timeKeyCount_) - 1;
  const int64_t offset = steps > 0 ? axisIndex * width / steps : 0;
  return ClampX(ToInt32(offset + leftMargin_ + priceRect_.left));
}

int32_t CTickData::ClampX(int32_t x) const {
  const int32_t edge = priceRect_.right - rightMargin_;
  // The last index lands on the right edge, which is pulled one pixel inside.
  return x >= edge ? edge - 1 : x;
}

int32_t CTickData::AxisIndexOf(const ChartPoint &point, int32_t minuteIndex) const {
  // Without overlays the axis is the main instrument's own minute index. With overlays the point's
  // time is looked up on the merged axis, and an unlisted time yields -1.
  if (hasOverlays_ == 0 || overlayCount_ == 0) return minuteIndex;
  return FindTimeKey(timeKeys_.get(), timeKeyCount_, static_cast<uint32_t>(point.minute),
                     static_cast<uint32_t>(point.hour));
}

int32_t CTickData::ValueToY(double value) const {
  const GridLine *lines = priceGrid_;
  const int32_t count = priceGridCount_;
  if (count <= 0) return priceRect_.top + topMargin_;
  for (int32_t k = 0; k + 1 < count; ++k) {
    const double upper = lines[k].value;
    const double lower = lines[k + 1].value;
    if (!(upper >= value && value >= lower)) continue;
    const double span = upper - lower;
    const int32_t distance = lines[k + 1].y - lines[k].y;
    int32_t r = span != 0 ? ToInt32(Trunc64(distance * (value - lower) / span)) : 0;
    // The top line's own value is drawn one pixel below that line.
    if (k == 0 && r == distance) --r;
    // The bottom line's own value is lifted two pixels.
    if (k + 2 == count && r == 0) r = 2;
    return lines[k + 1].y - r;
  }
  if (value > lines[0].value) return lines[0].y + 1;
  return lines[count - 1].y - 2;
}

namespace {

// The value at y between the lines that span it; -1 outside them. The
// share of the span is taken in reals: a span of a volume scale past the
// 64-bit range, times the pixels, overflows any integer.
double ValueAtY(const GridLine *lines, int32_t count, int32_t y) {
  for (int32_t k = 0; k + 1 < count; ++k) {
    // Bounds are inclusive, so a y on a shared line is read from the upper band.
    if (!(lines[k].y <= y && y <= lines[k + 1].y)) continue;
    const double distance = static_cast<double>(lines[k + 1].y) - lines[k].y;
    const double span = static_cast<double>(Trunc64(static_cast<double>(lines[k].value) - lines[k + 1].value));
    const double above = static_cast<double>(lines[k + 1].y) - y;
    const double part = distance != 0 ? std::trunc(above * span / distance) : 0;
    return lines[k + 1].value + part;
  }
  return -1;
}

}  // namespace

float CTickData::YToPrice(int32_t y) const {
  // Outside the grid this gives -1.
  return static_cast<float>(ValueAtY(priceGrid_, priceGridCount_, y));
}

double CTickData::YToVolume(int32_t y) const {
  const double value = ValueAtY(volumeGrid_, volumeGridCount_, y);
  // Volumes are whole units; the -1 outside the grid passes through.
  return value == -1 ? -1 : static_cast<double>(Trunc64(value));
}

// Works like ValueToY on the open-interest values, in unsigned 64-bit arithmetic. A negative band
// height counts as 0. Only the top line's own value is nudged one pixel down. Values outside the
// grid, above or below, map to the bottom line.
int32_t CTickData::OIToY(uint32_t openInterest) const {
  const GridLine *lines = volumeGrid_;
  const int32_t count = volumeGridCount_;
  if (count <= 0) return volumeRect_.bottom - bottomMargin_;
  for (int32_t k = 0; k + 1 < count; ++k) {
    const uint32_t upper = lines[k].oiValue;
    const uint32_t lower = lines[k + 1].oiValue;
    if (!(upper >= openInterest && openInterest >= lower)) continue;
    const int64_t distance = std::max<int64_t>(static_cast<int64_t>(lines[k + 1].y) - lines[k].y, 0);
    const uint64_t span = upper - lower;
    uint64_t r = span != 0 ? (uint64_t{openInterest} - lower) * static_cast<uint64_t>(distance) / span : 0;
    if (k == 0 && r == static_cast<uint64_t>(distance) && r > 0) --r;
    return lines[k + 1].y - static_cast<int32_t>(r);
  }
  return lines[count - 1].y;
}

void CTickData::GetVolumeBand(int32_t &top, int32_t &bottom) const {
  // When priceRatio_ is above 0.9, no volume band is reported and both edges are -1.
  if (priceRatio_ > 0.9f) {
    top = bottom = -1;
    return;
  }
  top = volumeRect_.top + topMargin_;
  bottom = volumeRect_.bottom - bottomMargin_;
}

RECT CTickData::GetVolumeRect() const {
  // Only the bottom margin is removed; the top edge is kept.
  RECT rect = volumeRect_;
  rect.bottom -= bottomMargin_;
  return rect;
}

// --- The day's extremes -------------------------------------------------------------

namespace {

// Largest (sign +1) or smallest (sign -1) real price of the day.
template <typename Better>
double DayExtreme(const TrendMinuteRecord *minutes, int32_t count, int32_t reference, double divisor, Better better) {
  // Seeded from minute 0, so the caller must supply at least one minute.
  double best = minutes[0].price;
  for (int32_t i = 0; i < count; ++i) {
    if (better(minutes[i].price, best)) best = minutes[i].price;
    // With a nonzero reference, each minute after the first also offers reference × (1 + counter1
    // × 0.0001). Example: reference 1000 and counter1 250 give 1025.
    if (reference != 0 && i > 0) {
      const double index = reference * (1 + minutes[i].counter1 * 0.0001);
      if (better(index, best)) best = index;
    }
  }
  return best / divisor;
}

// Each overlay price is divided by that overlay's own divisor. The running best from the main
// instrument is passed in, so all comparisons are in real prices.
template <typename Better>
double OverlayExtreme(const TrendMinuteRecord *minutes, int32_t count, double divisor, Better better, double best) {
  for (int32_t i = 0; i < count; ++i) {
    const double price = minutes[i].price / divisor;
    if (better(price, best)) best = price;
  }
  return best;
}

// A real price back in scaled units: truncated, except that a product a
// rounding error short of a whole unit (10.2 * 100) is that unit.
int32_t ScaledPrice(double real, double divisor) {
  const double scaled = real * divisor;
  const double nearest = std::round(scaled);
  // Example with divisor 100: 10.2 gives 1019.99999…, which is within 1e-6 of 1020 and becomes
  // 1020, while 10.237 gives 1023.7, which is truncated to 1023.
  return ToInt32(Trunc64(std::fabs(scaled - nearest) < 1e-6 ? nearest : scaled));
}

}  // namespace

// Returns 0 without minutes. Overlay minutes count only when hasOverlays_ is set, and the result
// is scaled back with the main instrument's divisor.
int32_t CTickData::MaxPriceOfDay(int32_t reference) const {
  if (minutes_ == nullptr || minuteCount_ <= 0) return 0;
  const double divisor = priceDivisor_ != 0 ? priceDivisor_ : PriceDivisor(instrument_.GetNameRecord());
  auto larger = [](double a, double b) { return a > b; };
  double best = DayExtreme(minutes_.get(), minuteCount_, reference, divisor, larger);
  for (int32_t slot = 0; hasOverlays_ != 0 && slot < overlayCount_ && slot < kOverlaySlots; ++slot) {
    if (overlayMinutes_[slot] == nullptr) continue;
    const double own = PriceDivisor(overlayInstruments_[slot].GetNameRecord());
    best = OverlayExtreme(overlayMinutes_[slot].get(), overlayMinuteCounts_[slot], own, larger, best);
  }
  return ScaledPrice(best, divisor);
}

// Mirrors MaxPriceOfDay with the smaller-wins comparison.
int32_t CTickData::MinPriceOfDay(int32_t reference) const {
  if (minutes_ == nullptr || minuteCount_ <= 0) return 0;
  const double divisor = priceDivisor_ != 0 ? priceDivisor_ : PriceDivisor(instrument_.GetNameRecord());
  auto smaller = [](double a, double b) { return a < b; };
  double best = DayExtreme(minutes_.get(), minuteCount_, reference, divisor, smaller);
  for (int32_t slot = 0; hasOverlays_ != 0 && slot < overlayCount_ && slot < kOverlaySlots; ++slot) {
    if (overlayMinutes_[slot] == nullptr) continue;
    const double own = PriceDivisor(overlayInstruments_[slot].GetNameRecord());
    best = OverlayExtreme(overlayMinutes_[slot].get(), overlayMinuteCounts_[slot], own, smaller, best);
  }
  return ScaledPrice(best, divisor);
}

double CTickData::MaxVolumeOfDay() const {
  double most = 0;
  for (int32_t i = 0; minutes_ != nullptr && i < minuteCount_; ++i) {
    // Seeded from the first minute rather than from 0; an empty day gives 0.
    if (i == 0 || minutes_[i].volume > most) most = minutes_[i].volume;
  }
  return most;
}

uint32_t CTickData::MaxOIOfDay() const {
  uint32_t most = 0;
  for (int32_t i = 0; minutes_ != nullptr && i < minuteCount_; ++i) {
    // Open interest is compared as an unsigned 32-bit value.
    const auto oi = static_cast<uint32_t>(minutes_[i].openInt);
    if (i == 0 || oi > most) most = oi;
  }
  return most;
}

uint32_t CTickData::MinOIOfDay() const {
  uint32_t least = 0;
  for (int32_t i = 0; minutes_ != nullptr && i < minuteCount_; ++i) {
    const auto oi = static_cast<uint32_t>(minutes_[i].openInt);
    if (i == 0 || oi < least) least = oi;
  }
  return least;
}

// All five extremes are recomputed together whenever the data version, reference, divisor, main
// instrument, overlay flag, overlay count, or any slot's instrument differs from the memo. The
// returned reference points into the memo, so a later recomputing call overwrites what it refers
// to.
const CTickData::Extremes &CTickData::ExtremesOfDay(int32_t reference) const {
  ExtremesMemo &memo = extremes_;
  const bool same = memo.valid && memo.dataVersion == dataVersion_ && memo.reference == reference &&
                    memo.priceDivisor == priceDivisor_ && memo.instrument == instrument_.ToInt() &&
                    memo.overlayState[0] == hasOverlays_ && memo.overlayState[1] == overlayCount_ &&
                    std::equal(std::begin(memo.overlays), std::end(memo.overlays), std::begin(overlayInstruments_),
                               [](uint32_t kept, const STKPTR &overlay) { return kept == overlay.ToInt(); });
  if (same) return memo.extremes;
  memo.extremes = Extremes{MinPriceOfDay(reference), MaxPriceOfDay(reference), MinOIOfDay(), MaxOIOfDay(),
                           MaxVolumeOfDay()};
  memo.dataVersion = dataVersion_;
  memo.reference = reference;
  memo.priceDivisor = priceDivisor_;
  memo.instrument = instrument_.ToInt();
  memo.overlayState[0] = hasOverlays_;
  memo.overlayState[1] = overlayCount_;
  for (int32_t slot = 0; slot < kOverlaySlots; ++slot) memo.overlays[slot] = overlayInstruments_[slot].ToInt();
  memo.valid = true;
  return memo.extremes;
}

void CTickData::FillMissingOI() {
  if (minutes_ == nullptr) return;
  // Walks backward from the second-to-last minute. Each zero takes the next minute's value, which
  // has already been filled, so a run of zeros takes the first nonzero after it: 0,0,5,0 becomes
  // 5,5,5,0. Trailing zeros stay zero.
  for (int32_t i = minuteCount_ - 2; i >= 0; --i) {
    if (minutes_[i].openInt == 0) minutes_[i].openInt = minutes_[i + 1].openInt;
  }
}

// The slot of the overlay whose market and index match the basis index instrument. Returns -1 when
// the view's instrument is not an index future, when there is no basis instrument, or when the
// basis is not overlaid.
int32_t CTickData::FindBasisOverlay(const VIEW_ATTR_15 &attr) const {
  if (!IsIndexFuturesInstrument(attr.Instrument)) return -1;
  const STKPTR basis = BasisIndexInstrument();
  if (basis.market == kNoMarket) return -1;
  for (int32_t slot = 0; slot < overlayCount_ && slot < kOverlaySlots; ++slot) {
    const STKPTR overlay = overlayInstruments_[slot];
    if (overlay.market == basis.market && overlay.index == basis.index) return slot;
  }
  return -1;
}
