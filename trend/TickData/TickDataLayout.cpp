// CTickData: the day's layout. The day rectangle is split into the price
// and the volume pane (panes too low for their margins take the room they
// need from each other), then the scale lines, the time lines with their
// labels, the price, overlay, average, lead, volume and open-interest
// points are placed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "trend/TickData/TickData.h"
#include "trend/TickData/TickDataInternal.h"
#include "trend/TickData/TrendInstruments.h"
#include "views/records/ViewAttr15.h"

namespace {

using tickdata::ToInt32;
using tickdata::Trunc64;

// Property bits of the view attributes the layout reads.
constexpr int32_t kPropertyWholePaneOI = 0x2000;  // open interest uses the whole volume pane
// Scale lines closer than this are not drawn.
constexpr int32_t kMinLineGap = 18;
// Room between two shown time labels beyond the label width.
constexpr int32_t kLabelGap = 5;

int32_t Height(const RECT &rect) { return rect.bottom - rect.top; }

// The callers space lines at near-equal steps, so only the first gap is tested; if it is under
// kMinLineGap every line is hidden, not just some. Fewer than two lines are left as they are.
void HideLinesWhenCrowded(GridLine *lines, int32_t count) {
  if (count < 2 || lines[1].y - lines[0].y >= kMinLineGap) return;
  for (int32_t k = 0; k < count; ++k) lines[k].visible = 0;
}

// A title is hidden by moving both coordinates to kHiddenTitle.
void HideTitle(TitleAnchor &title) { title.x = title.y = kHiddenTitle; }

}  // namespace

// --- Display hours ----------------------------------------------------------------

int32_t DisplayHourTable::Shown(int32_t hour) {
  // Hours outside the table are asked of CReferMgr on every call; inside it each hour is asked
  // once, then served from shown_, with known_ marking the filled slots.
  if (hour < 0 || hour >= static_cast<int32_t>(shown_.size()))
    return CReferMgr::Instance()->MarketToDisplayHour(market_, hour);
  const auto k = static_cast<size_t>(hour);
  if (!known_[k]) {
    shown_[k] = CReferMgr::Instance()->MarketToDisplayHour(market_, hour);
    known_[k] = true;
  }
  return shown_[k];
}

// --- The day ----------------------------------------------------------------------

CTickData::LayoutInputs CTickData::MakeLayoutInputs(const VIEW_ATTR_15 &attr, float priceRatio,
                                                    int32_t linesPerHalf) const {
  // Gathers every value the layout depends on into one comparable record; LayoutDay reuses the
  // last layout only when this record equals the stored one.
  LayoutInputs in;
  const RECT &r = dayRect_;
  const int32_t geometry[] = {r.left,     r.top,         r.right,     r.bottom,    leftMargin_,
                              rightMargin_, topMargin_, bottomMargin_, labelWidth_, dayPosition_};
  std::copy(std::begin(geometry), std::end(geometry), in.geometry);
  in.priceRatio = priceRatio;
  in.linesPerHalf = linesPerHalf;
  in.prices[0] = minPrice_;
  in.prices[1] = maxPrice_;
  in.prices[2] = refPrice_;
  in.prices[3] = priceStep_;
  in.maxVolume = maxVolume_;
  in.openInterest[0] = minOI_;
  in.openInterest[1] = maxOI_;
  in.shown = attr.Instrument.ToInt();
  in.property = attr.Property;
  in.averageMode = static_cast<int32_t>(owner_ != nullptr ? owner_->GetAverageMode() : AverageMode::Server);
  in.basisSlot = FindBasisOverlay(attr);
  in.displayRefer = CReferMgr::Instance()->GetCurrentRefer();
  const StkNameRecord *name = attr.Instrument.GetNameRecord();
  const TMarketData *store = GetMarketData(attr.Instrument.market);
  // Without a market store the market day stays as LayoutInputs starts it.
  if (store != nullptr) {
    const DateTimeRecord day = store->ToTradeDate(store->marketTime);
    in.marketDay[0] = day.year;
    in.marketDay[1] = day.month;
    in.marketDay[2] = day.day;
  }
  in.store = store;
  in.name = name;
  in.priceDivisor = name != nullptr ? name->priceDivisor : 0;
  in.nameFlags = name != nullptr ? name->nameFlags : 0;
  const StkQuoteRecord *quote = instrument_.GetQuote();
  in.previousClose = quote != nullptr ? quote->preClose : 0;
  // Each load bumps dataVersion_, so new minutes force a fresh layout even when every other input
  // matches.
  in.dataVersion = dataVersion_;
  in.history[0] = isHistory_;
  in.history[1] = historyRefPrice_;
  in.history[2] = date_.year;
  in.history[3] = date_.month;
  in.history[4] = date_.day;
  in.instrument = instrument_.ToInt();
  in.overlayState[0] = hasOverlays_;
  in.overlayState[1] = overlayCount_;
  for (int32_t slot = 0; slot < kOverlaySlots; ++slot) {
    in.overlays[slot] = overlayInstruments_[slot].ToInt();
    in.overlayCounts[slot] = overlayMinuteCounts_[slot];
  }
  in.minuteCount = minuteCount_;
  return in;
}

