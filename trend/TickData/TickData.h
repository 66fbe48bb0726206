// One instrument-day of the minute trend chart: the day's minutes of the
// main instrument and of up to seven overlaid instruments, the minute axis
// of the trading day built from the market's sessions, and every pixel
// position the trend painter draws (price, average, lead, volume and
// open-interest lines, the scale lines, the time lines with their labels,
// the title anchors). The multi-day set owns the days, hands each its
// rectangle, margins and value ranges, and the day lays itself out.
//
// Prices are the market's scaled integers; the price axis works in display
// units, integer price / DisplayFactor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "market/calendar/PackedTime.h"
#include "market/series/HistoryRecords.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/WinDef.h"
#include "trend/TickData/TrendPoints.h"

struct VIEW_ATTR_15;

// One trading minute of an instrument, as the series agents and the trend
// files deliver it: counter2 is the number of rising members, counter3 the
// falling ones, counter1 the unweighted index's deviation from the
// reference in 1/10000, avgPrice the server's average price.
using TrendMinuteRecord = TrendPoint;
static_assert(sizeof(TrendMinuteRecord) == 56);

// Room of a day's buffers.
inline constexpr int32_t kDayMinutes = 1441;    // minute records of one instrument
inline constexpr int32_t kDayPoints = 1450;     // points of one drawn line
inline constexpr int32_t kLeadPoints = 1451;    // the reference point and one per minute
inline constexpr int32_t kTimeLines = 97;       // vertical time lines and their labels
inline constexpr int32_t kOverlaySlots = 7;
// Keys the merged axis of a day may hold; one more key gives up the overlays.
inline constexpr uint32_t kMaxAxisKeys = 1441;

// A key of the minute axis, ordered by hour, then minute.
struct TimeKey {
  uint32_t minute = 0;
  uint32_t hour = 0;
  friend bool operator==(const TimeKey &a, const TimeKey &b) { return a.minute == b.minute && a.hour == b.hour; }
  friend bool operator<(const TimeKey &a, const TimeKey &b) {
    return a.hour != b.hour ? a.hour < b.hour : a.minute < b.minute;
  }
};

// One vertical time line.
struct TimeGridLine {
  int32_t x = 0;
  int32_t yTop = 0;
  int32_t x2 = 0;
  int32_t yBottom = 0;
  int32_t timeValue = 0;  // hour * 100 + minute * 100 / 60
  uint8_t visible = 0;
};

// The text under a time line.
struct TimeLabel {
  int32_t x = 0;
  int32_t y = 0;
  char text[7] = {};  // "hh:mm"
  uint8_t visible = 0;
  int32_t minute = 0;
};

// How the average-price line of an ordinary instrument is computed.
enum class AverageMode : int32_t {
  Count = 0,        // running mean of the minute prices
  Amount = 1,       // the minutes' amounts over their volumes
  Accumulated = 2,  // price * volume summed over the volumes
  Server = 3,       // the server's average of each minute
};

// What a day asks of the view that shows it.
class TrendDayOwner {
 public:
  // The view's remove-overlay command: every overlay goes.
  virtual void RemoveAllOverlays() = 0;
  virtual AverageMode GetAverageMode() const = 0;
  virtual ~TrendDayOwner() = default;
};

// Positions of a day among several.
inline constexpr int32_t kOnlyDay = 1;
inline constexpr int32_t kFirstDay = 2;
inline constexpr int32_t kLastDay = 3;
inline constexpr int32_t kMiddleDay = 4;

// DisplayFactorOf the name record of the view attributes' instrument.
int32_t DisplayFactor(const VIEW_ATTR_15 &attr);

// Exact search of a key; -1 for an empty array, a key outside the keys or
// one that falls between two of them.
int32_t FindTimeKey(const TimeKey *keys, uint32_t count, uint32_t minute, uint32_t hour);
// Index of an equal key, else where the key keeps the order.
uint32_t TimeKeyInsertPos(const TimeKey *keys, uint32_t count, uint32_t minute, uint32_t hour);

// Labels of the points of an instrument's minute axis: point 0 the opening,
// point i the end of trading minute i - 1 (at a session break the end of
// the earlier session). minuteShift is added to every minute of day.
// Returns the kind's trading minutes T and writes T + 1 labels when room
// allows; 0 (nothing written) when the instrument has no kind record or its
// kind has no trading minutes. T is at most the store's longest day.
int32_t SessionLabels(STKPTR instrument, int32_t minuteShift, TimeKey *labels, int32_t room);

