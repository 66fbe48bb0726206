// CTickData: the day's minutes from the series agents (today, cumulative)
// and from history days (already per minute).
#include <algorithm>
#include <cstring>

#include "market/store/MarketData.h"
#include "trend/TickData/TickData.h"
#include "views/Dview/Dview.h"
#include "views/records/ViewAttr15.h"

namespace {

// At most a day's room of records; none for a negative count or no records.
int32_t Clamped(const TrendMinuteRecord *records, int32_t count) {
  if (records == nullptr || count <= 0) return 0;
  return std::min(count, kDayMinutes);
}

}  // namespace

bool CTickData::LoadToday(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr) {
  // The count is reset and dataVersion_ bumped before anything can fail, so a failed load leaves
  // no minutes and still forces a new layout.
  minuteCount_ = 0;
  ++dataVersion_;
  if (!EnsureMinutes()) return false;
  count = Clamped(records, count);
  if (count > 0) {
    // The stored count is what ToIntervalValues reports; the instrument changes only when records
    // came.
    minuteCount_ = TDrawView::ToIntervalValues(records, count, minutes_.get());
    instrument_ = attr.Instrument;
  }
  return true;
}

bool CTickData::LoadOverlay(const TrendMinuteRecord *records, int32_t count, STKPTR instrument, int32_t slot) {
  if (slot < 0 || slot >= kOverlaySlots) return false;
  overlayMinuteCounts_[slot] = 0;
  overlaySourceTags_[slot] = 0;
  ++dataVersion_;
  if (!EnsureOverlayMinutes(slot)) return false;
  count = Clamped(records, count);
  if (count > 0) {
    hasOverlays_ = 1;
    // overlayCount_ becomes slot+1 even when a higher slot was loaded before.
    overlayCount_ = slot + 1;
    overlayMinuteCounts_[slot] = TDrawView::ToIntervalValues(records, count, overlayMinutes_[slot].get());
    overlayInstruments_[slot] = instrument;
  }
  return true;
}

bool CTickData::LoadRecords(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr) {
  const StkNameRecord *name = attr.Instrument.GetNameRecord();
  if (name != nullptr) {
    decimals_ = name->nameFlags;
    priceDivisor_ = name->priceDivisor;
    const MarketKindRecord *kind = TMarketData::GetKindRecord(name);
    // The axis has the kind's total minutes, clamped to 0..kMaxTotalMinutes, plus one key; 0
    // without a kind record.
    const int32_t total = kind != nullptr ? std::clamp<int32_t>(kind->totalMinutes, 0, kMaxTotalMinutes) : 0;
    timeKeyCount_ = static_cast<uint32_t>(total) + 1;
  }
  minuteCount_ = 0;
  ++dataVersion_;
  if (!EnsureMinutes()) return false;
  // Every overlay slot is emptied, so a history day shows no overlays until they are loaded again.
  for (int32_t slot = 0; slot < kOverlaySlots; ++slot) {
    if (!EnsureOverlayMinutes(slot)) return false;
    overlayMinuteCounts_[slot] = 0;
    overlaySourceTags_[slot] = 0;
  }
  count = Clamped(records, count);
  if (count > 0) {
    // History records are copied as they are, with no interval conversion.
    std::memcpy(static_cast<void *>(minutes_.get()), records, sizeof(TrendMinuteRecord) * static_cast<size_t>(count));
    minuteCount_ = count;
  }
  return true;
}