// The largest minute count of the day and of all overlay slots (used or not), negatives counting
// as 0, plus one; e.g. 240 day minutes and an overlay of 241 give 242.
int32_t CTickData::PointsToWrite() const {
  int32_t most = minuteCount_;
  for (const int32_t count : overlayMinuteCounts_) most = std::max(most, count);
  return std::max(most, 0) + 1;
}

bool CTickData::LayoutDay(const VIEW_ATTR_15 &attr, float priceRatio, int32_t linesPerHalf, DisplayHourTable *hours) {
  // The shared table is held only while this layout runs.
  struct SharedHours {
    DisplayHourTable *&held;
    ~SharedHours() { held = nullptr; }
  } shared{sharedHours_};
  // The guard above clears sharedHours_ on every return, so the caller's table is only borrowed
  // for this call.
  sharedHours_ = hours;
  const LayoutInputs inputs = MakeLayoutInputs(attr, priceRatio, linesPerHalf);
  // A layout is reused only when one completed before and its inputs are equal; then only the
  // margins are restored to their values at the end of that layout, since the fallback layouts may
  // have zeroed them.
  layoutWasKept_ = layoutKept_ && inputs == layoutInputs_;
  if (layoutWasKept_) {
    topMargin_ = laidTopMargin_;
    bottomMargin_ = laidBottomMargin_;
    return true;
  }
  // Cleared first, so a failed layout is never taken as kept on the next call.
  layoutKept_ = false;
  if (!LayOut(attr, priceRatio, linesPerHalf)) return false;
  layoutInputs_ = inputs;
  laidTopMargin_ = topMargin_;
  laidBottomMargin_ = bottomMargin_;
  layoutKept_ = true;
  return true;
}

bool CTickData::LayOut(const VIEW_ATTR_15 &attr, float priceRatio, int32_t linesPerHalf) {
  priceRatio_ = priceRatio;
  // Month and day are clamped to 0..99, so the text is at most five characters.
  if (minutes_ != nullptr) {
    std::snprintf(dateLabel_, sizeof dateLabel_, "%02d/%02d", std::clamp(date_.month, 0, 99),
                  std::clamp(date_.day, 0, 99));
  }
  // All counts and titles are cleared before building, so a pane that is not built keeps no old
  // lines or titles.
  Reset();
  pointsWritten_ = PointsToWrite();
  timeLabelCount_ = priceGridCount_ = timeGridCount_ = volumeGridCount_ = 0;
  for (TitleAnchor &title : titles_) HideTitle(title);
  SplitPanes(priceRatio);

  const int32_t t = topMargin_;
  const int32_t b = bottomMargin_;
  // The normal path needs a price pane taller than 2t+1 and a volume pane taller than t+b+1,
  // unless the ratio is above 0.9; e.g. t=20, b=16 need over 41 and over 57 pixels.
  if (priceRatio > 0.9f || (Height(priceRect_) > 2 * t + 1 && Height(volumeRect_) > t + b + 1)) {
    if (!BuildPricePane(attr, linesPerHalf)) return false;
    BuildVolumePane(attr);
    return true;
  }
  // Only one fallback runs: a price pane that is too low is handled first even when the volume
  // pane is too low as well.
  const bool built = Height(priceRect_) <= 2 * t + 1 ? LayoutDegeneratePrice(attr, linesPerHalf)
                                                      : LayoutDegenerateVolume(attr, linesPerHalf);
  // The heights are tested again after the fallback moved the split, with the margins as they were
  // before it, so only panes still too low lose their titles.
  if (Height(priceRect_) <= 2 * t + 1) {
    HideTitle(titles_[kDayTitle]);
    HideTitle(titles_[kPriceTitle]);
  }
  if (Height(volumeRect_) <= t + b + 1) HideTitle(titles_[kVolumeTitle]);
  return built;
}