// The hours a market's hours of day 0-23 are shown as, after its time
// zone: each is asked of the zone settings once, and a layout of several
// days shares one table. Other hours are asked every time.
class DisplayHourTable {
 public:
  explicit DisplayHourTable(uint8_t market) : market_(market) {}
  uint8_t Market() const { return market_; }
  int32_t Shown(int32_t hour);

 private:
  uint8_t market_;
  std::array<int32_t, 24> shown_{};
  std::array<bool, 24> known_{};
};

class CTickData {
 public:
  CTickData();
  ~CTickData();
  CTickData(const CTickData &) = delete;
  CTickData &operator=(const CTickData &) = delete;

  // --- Loading (TickDataLoad.cpp) ---------------------------------------------
  // Today's cumulative minutes of the view's instrument, turned into
  // per-minute values; at most a day's room is taken.
  bool LoadToday(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr);
  // Cumulative minutes of an overlay slot (0-6).
  bool LoadOverlay(const TrendMinuteRecord *records, int32_t count, STKPTR instrument, int32_t slot);
  // Per-minute records of a history day (or of a single history day that
  // gets an overlay): the instrument's scale and axis length, all overlay
  // slots emptied, the records copied as they are.
  bool LoadRecords(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr);

  // --- Time axis (TickDataAxis.cpp) ---------------------------------------------
  // The merged minute axis of the main instrument and the loaded overlays;
  // false (the overlays removed through the owner, 2556 posted to the main
  // window) when it would pass a day's length.
  bool BuildTimeAxis(STKPTR instrument);

  // --- Mappings and day extremes (TickDataAxis.cpp) -------------------------------
  int32_t ValueToY(double value) const;
  float YToPrice(int32_t y) const;
  int32_t OIToY(uint32_t openInterest) const;
  double YToVolume(int32_t y) const;
  void GetVolumeBand(int32_t &top, int32_t &bottom) const;
  RECT GetVolumeRect() const;
  int32_t MaxPriceOfDay(int32_t reference) const;
  int32_t MinPriceOfDay(int32_t reference) const;
  double MaxVolumeOfDay() const;
  uint32_t MaxOIOfDay() const;
  uint32_t MinOIOfDay() const;
  // A minute without open interest takes the next minute's.
  void FillMissingOI();
  // The overlay slot holding the basis index of an index-futures
  // instrument; -1 when none or the instrument is no index future.
  int32_t FindBasisOverlay(const VIEW_ATTR_15 &attr) const;

  // The day's extremes as the multi-day set merges them, kept until the
  // minutes, the overlays or the reference change.
  struct Extremes {
    int32_t minPrice = 0;
    int32_t maxPrice = 0;
    uint32_t minOI = 0;
    uint32_t maxOI = 0;
    double maxVolume = 0;
  };
  const Extremes &ExtremesOfDay(int32_t reference) const;

  void SetMargins(int32_t left, int32_t right, int32_t top, int32_t labelWidth, int32_t bottom);
  void SetDayRect(const RECT &rect) { dayRect_ = rect; }
  // Empties the scale lines, time lines, labels and every point a layout
  // wrote.
  void Reset();

  // --- Layout (TickDataLayout.cpp) ------------------------------------------------
  // Splits the day into its panes and builds every line, point and text
  // position; false when a buffer cannot be had or the axis fails. hours
  // (may be null) holds the display hours already asked for. A layout made
  // from the same inputs and minutes as the last one is kept as it is.
  bool LayoutDay(const VIEW_ATTR_15 &attr, float priceRatio, int32_t linesPerHalf,
                 DisplayHourTable *hours = nullptr);
  // The next LayoutDay lays the day out anew.
  void ForgetLayout() { layoutKept_ = false; }
  // Whether the last LayoutDay kept the layout before it.
  bool LayoutWasKept() const { return layoutWasKept_; }
  bool BuildPricePane(const VIEW_ATTR_15 &attr, int32_t linesPerHalf);
  void BuildVolumePane(const VIEW_ATTR_15 &attr);

