// The days of the minute trend chart shown side by side (today alone, or
// history days before it): the set routes the main instrument's and the
// overlays' minutes into the right day, computes the price, volume and
// open-interest ranges all days share, the reference price and the price
// scale step, lays the days out across the chart and answers the cursor's
// questions. It owns its days.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kernel/WinDef.h"
#include "trend/TickData/TickData.h"

struct VIEW_ATTR_15;

class CMultiTrend {
 public:
  CMultiTrend();
  ~CMultiTrend();
  CMultiTrend(const CMultiTrend &) = delete;
  CMultiTrend &operator=(const CMultiTrend &) = delete;

  // --- Days and their data (MultiTrend.cpp) ---------------------------------------
  // Gives the view to the set and to every day.
  void BindView(TrendDayOwner *view);
  // Today's cumulative minutes from the view's trend agent. While the chart
  // shows a chosen date only the days' instrument follows the view.
  void SetTodayData(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr);
  // Cumulative minutes of an overlay slot; 0 while history days are shown
  // (they read their overlays themselves), else the load's result.
  int32_t SetOverlayData(const TrendMinuteRecord *records, int32_t count, STKPTR instrument, int32_t slot);
  void ClearOverlays();
  // A history day (per-minute records) in front of the others; 1.
  int32_t AddHistoryDay(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr);
  void DeleteAllDays();
  void RemoveFirstDay();
  void KeepLastDayOnly();

  // --- Layout (MultiTrendLayout.cpp) ------------------------------------------------
  void SetChartRect(const RECT &rect) { chartRect_ = rect; }
  // Day rectangles, shared ranges, reference and scale step, then every
  // day's layout; false without a name record of the instrument or when a
  // day cannot be laid out.
  bool Layout(const VIEW_ATTR_15 &attr, int32_t leftMargin, int32_t rightMargin, int32_t topMargin,
              int32_t labelWidth, int32_t bottomMargin);
  // The reference price; widens the range around it symmetrically.
  int32_t ComputeRefPrice(const VIEW_ATTR_15 &attr);
  // Every day is laid out anew at the next Layout.
  void ForgetLayouts();
  int32_t GetMinPrice() const { return minPrice_; }
  int32_t GetMaxPrice() const { return maxPrice_; }
  double GetMaxVolume() const { return maxVolume_; }
  int32_t GetMaxOI() const { return maxOI_; }
  int32_t GetMinOI() const { return minOI_; }
  int32_t GetRefPrice() const { return refPrice_; }
  // Scale step (display units) and price lines per half of the last layout.
  int32_t GetPriceStep() const { return priceStep_; }
  int32_t GetLinesPerHalf() const { return linesPerHalf_; }
  RECT GetInnerRect() const;

  // --- Cursor (MultiTrendCursor.cpp) --------------------------------------------------
  void SetCursorX(int32_t x);
  const ChartPoint *PointAtX(int32_t x, bool &history) const;
  const ChartPoint *OverlayPointAtX(int32_t x, int32_t slot, bool &history) const;
  float AverageAtX(int32_t x) const;
  const ChartPoint *CursorNext(int32_t &x);
  const ChartPoint *CursorPrev(int32_t &x);
  // The cursor on a point of a day (Home and End), its x taken from it.
  void SetCursorPoint(int32_t day, int32_t point);
  int32_t CursorDay() const { return cursorDay_; }
  int32_t CursorPoint() const { return cursorPoint_; }
  int32_t CursorX() const { return cursorX_; }
  double PriceAtY(int32_t y) const;
  double VolumeAtY(int32_t y) const;

  void SetPriceRatio(float ratio) { priceRatio_ = ratio; }
  float GetPriceRatio() const;
  int32_t GetSeparatorY() const;
  void SetSplitDragging(bool dragging) { splitDragging_ = dragging; }
  bool IsSplitDragging() const { return splitDragging_; }

  int32_t DayCount() const { return static_cast<int32_t>(days_.size()); }
  CTickData *Day(int32_t i) const;
  const std::vector<RECT> &DayRects() const { return dayRects_; }
  TrendDayOwner *OwnerView() const { return ownerView_; }

 private:
  CTickData &LastDayOrNew();
  bool ShowsHistory() const { return !days_.empty() && days_.back()->IsHistory(); }

  void PlaceDays();
  void MergeDayRanges(const VIEW_ATTR_15 &attr);
  void ApplyQuoteBounds(const VIEW_ATTR_15 &attr);
  void ChooseScaleStep(const VIEW_ATTR_15 &attr);
  void ScaleVolume(const VIEW_ATTR_15 &attr);
  void ScaleOpenInterest();
  void ShowTimeLines();
  int32_t VolumeSteps() const;
  int32_t PriceHeight() const;
  int32_t SingleHistoryReference(const VIEW_ATTR_15 &attr) const;
  // Index of the point at x in a line; -1 when none.
  static int32_t PointIndexAt(const ChartPoint *points, int32_t count, int32_t x);
  int32_t DayAt(int32_t x) const;

  int32_t topMargin_ = 0;
  int32_t leftMargin_ = 0;
  int32_t rightMargin_ = 0;
  int32_t bottomMargin_ = 0;
  int32_t labelWidth_ = 0;
  RECT chartRect_{};
  TrendDayOwner *ownerView_ = nullptr;
  int32_t cursorDay_ = 0;
  int32_t cursorPoint_ = 0;
  int32_t cursorX_ = 0;
  std::vector<std::unique_ptr<CTickData>> days_;
  std::vector<RECT> dayRects_;
  float priceRatio_ = 0.7f;
  bool splitDragging_ = false;
  int32_t minPrice_ = 0;
  int32_t maxPrice_ = 0;
  double maxVolume_ = 0;
  int32_t maxOI_ = 0;
  int32_t minOI_ = 0;
  int32_t refPrice_ = 0;
  int32_t priceStep_ = 0;
  int32_t linesPerHalf_ = 0;
};