void CTickData::SplitPanes(float ratio) {
  const RECT &day = dayRect_;
  const int32_t t = topMargin_;
  const int32_t b = bottomMargin_;
  // The price pane gets ratio of the height left after two top and one bottom margin, plus both
  // top margins; e.g. a day from 0 to 500, t=b=20 and ratio 0.7 give 440*0.7+40 = 348, so volume
  // spans 348 to 500.
  const double bottom = day.top + static_cast<double>(day.bottom - day.top - 2 * t - b) * ratio + 2 * t;
  priceRect_ = {day.left, day.top, day.right, ToInt32(Trunc64(bottom))};
  volumeRect_ = {day.left, priceRect_.bottom, day.right, day.bottom};
}

// The price pane has no room for its margins: it takes three margins from
// the volume pane when that can spare them, else the margins go.
bool CTickData::LayoutDegeneratePrice(const VIEW_ATTR_15 &attr, int32_t linesPerHalf) {
  const int32_t t = topMargin_;
  const int32_t b = bottomMargin_;
  // The price pane grows to 3t+1 only when the volume pane is taller than 3t+b+1; e.g. t=b=20 need
  // a volume pane over 101 pixels.
  if (Height(volumeRect_) > 3 * t + b + 1) priceRect_.bottom = priceRect_.top + 3 * t + 1;
  volumeRect_.top = priceRect_.bottom;
  // Margins that still do not fit are zeroed for the price build; the top margin comes back before
  // the volume pane is built if that pane has room for it.
  if (Height(priceRect_) <= 2 * t + 1) topMargin_ = 0;
  if (Height(volumeRect_) <= t + b + 1) bottomMargin_ = 0;
  const bool built = BuildPricePane(attr, linesPerHalf);
  if (Height(volumeRect_) > t + b + 1) topMargin_ = t;
  if (built) BuildVolumePane(attr);
  return built;
}

// The volume pane has no room for its margins: it takes them from the
// bottom of the price pane.
bool CTickData::LayoutDegenerateVolume(const VIEW_ATTR_15 &attr, int32_t linesPerHalf) {
  const int32_t t = topMargin_;
  const int32_t b = bottomMargin_;
  const RECT &day = dayRect_;
  // A price pane over 4t+1 can give 2t+b+1 from its bottom; otherwise the volume pane gets only
  // t+b+1 and drops its bottom margin. E.g. t=20, b=16 and a price pane of 90 give a volume pane
  // of 57.
  if (Height(priceRect_) > 4 * t + 1) {
    volumeRect_ = {day.left, day.bottom - (2 * t + b + 1), day.right, day.bottom};
  } else {
    volumeRect_ = {day.left, day.bottom - (t + b + 1), day.right, day.bottom};
    bottomMargin_ = 0;
  }
  priceRect_.bottom = volumeRect_.top;
  if (Height(priceRect_) <= 2 * t + 1) topMargin_ = 0;
  const bool built = BuildPricePane(attr, linesPerHalf);
  // A volume pane still no taller than t+b+1 is built without its top margin, after the price pane
  // already used it.
  if (Height(volumeRect_) <= t + b + 1) topMargin_ = 0;
  if (built) BuildVolumePane(attr);
  return built;
}

// --- The price pane ---------------------------------------------------------------

bool CTickData::BuildPricePane(const VIEW_ATTR_15 &attr, int32_t linesPerHalf) {
  const STKPTR instrument = attr.Instrument;
  const StkNameRecord *name = instrument.GetNameRecord();
  if (name == nullptr) return false;
  decimals_ = name->nameFlags;
  priceDivisor_ = name->priceDivisor;
  // Every point buffer is ensured before any placement; a failed allocation fails the whole
  // layout.
  if (!EnsurePoints(pricePoints_, kDayPoints)) return false;
  for (auto &points : overlayPoints_) {
    if (!EnsurePoints(points, kDayPoints)) return false;
  }

  // A kind without trading minutes has no axis: nothing can be placed.
  const int32_t total = SessionLabels(instrument, 0, nullptr, 0);
  if (total <= 0) return false;
  // With overlays loaded the axis comes from BuildTimeAxis; otherwise it has total+1 keys and each
  // loaded minute, up to that count, takes its hour and minute from the key of the same index.
  if (hasOverlays_ != 0 && overlayCount_ > 0) {
    if (!BuildTimeAxis(instrument)) return false;
  } else {
    timeKeyCount_ = static_cast<uint32_t>(total) + 1;
    std::vector<TimeKey> labels(timeKeyCount_);
    SessionLabels(instrument, 0, labels.data(), total + 1);
    for (int32_t i = 0; i < minuteCount_ && i <= total; ++i) {
      pricePoints_[i].hour = static_cast<int32_t>(labels[i].hour);
      pricePoints_[i].minute = static_cast<int32_t>(labels[i].minute);
    }
  }

  // A factor below 1 is raised to 1, so the divisions by it below are never by zero.
  const int32_t factor = std::max(DisplayFactorOf(name), 1);
  PlaceAnchorsAndBorders();
  BuildPriceLines(linesPerHalf, factor);
  // A failure here stops before any price, overlay, average or lead point is placed.
  if (!BuildTimeLines(instrument)) return false;
  BuildPricePoints(factor);
  BuildOverlayPoints(factor);
  return BuildAverageAndLead(attr, factor);
}

