// CMultiTrend: the layout of the days across the chart, the ranges they
// share, the reference price and the step of the price scale.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "market/series/HistoryFiles.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "trend/MultiTrend/MultiTrend.h"
#include "trend/TickData/TrendInstruments.h"
#include "views/records/ViewAttr15.h"

namespace {

// Property bit of the view attributes: centre the price axis on the range.
constexpr int32_t kPropertyCentreRange = 0x08;
// Pixels between price lines the scale step aims at: at most and at least.
constexpr double kDenseLineGap = 35;
constexpr double kSparseLineGap = 45;
// Lines per half the step search keeps to when the range is small.
constexpr int32_t kMostSmallRangeLines = 7;

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t Trunc32(double value) {
  // NaN is the one value unequal to itself and maps to 0; other values saturate, then truncate
  // toward zero (3.9 gives 3, -3.9 gives -3).
  if (!(value == value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The instrument's code as text.
void CodeOf(const StkNameRecord &name, char (&code)[kCodeSize + 1]) {
  // Zeroed first so every byte after the copied characters is NUL; strnlen stops at the first NUL
  // or at the field's end.
  std::memset(code, 0, sizeof code);
  std::memcpy(code, name.code, strnlen(name.code, sizeof name.code));
}

PackedMinuteStamp DayStamp(const DateTimeRecord &date) {
  const PackedMinuteStamp stamp = date.ToMinuteStamp();
  return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day());
}

}  // namespace

// Order matters: days are placed, their ranges merged and widened by the quote, then
// ComputeRefPrice (inside ChooseScaleStep) makes the range symmetric about the reference before it
// is rounded to units; only then does every day get the same ranges and step.
bool CMultiTrend::Layout(const VIEW_ATTR_15 &attr, int32_t leftMargin, int32_t rightMargin, int32_t topMargin,
                         int32_t labelWidth, int32_t bottomMargin) {
  leftMargin_ = leftMargin;
  rightMargin_ = rightMargin;
  topMargin_ = topMargin;
  labelWidth_ = labelWidth;
  bottomMargin_ = bottomMargin;
  // Cleared before the name check, so a false return leaves no stale ranges and no rectangles for
  // DayAt.
  minPrice_ = maxPrice_ = maxOI_ = minOI_ = 0;
  maxVolume_ = 0;
  priceStep_ = linesPerHalf_ = 0;
  if (!days_.empty()) days_[0]->SetDayPosition(days_.size() == 1 ? kOnlyDay : kFirstDay);
  dayRects_.clear();
  if (attr.Instrument.GetNameRecord() == nullptr) return false;

  PlaceDays();
  MergeDayRanges(attr);
  ApplyQuoteBounds(attr);
  ChooseScaleStep(attr);
  ScaleVolume(attr);
  ScaleOpenInterest();
  // The days' time labels ask for the display of each hour once.
  DisplayHourTable hours(attr.Instrument.market);
  for (auto &day : days_) {
    day->SetPriceRange(minPrice_, maxPrice_, refPrice_);
    day->SetVolumeRange(maxVolume_, minOI_, maxOI_);
    day->SetPriceStep(priceStep_);
    // The first day that fails stops the loop, leaving later days without a layout and skipping
    // ShowTimeLines.
    if (!day->LayoutDay(attr, priceRatio_, linesPerHalf_, &hours)) return false;
  }
  ShowTimeLines();
  return true;
}

// Side by side: the first day takes the left scale's room, the last the
// right scale's; the days share the plot width between them.
void CMultiTrend::PlaceDays() {
  // Day i spans width*i/n to width*(i+1)/n from origin, its left edge one pixel in so neighbours
  // share no column. Chart 0..1000, margins 60 and 40, three days: width 900, days 1..360,
  // 361..660 and 661..1000.
  const RECT &chart = chartRect_;
  const int64_t n = static_cast<int64_t>(days_.size());
  const int64_t width = std::max<int64_t>(int64_t{chart.right} - chart.left - leftMargin_ - rightMargin_, 0);
  const int64_t origin = int64_t{chart.left} + leftMargin_;
  for (int64_t i = 0; i < n; ++i) {
    CTickData &day = *days_[static_cast<size_t>(i)];
    RECT rect{0, chart.top, 0, chart.bottom};
    int32_t left = 0;
    int32_t right = 0;
    if (n == 1) {
      left = leftMargin_;
      right = rightMargin_;
      rect.left = chart.left + 1;
      rect.right = chart.right;
      day.SetDayPosition(kOnlyDay);
    } else if (i == 0) {
      left = leftMargin_;
      rect.left = chart.left + 1;
      rect.right = Clamp32(width / n + origin);
      day.SetDayPosition(kFirstDay);
    } else if (i == n - 1) {
      right = rightMargin_;
      rect.left = Clamp32(width * i / n + origin + 1);
      rect.right = Clamp32(width * (i + 1) / n + origin + rightMargin_);
      day.SetDayPosition(kLastDay);
    } else {
      rect.left = Clamp32(width * i / n + origin + 1);
      rect.right = Clamp32(width * (i + 1) / n + origin);
      day.SetDayPosition(kMiddleDay);
    }
    day.SetMargins(left, right, topMargin_, labelWidth_, bottomMargin_);
    day.SetDayRect(rect);
    dayRects_.push_back(rect);
    // Filled here, before MergeDayRanges reads the days' open-interest extremes.
    day.FillMissingOI();
  }
}

void CMultiTrend::MergeDayRanges(const VIEW_ATTR_15 &attr) {
  bool haveMax = false;
  bool haveOI = false;
  uint32_t lowOI = 0;
  uint32_t highOI = 0;
  for (auto &day : days_) {
    const int32_t reference = day->IsHistory() ? day->HistoryRefPrice() : attr.Instrument.GetRefPrice();
    const CTickData::Extremes &extremes = day->ExtremesOfDay(reference);
    const int32_t low = extremes.minPrice;
    const int32_t high = extremes.maxPrice;
    const uint32_t dayLowOI = extremes.minOI;
    const uint32_t dayHighOI = extremes.maxOI;
    day->SetDayOIRange(static_cast<int32_t>(dayLowOI), static_cast<int32_t>(dayHighOI));
    // A zero extreme counts as missing and takes no part in the merge.
    if (low != 0 && (!haveMax || low < minPrice_)) minPrice_ = low;
    if (high != 0 && (!haveMax || high > maxPrice_)) {
      maxPrice_ = high;
      haveMax = true;
    }
    maxVolume_ = std::max(maxVolume_, extremes.maxVolume);
    if (dayLowOI != 0 && (!haveOI || dayLowOI < lowOI)) lowOI = dayLowOI;
    if (dayHighOI != 0 && (!haveOI || dayHighOI > highOI)) {
      highOI = dayHighOI;
      haveOI = true;
    }
  }
  minOI_ = static_cast<int32_t>(lowOI);
  maxOI_ = static_cast<int32_t>(highOI);
}

void CMultiTrend::ApplyQuoteBounds(const VIEW_ATTR_15 &attr) {
  const StkQuoteRecord *quote = attr.Instrument.GetQuote();
  const StkNameRecord *name = attr.Instrument.GetNameRecord();
  if (quote == nullptr || name == nullptr) return;
  // A single history day is widened only by the day bar stored for its date; the quote plays no
  // part, and nothing changes when that bar can't be read.
  if (days_.size() == 1 && days_[0]->IsHistory()) {
    char code[kCodeSize + 1];
    CodeOf(*name, code);
    KLineRecord bars[2] = {};
    if (ReadDayBarOf(attr.Instrument.market, code, DayStamp(days_[0]->Date()), bars)) {
      minPrice_ = std::min(minPrice_, bars[1].low);
      maxPrice_ = std::max(maxPrice_, bars[1].high);
    }
    return;
  }
  if (days_.size() != 1 || days_[0]->HasOverlays()) {
    // Several days or overlays: the quote only widens a range already found.
    if (quote->low != 0 && minPrice_ != 0 && quote->low < minPrice_) minPrice_ = quote->low;
    if (quote->high != 0 && maxPrice_ != 0 && quote->high > maxPrice_) maxPrice_ = quote->high;
    return;
  }
  // Only today: the day's own bounds also replace a stray minute far off.
  if (quote->low != 0 && (quote->low < minPrice_ || quote->low * 0.5 > minPrice_)) minPrice_ = quote->low;
  // With quote low 1000 and minute low 400, 500 > 400 so the low becomes 1000; likewise a minute
  // high above twice the quote high gives way to the quote high.
  if (quote->high != 0 && (quote->high > maxPrice_ || quote->high * 2.0 < maxPrice_)) maxPrice_ = quote->high;
}

int32_t CMultiTrend::PriceHeight() const {
  // Chart 0..600 with top margin 10 and bottom 20 leaves 560 px; with the ratio 0.7 that is 392.
  const double height = static_cast<double>(chartRect_.bottom) - chartRect_.top - 2.0 * topMargin_ - bottomMargin_;
  return Trunc32(height * priceRatio_);
}

// The step of the price scale: whole display units between the reference
// and the range's bottom, divided into 35 to 45 pixel steps when that
// works out evenly; otherwise the lines are spread evenly.
void CMultiTrend::ChooseScaleStep(const VIEW_ATTR_15 &attr) {
  // With a price height of 392: most = round(196/35) = 6 and least = round(196/45) = 4.
  const int32_t factor = std::max(DisplayFactor(attr), 1);
  const int32_t height = PriceHeight();
  int32_t most = Trunc32(height * 0.5 / kDenseLineGap + 0.5);
  int32_t least = Trunc32(height * 0.5 / kSparseLineGap + 0.5);
  if (minPrice_ == 0 || maxPrice_ == 0) {
    refPrice_ = ComputeRefPrice(attr);
    linesPerHalf_ = 0;
    priceStep_ = 0;
    return;
  }
  // Besides returning the reference, this rewrites minPrice_ and maxPrice_ symmetric about it, and
  // the unit counts below use those.
  refPrice_ = ComputeRefPrice(attr);
  // The top rounds to the nearest unit, the bottom truncates: factor 100 turns a top of 12351 into
  // 124 units and a bottom of 12349 into 123.
  const int64_t maxUnits = (int64_t{factor} * 5 / 10 + maxPrice_) / factor;
  const int64_t minUnits = minPrice_ / factor;
  const int64_t refUnits = refPrice_ / factor;
  most = std::max(most, 1);
  least = std::max(least, 1);
  const int64_t below = refUnits - minUnits;
  const int32_t cap = std::max(std::min(most, kMostSmallRangeLines), least);
  linesPerHalf_ = 0;
  priceStep_ = 0;
  // Few units below the reference: one unit per line, cap lines per half. Otherwise the first k
  // from least to most that divides the units wins: 24 units with least 4 give step 6 and 4 lines.
  // With none, both stay 0.
  if (below <= cap) {
    priceStep_ = 1;
    linesPerHalf_ = cap;
  } else {
    for (int32_t k = least; k <= most; ++k) {
      if (below % k != 0) continue;
      priceStep_ = Clamp32(below / k);
      linesPerHalf_ = k;
      break;
    }
  }
  maxPrice_ = Clamp32(maxUnits * factor);
  minPrice_ = Clamp32(minUnits * factor);
}

int32_t CMultiTrend::VolumeSteps() const {
  // Two lines per 60 px of the band below the price pane: bottom 600, price height 392, bottom
  // margin 20 and top 10 leave 158 px, giving 4 before the clamp.
  const int64_t height = int64_t{chartRect_.bottom} - PriceHeight() - bottomMargin_ - 3 * int64_t{topMargin_};
  return static_cast<int32_t>(std::clamp<int64_t>(height / 60 * 2, 2, kGridLines - 1));
}

void CMultiTrend::ScaleVolume(const VIEW_ATTR_15 &attr) {
  const double steps = VolumeSteps();
  if (!std::isfinite(maxVolume_)) maxVolume_ = 0;
  // A maximum below the step count, including no volume at all, becomes one unit per step, or 100
  // per step for the listed market and kind types.
  if (maxVolume_ < steps) {
    const int32_t marketType = MarketTypeOf(attr.Instrument);
    const int32_t kindType = KindTypeOf(attr.Instrument);
    const bool hundreds = marketType == 0 || marketType == 3 || kindType == 10 || kindType == 40 || kindType == 120;
    maxVolume_ = hundreds ? steps * 100 : steps;
  }
  // Rounded up to a multiple of the step count: 4 steps and 1001 give 1004.
  const double rounded = steps * std::floor(maxVolume_ / steps);
  maxVolume_ = rounded < maxVolume_ ? rounded + steps : rounded;
}

void CMultiTrend::ScaleOpenInterest() {
  // half is at least 1, since VolumeSteps returns at least 2. A flat or narrow range is widened,
  // then the span above low rounds up to a multiple of half: low 100, high 105, half 2 give 106.
  const uint32_t half = static_cast<uint32_t>(VolumeSteps() / 2);
  uint32_t high = static_cast<uint32_t>(maxOI_);
  const uint32_t low = static_cast<uint32_t>(minOI_);
  if (high == low) high += half;
  if (high - low < half) high = high > half ? 2 * high - half : half;
  const uint32_t before = high;
  high = low + half * ((high - low) / half);
  if (high < before) high += half;
  maxOI_ = static_cast<int32_t>(high);
}

void CMultiTrend::ShowTimeLines() {
  const bool several = days_.size() > 1;
  for (auto &day : days_) {
    TimeGridLine *lines = day->TimeGrid();
    const int32_t count = day->TimeGridCount();
    // With several days only each day's first and last time lines show; a lone day shows all of
    // them.
    for (int32_t k = 0; k < count; ++k) lines[k].visible = !several || k == 0 || k == count - 1 ? 1 : 0;
  }
}

// --- The reference price -----------------------------------------------------------

int32_t CMultiTrend::SingleHistoryReference(const VIEW_ATTR_15 &attr) const {
  // Reached only once ComputeRefPrice has found a name record and days_ holds one day. Falls back
  // from the stored header's price to the first minute's price, then to the middle of the range.
  const CTickData &day = *days_[0];
  const StkNameRecord *name = attr.Instrument.GetNameRecord();
  char code[kCodeSize + 1];
  CodeOf(*name, code);
  TrendHeader header{};
  if (ReadTrendHeaderOf(attr.Instrument.market, code, DayStamp(day.Date()), &header)) {
    return IsSettlementPriced(name) ? header.prevSettle : header.prevClose;
  }
  if (day.Minutes() != nullptr && day.MinuteCount() > 0) return day.Minutes()[0].price;
  return Clamp32((int64_t{maxPrice_} + minPrice_) / 2);
}

int32_t CMultiTrend::ComputeRefPrice(const VIEW_ATTR_15 &attr) {
  const StkNameRecord *name = attr.Instrument.GetNameRecord();
  if (name == nullptr) return 0;
  const int64_t divisor = PriceDivisor(name);
  const int64_t factor = std::max(DisplayFactor(attr), 1);
  int64_t high = maxPrice_;
  int64_t low = minPrice_;
  int64_t r = days_.size() == 1 && days_[0]->IsHistory() ? SingleHistoryReference(attr) : ::GetRefPrice(name);

  if (r == 0 && high == 0 && low == 0) r = divisor * 100;
  if (r == 0 || (attr.Property & kPropertyCentreRange) != 0) r = (high + low) / 2;
  // Rounds only upward, to the next multiple when the remainder is half a unit or more: factor 100
  // turns 12350 into 12400 and leaves 12349 as it is.
  if (factor != 1 && r % factor >= factor * 5 / 10) r += factor - r % factor;
  if (high == 0 && low == 0) {
    high = static_cast<int64_t>(r + 0.1 * r);
    low = static_cast<int64_t>(r - 0.1 * r);
  }
  if (r < 1) {
    if (high == 0 || low == 0) {
      high = 2 * divisor;
      low = 0;
      r = divisor;
    } else {
      r = (high + low) / 2;
    }
  }
  // The range is made symmetric about r by moving the nearer side out: r 100 with 90..105 gives
  // high 110; r at or below the range, 100 against 102..110, gives low 90.
  if (r == high && r == low) {
    high = static_cast<int64_t>(r + 0.1 * r);
    low = static_cast<int64_t>(r - 0.1 * r);
  } else if (low < r && r < high) {
    if (r - low > high - r) {
      high = 2 * r - low;
    } else {
      low = 2 * r - high;
    }
  } else if (r <= low) {
    low = 2 * r - high;
  } else {
    high = 2 * r - low;
  }
  // A half range under a ten-thousandth of r is widened to that: r 100000 with high 100005 becomes
  // 99990..100010.
  if (r != 0 && static_cast<double>(high - r) / static_cast<double>(r) < 0.0001) {
    high = static_cast<int64_t>(r + 0.0001 * r);
    low = static_cast<int64_t>(r - 0.0001 * r);
  }
  maxPrice_ = Clamp32(high);
  minPrice_ = Clamp32(low);
  return Clamp32(r);
}

RECT CMultiTrend::GetInnerRect() const {
  return {chartRect_.left + leftMargin_, chartRect_.top + 2 * topMargin_, chartRect_.right - rightMargin_,
          chartRect_.bottom - bottomMargin_};
}