  // --- What the multi-day set sets -----------------------------------------------
  void SetOwner(TrendDayOwner *owner) { owner_ = owner; }
  TrendDayOwner *Owner() const { return owner_; }
  void SetPriceRange(int32_t minPrice, int32_t maxPrice, int32_t refPrice) {
    minPrice_ = minPrice;
    maxPrice_ = maxPrice;
    refPrice_ = refPrice;
  }
  void SetVolumeRange(double maxVolume, int32_t minOI, int32_t maxOI) {
    maxVolume_ = maxVolume;
    minOI_ = minOI;
    maxOI_ = maxOI;
  }
  void SetDayOIRange(int32_t minOI, int32_t maxOI) {
    dayMinOI_ = minOI;
    dayMaxOI_ = maxOI;
  }
  void SetPriceStep(int32_t step) { priceStep_ = step; }
  void SetDayPosition(int32_t position) { dayPosition_ = position; }
  void SetHistory(bool history) { isHistory_ = history ? 1 : 0; }
  void SetHistoryRefPrice(int32_t price) { historyRefPrice_ = price; }
  void SetDate(const DateTimeRecord &date) { date_ = date; }
  void SetInstrument(STKPTR instrument) { instrument_ = instrument; }
  void SetOverlayInstrument(int32_t slot, STKPTR instrument);
  void SetOverlayState(bool hasOverlays, int32_t count);
  void SetMinuteCount(int32_t count);
  void SetOverlayMinuteCount(int32_t slot, int32_t count);
  // Overlay minutes of a slot copied from a kept source: count records (at
  // most a day's room are copied) and the source's tag, non-zero. Any other
  // load of the slot clears the tag.
  void SetOverlayMinutesFrom(int32_t slot, const TrendMinuteRecord *records, int32_t count, uint64_t tag);
  uint64_t OverlaySourceTag(int32_t slot) const;
  // No minutes and no source in the slot.
  bool OverlaySlotEmpty(int32_t slot) const;

  // --- Accessors ---------------------------------------------------------------------
  int32_t Decimals() const { return decimals_; }
  uint32_t PriceDivisorOfDay() const { return priceDivisor_; }
  const int32_t *PriceTopLine() const { return priceTopLine_; }
  const int32_t *PriceBottomLine() const { return priceBottomLine_; }
  float PriceRatio() const { return priceRatio_; }
  int32_t MaxPrice() const { return maxPrice_; }
  int32_t MinPrice() const { return minPrice_; }
  double MaxVolume() const { return maxVolume_; }
  int32_t MaxOI() const { return maxOI_; }
  int32_t MinOI() const { return minOI_; }
  int32_t RefPrice() const { return refPrice_; }
  int32_t SeparatorY() const { return separatorY_; }
  int32_t DayPosition() const { return dayPosition_; }
  const char *DateLabel() const { return dateLabel_; }
  const RECT &PriceRect() const { return priceRect_; }
  const RECT &VolumeRect() const { return volumeRect_; }
  const RECT &DayRect() const { return dayRect_; }
  bool IsHistory() const { return isHistory_ != 0; }
  int32_t PriceStep() const { return priceStep_; }
  int32_t DayMaxOI() const { return dayMaxOI_; }
  int32_t DayMinOI() const { return dayMinOI_; }
  const DateTimeRecord &Date() const { return date_; }
  bool HasOverlays() const { return hasOverlays_ != 0; }
  int32_t OverlayCount() const { return overlayCount_; }
  int32_t HistoryRefPrice() const { return historyRefPrice_; }
  STKPTR Instrument() const { return instrument_; }
  STKPTR OverlayInstrument(int32_t slot) const;
  int32_t MidnightShift() const { return midnightShift_; }

  TrendMinuteRecord *Minutes() const { return minutes_.get(); }
  int32_t MinuteCount() const { return minuteCount_; }
  // Null and 0 unless the slot is below the overlay count (the count also
  // needs the slot's point buffer).
  TrendMinuteRecord *OverlayMinutes(int32_t slot) const;
  int32_t OverlayMinuteCount(int32_t slot) const;

  const TimeKey *TimeKeys() const { return timeKeys_.get(); }
  uint32_t TimeKeyCount() const { return timeKeyCount_; }

  const ChartPoint *PricePoints() const { return pricePoints_.get(); }
  const ChartPoint *OverlayPoints(int32_t slot) const;
  const ChartPoint *VolumeBars() const { return volumeBars_.get(); }
  const ChartPoint *AveragePoints() const { return averagePoints_.get(); }
  int32_t AverageCount() const { return averageCount_; }
  const ChartPoint *LeadPoints() const { return leadPoints_.get(); }
  int32_t LeadCount() const { return leadCount_; }
  const ChartPoint *OIPoints() const { return oiPoints_.get(); }