void CTickData::PlaceAnchorsAndBorders() {
  const int32_t t = topMargin_;
  titles_[kDayTitle].x = dayRect_.left + 2;
  titles_[kDayTitle].y = dayRect_.top + 2;
  titles_[kPriceTitle].x = priceRect_.left + leftMargin_ + 2;
  titles_[kPriceTitle].y = dayRect_.top + t + 4;
  const int32_t top = priceRect_.top + t;
  const int32_t bottom = priceRect_.bottom;
  // Borders are {x1, y1, x2, y2}, one pixel wider than the pane on each side.
  const int32_t topLine[4] = {priceRect_.left - 1, top, priceRect_.right + 1, top};
  const int32_t bottomLine[4] = {priceRect_.left - 1, bottom, priceRect_.right + 1, bottom};
  std::copy_n(topLine, 4, priceTopLine_);
  std::copy_n(bottomLine, 4, priceBottomLine_);
  // A ratio above 0.9 moves the separator to y = -10, above any pane.
  separatorY_ = priceRatio_ > 0.9f ? -10 : bottom;
}

void CTickData::BuildPriceLines(int32_t linesPerHalf, int32_t factor) {
  const int32_t t = topMargin_;
  const int32_t height = Height(priceRect_) - 2 * t;
  // Without a requested count, one line per 60 pixels on each side of the reference, at least one,
  // at most kGridHalf; e.g. a 250-pixel plot gives 4 per side, 9 lines.
  int32_t half = linesPerHalf > 0 ? linesPerHalf : std::max(1, height / 60);
  half = std::min(half, kGridHalf);
  const int32_t count = 2 * half + 1;
  const int32_t mid = half;
  const int64_t r = refPrice_;
  const int32_t refUnits = refPrice_ / factor;
  const double refReal = static_cast<double>(r) / factor;

  for (int32_t v = 0; v < count; ++v) {
    GridLine &line = priceGrid_[v];
    line.xLeft = priceRect_.left + leftMargin_;
    line.xRight = priceRect_.right - rightMargin_;
    // Line v sits v/(count-1) of the way down from two margins below the pane top, so the last
    // line lands on the pane bottom.
    line.y = line.y2 = ToInt32(priceRect_.top + 2 * t + static_cast<int64_t>(height) * v / (count - 1));
    double value = 0;
    // Lines above the middle step up toward maxPrice_ and those below down toward minPrice_, in
    // equal shares of each side's range when priceStep_ is 0, else in steps of priceStep_; e.g.
    // reference 1000, range 900 to 1100, half 2, factor 1: v=0 gives 1100, v=3 gives 950.
    if (v == mid) {
      line.kind = kGridReference;
      value = refUnits;
    } else if (v > mid) {
      line.kind = kGridBelow;
      value = priceStep_ == 0
                  ? refReal - static_cast<double>(Trunc64(static_cast<double>(r - minPrice_) * (v - mid) / mid / factor))
                  : static_cast<double>(refUnits) - static_cast<double>(v - mid) * priceStep_;
    } else {
      line.kind = kGridAbove;
      value = priceStep_ == 0
                  ? static_cast<double>(r + Trunc64(static_cast<double>(maxPrice_ - r) * (mid - v) / mid)) / factor
                  : refReal + static_cast<double>(mid - v) * priceStep_;
    }
    line.value = static_cast<float>(value);
    // The change against the reference in percent, 0 when the reference is 0; e.g. 950 against
    // 1000 gives -5.
    line.percent = refPrice_ != 0 && refUnits != 0 ? static_cast<float>((value - refUnits) * 100 / refUnits) : 0;
    line.visible = 1;
  }
  priceGridCount_ = count;
  HideLinesWhenCrowded(priceGrid_, count);
}

