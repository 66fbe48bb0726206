// _Tick: the model of the tick chart. It holds a copy of the day's trades
// in arrival order, keeps a window of visible trades that follows the
// newest trade or stays where the user scrolled it, and computes every
// position the tick painter draws: a price pane (price line, running
// volume-weighted average, 4-6 scale lines, reference line) and a volume
// pane (bars with the trade's direction, open-interest line for futures).
//
// What the model reads of its instrument is gathered in TickInstrumentFacts
// (TickStore.cpp takes it from the market store); the layout itself works
// on those facts alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "market/series/HistoryRecords.h"
#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/WinDef.h"
#include "trend/TickData/TrendPoints.h"

// A line from (X1, Y1) to (X2, Y2).
struct TickSegment {
  int32_t X1;
  int32_t Y1;
  int32_t X2;
  int32_t Y2;
};

inline constexpr int32_t kNoSeparator = -10;  // SeparatorY without a volume pane
inline constexpr int32_t kDefaultTickZoomLevel = 5;

// What the tick chart reads of its instrument.
struct TickInstrumentFacts {
  bool Named = false;          // the instrument has a name record
  int32_t Decimals = 0;        // byte 1 of the name record
  int32_t PriceDivisor = 1;
  int32_t DisplayFactor = 0;   // 0 without a name record
  int32_t RefPrice = 0;        // valid reference price, 0 when none
  int32_t MinuteCount = 1;     // trading minutes of the kind + 1
  bool Futures = false;        // market type 1 or 5 and not an index kind
};

// Pixels per trade of a zoom level: 0 -> 0.25, 1 -> 0.5, n >= 2 -> n - 1.
// Levels below 0 count as 0.
float TickZoomForLevel(int32_t level);
// The facts of an instrument out of its records: name record, its market's
// record (null: no kind, not futures) and its reference price.
TickInstrumentFacts TickFactsFromRecords(const StkNameRecord *name, const MarketInfoRecord *market, int32_t refPrice);
// The facts of an instrument of the market store (its valid reference
// price through the quote record).
TickInstrumentFacts TickFactsOf(STKPTR instrument);
// clrfont.ini [Parameter] TickZoomLevel, default 5.
int32_t ReadTickZoomLevel();
// Tells the user that memory for the chart could not be had.
void ReportTickMemoryFailure();

class _Tick {
 public:
  // Zoom from the TickZoomLevel setting.
  _Tick();
  // Zoom from the given level.
  explicit _Tick(int32_t zoomLevel);

  // Copies the trades and takes decimals, divisor and minute count of the
  // instrument. False, with no trades held, when memory runs out.
  bool LoadTicks(const TickRecord *ticks, int32_t count, STKPTR instrument);
  bool LoadTicksWith(const TickRecord *ticks, int32_t count, const TickInstrumentFacts &facts);
  // Whole rectangle and margins.
  void SetLayout(const RECT &whole, int32_t left, int32_t right, int32_t top, int32_t bottom);
  // A new zoom level (the setting's rule); the next layout uses it.
  void SetZoomLevel(int32_t level);
  // Window, ranges, pane split and both panes. property: the view's
  // Property flags (0x20 of its second byte lets the open-interest scale
  // use the whole volume pane).
  bool Layout(STKPTR instrument, int32_t property);
  bool LayoutWith(const TickInstrumentFacts &facts, int32_t property);

  // The visible trade at x (exact point, else the first right of x): sets
  // CursorTick and CursorX. Null when there is none.
  const TickRecord *SetCursorX(int32_t x);
  // One visible trade right / left of the cursor, stopping at the window's
  // ends; x and y of its price point. Null without visible trades.
  const TickRecord *CursorNext(int32_t &x, int32_t &y);
  const TickRecord *CursorPrev(int32_t &x, int32_t &y);
  // From the cursor: its trade's scaled price (0 outside the trades); else
  // the price at y in display units, -1 outside the scale.
  float PriceAt(int32_t y, bool fromCursor) const;
  // The volume at y, -1 outside the volume scale.
  int32_t YToVolume(int32_t y) const;
  // Truncated average of the average point at x, 0 when none.
  int32_t AverageAtX(int32_t x) const;
  // The price-pane y of a value in display units.
  int32_t ValueToY(double value) const;

  RECT GetInnerRect() const;
  RECT GetVolumeInnerRect() const;
  RECT GetVolumeRectLessBottom() const;
  void GetVolumeBand(int32_t &top, int32_t &bottom) const;
  RECT GetInnerBounds() const;

  float Zoom;
  int32_t Decimals = 0;
  int32_t PriceDivisor = 1;
  int32_t FirstTick = -1;     // first visible trade; -1 follows the newest
  int32_t EndTick = -1;       // one past the last visible trade
  float PriceRatio = 0.7f;
  int32_t SeparatorY = -1;
  int32_t CursorTick = -1;
  int32_t CursorX = 0;
  int32_t CursorY = 0;
  int32_t DragStartX = 0;     // kept by the view while the trades are dragged
  uint8_t SplitDragging = 0;
  uint8_t ScrollDragging = 0;
  std::array<TitleAnchor, 3> Titles{};  // day, price pane, volume pane
  std::array<TickSegment, 2> TopBorder{};   // the first: along the top of the price value area
  TickSegment ReferenceLine{};
  uint8_t FollowEnd = 1;
  int32_t VisibleCapacity = 0;
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;
  int32_t ShowAverage = 1;
  std::vector<TickRecord> Ticks;      // the day's trades
  std::vector<int32_t> OpenInterest;  // per trade, gaps filled by the layout
  int32_t TickCount = 0;
  std::vector<ChartPoint> PricePoints;    // one per visible trade
  std::vector<ChartPoint> AveragePoints;  // empty when no trade has volume
  std::vector<ChartPoint> VolumeBars;     // the trade's direction in rawPrice
  std::array<GridLine, kGridLines> PriceGrid{};  // kinds kGridAbove and kGridBelow
  std::array<GridLine, kGridLines> VolumeGrid{};
  std::vector<ChartPoint> OIPoints;       // futures only
  int32_t MinuteCount = 1;
  RECT PriceRect{};
  RECT VolumeRect{};
  RECT WholeRect{};
  int32_t MaxPrice = 0;
  int32_t MinPrice = 0;
  double MaxVolume = 0;
  uint32_t MaxOI = 0;
  uint32_t MinOI = 0;
  int32_t PriceGridCount = 0;
  int32_t VisibleTickCount = 0;
  int32_t VolumeGridCount = 0;

 private:
  void ClearLayout();
  void SplitPanes();
  void PlaceTitles();
  void ComputeCapacity();
  void ApplySnapRule();
  void FillOpenInterestGaps();
  void PlaceWindow();
  void ComputeRunningAverage();
  void ComputeRanges(int32_t factor);
  bool SizePanesAndBuild(const TickInstrumentFacts &facts, int32_t property);
  bool BuildPricePane(const TickInstrumentFacts &facts);
  void BuildVolumePane(const TickInstrumentFacts &facts, int32_t property);
  void ScaleVolume(int32_t lines);
  void ScaleOpenInterest(int32_t lines);
  int32_t PointX(int32_t position) const;
  int32_t OIToY(uint32_t value) const;
  const TickRecord *MoveCursor(int32_t step, int32_t &x, int32_t &y);

  int32_t factor_ = 1;                // display factor of the last layout
  std::vector<double> runningAverage_;  // per trade up to EndTick, scaled units
  bool anyVolume_ = false;            // some trade has a volume of 0.001 or more
};