  const GridLine *PriceGrid() const { return priceGrid_; }
  int32_t PriceGridCount() const { return priceGridCount_; }
  const GridLine *VolumeGrid() const { return volumeGrid_; }
  int32_t VolumeGridCount() const { return volumeGridCount_; }
  const TimeGridLine *TimeGrid() const { return timeGrid_; }
  TimeGridLine *TimeGrid() { return timeGrid_; }
  int32_t TimeGridCount() const { return timeGridCount_; }
  const TimeLabel *TimeLabels() const { return timeLabels_; }
  int32_t TimeLabelCount() const { return timeLabelCount_; }
  const TitleAnchor *Titles() const { return titles_; }
  TitleAnchor *Titles() { return titles_; }

  int32_t LeftMargin() const { return leftMargin_; }
  int32_t RightMargin() const { return rightMargin_; }
  int32_t TopMargin() const { return topMargin_; }
  int32_t BottomMargin() const { return bottomMargin_; }
  int32_t LabelWidth() const { return labelWidth_; }

 private:
  // Buffers on first need; false after the memory message.
  bool EnsureMinutes();
  bool EnsureOverlayMinutes(int32_t slot);
  bool EnsurePoints(std::unique_ptr<ChartPoint[]> &points, int32_t room, bool leadText = false);
  bool EnsureKeys(uint32_t count);
  bool GrowKeys();
  void DropOverlaysForAxis();

  // Axis steps.
  int32_t MidnightShiftFor(STKPTR instrument) const;
  bool MergeOverlayKeys(int32_t slot, int32_t shift, const STKPTR &main);
  int32_t AxisIndexOf(const ChartPoint &point, int32_t minuteIndex) const;
  int32_t PointX(int32_t axisIndex) const;

  // What a layout is made from: the same inputs (the minutes by their
  // version) give the same layout.
  struct LayoutInputs {
    int32_t geometry[10] = {};  // day rectangle, margins, label width, position
    float priceRatio = 0;
    int32_t linesPerHalf = 0;
    int32_t prices[4] = {};  // min, max, reference, step
    double maxVolume = 0;
    int32_t openInterest[2] = {};  // min, max
    uint32_t shown = 0;            // the view's instrument
    int32_t property = 0;
    int32_t averageMode = 0;
    int32_t basisSlot = 0;
    int32_t displayRefer = 0;
    int32_t marketDay[3] = {};  // the market's trading day: its daylight rule shifts the shown hours
    const void *store = nullptr;
    const void *name = nullptr;
    uint32_t priceDivisor = 0;
    int32_t nameFlags = 0;
    int32_t previousClose = 0;
    uint64_t dataVersion = 0;
    int32_t history[5] = {};  // history flag, its reference, year, month, day
    uint32_t instrument = 0;
    int32_t overlayState[2] = {};  // has overlays, count
    uint32_t overlays[kOverlaySlots] = {};
    int32_t overlayCounts[kOverlaySlots] = {};
    int32_t minuteCount = 0;
    friend bool operator==(const LayoutInputs &, const LayoutInputs &) = default;
  };
  LayoutInputs MakeLayoutInputs(const VIEW_ATTR_15 &attr, float priceRatio, int32_t linesPerHalf) const;
  bool LayOut(const VIEW_ATTR_15 &attr, float priceRatio, int32_t linesPerHalf);
  // The most points of a buffer the coming layout writes.
  int32_t PointsToWrite() const;

  // Layout steps.
  void SplitPanes(float ratio);
  bool LayoutDegeneratePrice(const VIEW_ATTR_15 &attr, int32_t linesPerHalf);
  bool LayoutDegenerateVolume(const VIEW_ATTR_15 &attr, int32_t linesPerHalf);
  void PlaceAnchorsAndBorders();
  void BuildPriceLines(int32_t linesPerHalf, int32_t factor);
  bool BuildTimeLines(STKPTR instrument);
  void AddTimeLine(int32_t axisIndex, int32_t hour, int32_t minute, DisplayHourTable &hours);
  void ThinLabels();
  void BuildPricePoints(int32_t factor);
  void BuildOverlayPoints(int32_t factor);
  bool BuildAverageAndLead(const VIEW_ATTR_15 &attr, int32_t factor);
  void BuildAverageLine(const StkNameRecord &name, int32_t factor);
  void BuildIndexLines(int32_t factor);
  void BuildBasisLead(int32_t slot, int32_t factor);
  void PlaceLeadReference(int32_t factor);
  void FreeAverageAndLead();
  void BuildVolumeBars(int32_t height);
  void BuildOILine();
  int32_t ClampX(int32_t x) const;