void CTickData::AddTimeLine(int32_t axisIndex, int32_t hour, int32_t minute, DisplayHourTable &hours) {
  // Lines past kTimeLines are dropped with their labels.
  if (timeGridCount_ >= kTimeLines) return;
  const double width = static_cast<double>(priceRect_.right) - priceRect_.left - leftMargin_ - rightMargin_;
  const double steps = timeKeyCount_ > 1 ? static_cast<double>(timeKeyCount_) - 1 : 1;
  // An axis index is placed by its share of the plot width over timeKeyCount_-1 steps; e.g. index
  // 120 of 241 keys on a 480-pixel plot starting at 50 gives 50+120*480/240 = 290.
  const int32_t x = ToInt32(Trunc64(axisIndex * width / steps + priceRect_.left + leftMargin_));
  const int32_t t = topMargin_;
  const bool first = timeGridCount_ == 0;
  TimeGridLine &line = timeGrid_[timeGridCount_];
  line.x = line.x2 = x;
  line.yBottom = priceRect_.bottom;
  // Only the first line of the first or only day reaches one margin below the pane top; the others
  // stop at two margins.
  line.yTop = first && (dayPosition_ == kOnlyDay || dayPosition_ == kFirstDay) ? priceRect_.top + t
                                                                                 : priceRect_.top + 2 * t;
  // Hours times 100 plus the minute in hundredths of an hour; 9:30 gives 950.
  line.timeValue = hour * 100 + minute * 100 / 60;

  TimeLabel &label = timeLabels_[timeLabelCount_];
  label.x = x - labelWidth_ / 2;
  label.y = volumeRect_.bottom - bottomMargin_ + 2;
  // Hours past 23 wrap before the display mapping; 25 becomes 1.
  int32_t shown = hour > 23 ? hour - 24 : hour;
  shown = hours.Shown(shown);
  std::snprintf(label.text, sizeof label.text, "%02d:%02d", std::clamp(shown, 0, 99), std::clamp(minute, 0, 99));
  label.minute = minute;
  ++timeGridCount_;
  ++timeLabelCount_;
}

bool CTickData::BuildTimeLines(STKPTR instrument) {
  const int32_t count = static_cast<int32_t>(timeKeyCount_);
  // Fewer than two keys leave no steps to divide the width by, so the layout fails.
  if (count < 2) return false;
  DisplayHourTable own(instrument.market);
  // The caller's table serves only its own market; otherwise a local table caches lookups for this
  // call alone.
  DisplayHourTable &hours =
      sharedHours_ != nullptr && sharedHours_->Market() == instrument.market ? *sharedHours_ : own;
  if (hasOverlays_ != 0 && overlayCount_ > 0) {
    for (int32_t k = 0; k < count; ++k) {
      const TimeKey &key = timeKeys_[k];
      // With overlays a line goes at the first and last key and at every full and half hour.
      if (k == 0 || k == count - 1 || key.minute == 0 || key.minute == 30) {
        AddTimeLine(k, static_cast<int32_t>(key.hour), static_cast<int32_t>(key.minute), hours);
      }
    }
  } else {
    const TMarketData *store = GetMarketData(instrument.market);
    const StkNameRecord *name = instrument.GetNameRecord();
    if (store == nullptr || name == nullptr) return false;
    auto start = [&](int32_t j) { return store->MinuteIndexToTime(j, name->kindIndex); };
    // Times are minutes of the day: the first entry tests start(0), inner entries one minute after
    // start(j) but placed at index j+1, the next-to-last start(count-2), the last one minute after
    // start(count-1). A tested time divisible by 30 gets a line, and the first and last entries
    // always do; e.g. start(j) = 569 tests 570, a line at 9:30.
    for (int32_t j = 0; j < count; ++j) {
      int32_t tested = 0;
      int32_t index = 0;
      if (j == 0) {
        tested = start(0);
      } else if (j <= count - 3) {
        tested = start(j) + 1;
        index = j + 1;
      } else if (j == count - 2) {
        tested = start(count - 2);
        index = count - 2;
      } else {
        tested = start(count - 1) + 1;
        index = count - 1;
      }
      if (tested % 30 == 0 || j == 0 || j == count - 1) AddTimeLine(index, tested / 60, tested % 60, hours);
    }
  }
  if (timeGridCount_ > 0) {
    --timeGrid_[0].x;
    --timeGrid_[0].x2;
    --timeLabels_[0].x;
  }
  // Thinning runs after all lines are added, since it needs their final x positions.
  ThinLabels();
  if (timeGridCount_ > 0 && (dayPosition_ == kOnlyDay || dayPosition_ == kLastDay)) {
    timeGrid_[timeGridCount_ - 1].yTop = priceRect_.top + topMargin_;
  }
  return true;
}

// Every s-th label is shown, s the smallest step that keeps shown labels a
// label width and a gap apart; a step that would show other minutes than
// the first label's grows by one.
void CTickData::ThinLabels() {
  const int32_t count = timeLabelCount_;
  int32_t step = 1;
  for (int32_t k = step; k < count; k += step) {
    if (timeGrid_[k].x - timeGrid_[k - step].x < labelWidth_ + kLabelGap) {
      ++step;
      k = 0;  // the loop's increment restarts from k = step
    }
  }
  // E.g. labels at 9:15, 9:30, 10:00 with step 2 would land on minute 0 against 15, so the step
  // becomes 3.
  if (step != 1 && step < count && timeLabels_[step].minute != timeLabels_[0].minute) ++step;
  for (int32_t k = 0; k < count; ++k) timeLabels_[k].visible = k % step == 0 ? 1 : 0;
}

void CTickData::BuildPricePoints(int32_t factor) {
  const double divisor = priceDivisor_ != 0 ? priceDivisor_ : 1;
  for (int32_t i = 0; minutes_ != nullptr && i < minuteCount_; ++i) {
    const TrendMinuteRecord &minute = minutes_[i];
    ChartPoint &point = pricePoints_[i];
    // Half a factor is added before the integer division, rounding to the nearest display unit;
    // e.g. factor 10 and price 1236 give 1241/10 = 124.
    point.y = ValueToY(static_cast<double>((int64_t{factor} * 5 / 10 + minute.price) / factor));
    point.x = PointX(AxisIndexOf(point, i));
    point.value = static_cast<float>(minute.price / divisor);
    point.rawPrice = minute.price;
    point.volume = minute.volume;
    point.openInterest = minute.openInt;
    point.amount = minute.amount;
  }
}

void CTickData::BuildOverlayPoints(int32_t factor) {
  const double main = priceDivisor_ != 0 ? priceDivisor_ : 1;
  // Bounded by both overlayCount_ and kOverlaySlots; a slot without minutes or points is skipped.
  for (int32_t slot = 0; slot < overlayCount_ && slot < kOverlaySlots; ++slot) {
    const TrendMinuteRecord *minutes = overlayMinutes_[slot].get();
    ChartPoint *points = overlayPoints_[slot].get();
    if (minutes == nullptr || points == nullptr) continue;
    const uint32_t own = PriceDivisor(overlayInstruments_[slot].GetNameRecord());
    for (int32_t i = 0; i < overlayMinuteCounts_[slot]; ++i) {
      const TrendMinuteRecord &minute = minutes[i];
      ChartPoint &point = points[i];
      // An overlay price is moved from its own divisor to the main one, then rounded like the main
      // prices; e.g. own 1000, main 100 and price 12345 give 1234.5 before the factor.
      point.y = ValueToY((0.5 * factor + main * minute.price / own) / factor);
      point.x = PointX(AxisIndexOf(point, i));
      point.value = static_cast<float>(static_cast<double>(minute.price) / own);
      // Truncated to whole units of the own divisor before scaling; the same example gives 12*100
      // = 1200.
      point.rawPrice = ToInt32(static_cast<int64_t>(minute.price / static_cast<int64_t>(own)) * static_cast<int64_t>(main));
      point.volume = minute.volume;
      point.openInterest = minute.openInt;
      point.amount = minute.amount;
    }
  }
}

// --- Average and lead lines ----------------------------------------------------------

void CTickData::FreeAverageAndLead() {
  // Both counts are zeroed with the buffers, so no count outlives its buffer.
  averagePoints_.reset();
  leadPoints_.reset();
  averageCount_ = 0;
  leadCount_ = 0;
}

bool CTickData::BuildAverageAndLead(const VIEW_ATTR_15 &attr, int32_t factor) {
  // Both buffers are ensured before the kind test, so a failed allocation fails the layout even
  // for kinds that then free them.
  if (!EnsurePoints(averagePoints_, kDayPoints)) return false;
  if (!EnsurePoints(leadPoints_, kLeadPoints, true)) return false;
  const STKPTR instrument = attr.Instrument;
  const int32_t type = KindTypeOf(instrument);
  const bool index = HasIndexCode(instrument);
  // Kind types 205 and 211, and type 10 without an index code, get neither line; the layout still
  // succeeds.
  if (type == 205 || type == 211 || (type == 10 && !index)) {
    FreeAverageAndLead();
    return true;
  }
  if (minutes_ != nullptr) {
    if (index) {
      BuildIndexLines(factor);
    } else {
      const int32_t basis = FindBasisOverlay(attr);
      if (basis >= 0) BuildBasisLead(basis, factor);
      // BuildPricePane already refused a missing name record for this instrument, so the
      // dereference has a record.
      BuildAverageLine(*instrument.GetNameRecord(), factor);
    }
  }
  // With no minutes, both lines are freed again.
  if (minuteCount_ <= 0) FreeAverageAndLead();
  return true;
}