  int32_t decimals_ = 0;
  uint32_t priceDivisor_ = 0;
  int32_t priceTopLine_[4] = {};
  int32_t priceBottomLine_[4] = {};
  float priceRatio_ = 0.7f;
  int32_t maxPrice_ = 0;
  int32_t minPrice_ = 0;
  double maxVolume_ = 0;
  int32_t maxOI_ = 0;
  int32_t minOI_ = 0;
  int32_t refPrice_ = 0;
  int32_t separatorY_ = 0;
  int32_t dayPosition_ = 0;
  char dateLabel_[10] = {};
  RECT priceRect_{};
  RECT volumeRect_{};
  uint8_t isHistory_ = 0;
  int32_t priceStep_ = 0;
  int32_t dayMaxOI_ = 0;
  int32_t dayMinOI_ = 0;
  DateTimeRecord date_{};
  uint8_t hasOverlays_ = 0;
  int32_t overlayCount_ = 0;
  int32_t historyRefPrice_ = 0;
  STKPTR instrument_{};
  STKPTR overlayInstruments_[kOverlaySlots] = {};
  TrendDayOwner *owner_ = nullptr;
  int32_t midnightShift_ = 0;
  std::unique_ptr<TrendMinuteRecord[]> minutes_;
  int32_t minuteCount_ = 0;
  std::unique_ptr<TrendMinuteRecord[]> overlayMinutes_[kOverlaySlots];
  int32_t overlayMinuteCounts_[kOverlaySlots] = {};
  std::unique_ptr<TimeKey[]> timeKeys_;
  uint32_t timeKeyRoom_ = 0;
  uint32_t timeKeyCount_ = 0;
  int32_t timeLabelCount_ = 0;
  std::unique_ptr<ChartPoint[]> pricePoints_;
  std::unique_ptr<ChartPoint[]> overlayPoints_[kOverlaySlots];
  std::unique_ptr<ChartPoint[]> volumeBars_;
  std::unique_ptr<ChartPoint[]> averagePoints_;
  int32_t averageCount_ = 0;
  std::unique_ptr<ChartPoint[]> leadPoints_;
  int32_t leadCount_ = 0;
  GridLine priceGrid_[kGridLines];
  GridLine volumeGrid_[kGridLines];
  TimeGridLine timeGrid_[kTimeLines];
  std::unique_ptr<ChartPoint[]> oiPoints_;
  int32_t leftMargin_ = 0;
  int32_t rightMargin_ = 0;
  int32_t topMargin_ = 0;
  int32_t bottomMargin_ = 0;
  int32_t priceGridCount_ = 0;
  int32_t timeGridCount_ = 0;
  int32_t volumeGridCount_ = 0;
  RECT dayRect_{};
  TimeLabel timeLabels_[kTimeLines];
  int32_t labelWidth_ = 0;
  TitleAnchor titles_[3];
  DisplayHourTable *sharedHours_ = nullptr;  // during LayoutDay only
  uint64_t overlaySourceTags_[kOverlaySlots] = {};
  // Counts every load of minutes into the day (its own or an overlay's).
  uint64_t dataVersion_ = 0;
  // Points of each buffer the last layout may have written: Reset empties
  // no more.
  int32_t pointsWritten_ = 0;
  // The kept layout, its inputs and the margins it ended with (a low pane
  // gives its margins up).
  bool layoutKept_ = false;
  bool layoutWasKept_ = false;
  LayoutInputs layoutInputs_;
  int32_t laidTopMargin_ = 0;
  int32_t laidBottomMargin_ = 0;
  // The kept extremes and what they were found from.
  struct ExtremesMemo {
    bool valid = false;
    uint64_t dataVersion = 0;
    int32_t reference = 0;
    uint32_t priceDivisor = 0;
    uint32_t instrument = 0;
    int32_t overlayState[2] = {};
    uint32_t overlays[kOverlaySlots] = {};
    Extremes extremes;
  };
  mutable ExtremesMemo extremes_;
};