void CTickData::PlaceLeadReference(int32_t factor) {
  // Lead point 0 always holds the reference at the plot's left edge; the minutes follow from index
  // 1.
  ChartPoint &point = leadPoints_[0];
  point.x = priceRect_.left + leftMargin_;
  point.y = ValueToY(static_cast<double>(refPrice_ / factor));
  point.value = static_cast<float>(refPrice_);
}

namespace {

// The lead value of a minute: the reference moved by the share of rising
// over falling members, a 300th of the price range per member.
double LeadValue(int32_t reference, int32_t maxPrice, int32_t minPrice, const TrendMinuteRecord &minute) {
  // E.g. reference 1000, range 900 to 1200 and 20 more rising than falling members give
  // 1000+300*20/300 = 1020.
  return reference + (static_cast<double>(maxPrice) - minPrice) * (minute.counter2 - minute.counter3) / 300.0;
}

}  // namespace

void CTickData::BuildBasisLead(int32_t slot, int32_t factor) {
  const TrendMinuteRecord *minutes = overlayMinutes_[slot].get();
  const ChartPoint *points = overlayPoints_[slot].get();
  if (minutes == nullptr || points == nullptr) return;
  // At most kLeadPoints-1 minutes, since slot 0 holds the reference.
  const int32_t count = std::min(overlayMinuteCounts_[slot], kLeadPoints - 1);
  for (int32_t i = 0; i < count; ++i) {
    const double lead = LeadValue(refPrice_, maxPrice_, minPrice_, minutes[i]);
    ChartPoint &point = leadPoints_[i + 1];
    point.x = ClampX(points[i].x);
    point.y = ValueToY(lead / factor);
    point.value = static_cast<float>(lead);
  }
  PlaceLeadReference(factor);
  leadCount_ = count + 1;
}

void CTickData::BuildAverageLine(const StkNameRecord &name, int32_t factor) {
  const AverageMode mode = owner_ != nullptr ? owner_->GetAverageMode() : AverageMode::Server;
  const double divisor = priceDivisor_ != 0 ? priceDivisor_ : 1;
  const double multiplier = TrendContractMultiplier(&name);
  double amountSum = 0;
  double volumeSum = 0;
  for (int32_t i = 0; i < minuteCount_; ++i) {
    const TrendMinuteRecord &minute = minutes_[i];
    double average = minute.price;
    // Server takes each minute's avgPrice. The other modes keep running sums from the first minute
    // and take divisor*amount/(multiplier*volume), the minute's price while the volume sum is 0;
    // e.g. Count with divisor 100, multiplier 1 and prices 1000, 1020 gives 100*(10+10.2)/2 =
    // 1010.
    switch (mode) {
      case AverageMode::Server:
        average = minute.avgPrice;
        break;
      case AverageMode::Amount:
        amountSum += minute.amount;
        volumeSum += minute.volume;
        break;
      case AverageMode::Accumulated:
        amountSum += multiplier * minute.price * minute.volume / divisor;
        volumeSum += minute.volume;
        break;
      case AverageMode::Count:
        amountSum += multiplier * minute.price / divisor;
        volumeSum += 1;
        break;
    }
    if (mode != AverageMode::Server && volumeSum > 0) average = divisor * amountSum / (multiplier * volumeSum);
    ChartPoint &point = averagePoints_[i];
    point.x = pricePoints_[i].x;
    point.y = ValueToY(average / factor);
    point.value = static_cast<float>(average);
  }
  averageCount_ = minuteCount_;
}

// An index: the average line is the unweighted index (the base price moved
// by each minute's deviation), the lead line follows the rising and falling
// members.
void CTickData::BuildIndexLines(int32_t factor) {
  const StkQuoteRecord *quote = instrument_.GetQuote();
  int32_t base = quote != nullptr ? quote->preClose : 0;
  // On a history day a set historyRefPrice_ replaces the previous close as base.
  if (isHistory_ != 0 && historyRefPrice_ != 0) base = historyRefPrice_;
  for (int32_t i = 0; i < minuteCount_; ++i) {
    const TrendMinuteRecord &minute = minutes_[i];
    // counter1 counts in ten-thousandths: base 3000 and counter1 50 give 3000*1.005 = 3015.
    const double average = base * (minute.counter1 * 0.0001 + 1);
    ChartPoint &mean = averagePoints_[i];
    mean.x = pricePoints_[i].x;
    mean.y = ValueToY(average / factor);
    mean.value = static_cast<float>(average);
    const double lead = LeadValue(refPrice_, maxPrice_, minPrice_, minute);
    ChartPoint &point = leadPoints_[i + 1];
    point.x = pricePoints_[i].x;
    point.y = ValueToY(lead / factor);
    point.value = static_cast<float>(lead);
  }
  PlaceLeadReference(factor);
  averageCount_ = minuteCount_;
  leadCount_ = minuteCount_ + 1;
}

// --- The volume pane ---------------------------------------------------------------

void CTickData::BuildVolumePane(const VIEW_ATTR_15 &attr) {
  const int32_t t = topMargin_;
  const int32_t b = bottomMargin_;
  const int32_t height = Height(volumeRect_) - t - b;
  // No room between the margins: no scale lines, bars or open-interest points.
  if (height < 1) {
    volumeGridCount_ = 0;
    return;
  }
  titles_[kVolumeTitle].x = priceRect_.left + leftMargin_ + 2;
  titles_[kVolumeTitle].y = volumeRect_.top + 4;
  // Two steps per full 60 pixels, at least 2, at most kGridLines-1, so count+1 lines fit; e.g. 130
  // pixels give 4 steps, 5 lines.
  const int32_t count = std::min(std::max(2, (height / 60) * 2), kGridLines - 1);
  volumeGridCount_ = count + 1;
  const bool futures = ShowsOpenInterest(attr.Instrument);
  // With the property bit every line carries open interest, else only the upper half, counting
  // from the top.
  const int32_t oiLines = (attr.Property & kPropertyWholePaneOI) != 0 ? count : count / 2;
  const uint64_t oiSpan = static_cast<uint32_t>(maxOI_) - static_cast<uint32_t>(minOI_);

  for (int32_t i = 0; i <= count; ++i) {
    GridLine &line = volumeGrid_[i];
    line.xLeft = volumeRect_.left + leftMargin_;
    line.xRight = priceRect_.right - rightMargin_;
    line.y = line.y2 = ToInt32(volumeRect_.top + t + static_cast<int64_t>(height) * i / count);
    line.percent = static_cast<float>(100 - i * (100.0 / count));
    line.value = static_cast<float>(maxVolume_ != 0 ? maxVolume_ - i * (maxVolume_ / count) : count - i);
    // Values step from maxOI_ at the top down to minOI_; e.g. 5000 to 9000 over 2 lines give 9000,
    // 7000, 5000.
    if (futures && i <= oiLines && oiLines > 0) {
      line.oiValue = static_cast<uint32_t>(static_cast<uint64_t>(oiLines - i) * oiSpan / static_cast<uint64_t>(oiLines) +
                                           static_cast<uint32_t>(minOI_));
    }
    // The bottom line spans the full pane width, margins included.
    if (i == count) {
      line.xLeft = priceRect_.left;
      line.xRight = priceRect_.right;
    }
    line.visible = 1;
  }
  HideLinesWhenCrowded(volumeGrid_, count + 1);
  BuildVolumeBars(height);
  if (futures) BuildOILine();
}

void CTickData::BuildVolumeBars(int32_t height) {
  if (!EnsurePoints(volumeBars_, kDayPoints)) return;
  // Bars hang from the bottom margin line; the scale is 0 without a maximum volume or with a
  // height of 2 or less, flattening every bar.
  const double scale = maxVolume_ != 0 && height > 2 ? (height - 2) / maxVolume_ : 0;
  const int32_t base = volumeRect_.bottom - bottomMargin_;
  for (int32_t i = 0; minutes_ != nullptr && pricePoints_ != nullptr && i < minuteCount_; ++i) {
    ChartPoint &bar = volumeBars_[i];
    bar.y = ToInt32(Trunc64(base - minutes_[i].volume * scale));
    bar.x = pricePoints_[i].x;
  }
}

void CTickData::BuildOILine() {
  if (!EnsurePoints(oiPoints_, kDayPoints)) return;
  const int32_t edge = priceRect_.right - rightMargin_;
  for (int32_t i = 0; minutes_ != nullptr && pricePoints_ != nullptr && i < minuteCount_; ++i) {
    ChartPoint &point = oiPoints_[i];
    point.y = OIToY(static_cast<uint32_t>(minutes_[i].openInt));
    // Points at or past the plot's right edge are pulled inside the volume pane's right margin.
    point.x = pricePoints_[i].x >= edge ? volumeRect_.right - rightMargin_ - 1 : pricePoints_[i].x;
  }
}
