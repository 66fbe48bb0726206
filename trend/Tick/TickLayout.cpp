// The tick model's layout: the pane split, the window of visible trades
// with its snap back to following, the value ranges of the window and the
// sizing of the panes before they are built.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "trend/Tick/Tick.h"
#include "trend/Tick/TickMath.h"

namespace tick_layout {

constexpr double kShownShare = 0.9;     // a following window fills nine tenths of the plot
constexpr int32_t kZeroZoomCapacity = 50;
constexpr float kNoVolumeRatio = 0.9f;  // above it the chart has no volume pane
constexpr double kWeightlessVolume = 0.001;

int32_t Height(const RECT &r) { return r.bottom - r.top; }

}  // namespace tick_layout

bool _Tick::LayoutWith(const TickInstrumentFacts &facts, int32_t property) {
  ClearLayout();
  SplitPanes();
  ComputeCapacity();
  ApplySnapRule();
  FillOpenInterestGaps();
  PlaceWindow();
  VisibleTickCount = EndTick - FirstTick;
  if (!facts.Named || facts.DisplayFactor <= 0) return true;
  factor_ = facts.DisplayFactor;
  ComputeRunningAverage();
  ComputeRanges(factor_);
  return SizePanesAndBuild(facts, property);
}

void _Tick::ClearLayout() {
  PriceGrid = {};
  VolumeGrid = {};
  PricePoints.clear();
  AveragePoints.clear();
  VolumeBars.clear();
  OIPoints.clear();
  ReferenceLine = {};
  TopBorder = {};
  MaxPrice = MinPrice = 0;
  MaxVolume = 0;
  MaxOI = MinOI = 0;
  PriceGridCount = VolumeGridCount = VisibleTickCount = 0;
}

void _Tick::SplitPanes() {
  if (!std::isfinite(PriceRatio)) PriceRatio = 0.7f;
  const RECT &w = WholeRect;
  const double valueHeight = static_cast<double>(w.bottom - w.top) - 2.0 * TopMargin - BottomMargin;
  PriceRect = {w.left, w.top, w.right, tick_math::Trunc(w.top + valueHeight * PriceRatio + 2.0 * TopMargin)};
  VolumeRect = {w.left, PriceRect.bottom, w.right, w.bottom};
  SeparatorY = PriceRect.bottom;
  if (PriceRatio > tick_layout::kNoVolumeRatio) {
    SeparatorY = kNoSeparator;
    VolumeRect = {w.left, w.bottom, w.right, w.bottom};
  }
}

void _Tick::PlaceTitles() {
  Titles[0] = {WholeRect.left + 2, WholeRect.top + 3};
  Titles[1] = {PriceRect.left + LeftMargin + 3, PriceRect.top + TopMargin + 4};
  Titles[2] = {VolumeRect.left + LeftMargin + 3, VolumeRect.top + 4};
  const int32_t y = PriceRect.top + TopMargin;
  TopBorder[0] = {PriceRect.left, y, PriceRect.right, y};
}

void _Tick::ComputeCapacity() {
  if (Zoom == 0.0f) {
    VisibleCapacity = tick_layout::kZeroZoomCapacity;
    return;
  }
  const double plot = static_cast<double>(PriceRect.right - PriceRect.left) - LeftMargin - RightMargin;
  VisibleCapacity = std::max(0, tick_math::Trunc(plot / Zoom));
}

// A window scrolled back to within one trade of a following window's size
// follows the newest trade again; one that leaves more than a plot of
// trades after it no longer does.
void _Tick::ApplySnapRule() {
  const int64_t target = tick_math::Trunc(tick_layout::kShownShare * VisibleCapacity);
  if (FirstTick != -1) {
    const int64_t shown = static_cast<int64_t>(EndTick) - FirstTick;
    if (shown >= target - 1 && shown <= target + 1) FirstTick = -1;
  }
  if (FirstTick == -1) {
    FollowEnd = 1;
  } else if (static_cast<int64_t>(TickCount) - FirstTick > VisibleCapacity) {
    FollowEnd = 0;
  }
}

// A trade that reports no open interest takes the next trade's.
void _Tick::FillOpenInterestGaps() {
  const int32_t first = std::max(FirstTick, 0);
  for (int32_t i = TickCount - 2; i >= first; --i) {
    int32_t &value = OpenInterest[static_cast<size_t>(i)];
    if (value == 0) value = OpenInterest[static_cast<size_t>(i) + 1];
  }
}

void _Tick::PlaceWindow() {
  const double shown = tick_layout::kShownShare * VisibleCapacity;
  if (FirstTick < 0) {
    FirstTick = std::max(0, tick_math::Trunc(TickCount - shown));
    EndTick = TickCount;
  } else {
    EndTick = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(FirstTick) + VisibleCapacity, TickCount));
  }
  if (static_cast<double>(EndTick) - FirstTick < shown) FirstTick = std::max(0, tick_math::Trunc(EndTick - shown));
}

// The volume-weighted average from the first trade on (a trade below 0.001
// weighs 1), in scaled price units.
void _Tick::ComputeRunningAverage() {
  runningAverage_.resize(static_cast<size_t>(EndTick));
  double weighted = 0;
  double weights = 0;
  for (int32_t i = 0; i < EndTick; ++i) {
    const TickRecord &t = Ticks[static_cast<size_t>(i)];
    const double volume = tick_math::VolumeOf(t);
    const double weight = volume < tick_layout::kWeightlessVolume ? 1.0 : volume;
    weighted += static_cast<double>(t.price) * weight;
    weights += weight;
    runningAverage_[static_cast<size_t>(i)] = weighted / weights;
  }
  anyVolume_ = std::any_of(Ticks.begin(), Ticks.begin() + TickCount, [](const TickRecord &t) {
    return tick_math::VolumeOf(t) >= tick_layout::kWeightlessVolume;
  });
}

void _Tick::ComputeRanges(int32_t factor) {
  if (VisibleTickCount <= 0) return;
  MaxPrice = tick_math::kIntMin;
  MinPrice = tick_math::kIntMax;
  MaxOI = 0;
  MinOI = UINT32_MAX;
  for (int32_t i = FirstTick; i < EndTick; ++i) {
    const TickRecord &t = Ticks[static_cast<size_t>(i)];
    const int32_t price = t.price;  // the record is packed: no reference to its fields
    MaxPrice = std::max(MaxPrice, price);
    MinPrice = std::min(MinPrice, price);
    const uint32_t oi = static_cast<uint32_t>(OpenInterest[static_cast<size_t>(i)]);
    MaxOI = std::max(MaxOI, oi);
    MinOI = std::min(MinOI, oi);
    MaxVolume = std::max(MaxVolume, tick_math::VolumeOf(t));
  }
  if (ShowAverage == 0) return;
  for (int32_t i = FirstTick; i < EndTick; ++i) {
    const double average = runningAverage_[static_cast<size_t>(i)];
    if (average < MinPrice) MinPrice = tick_math::Clamp(static_cast<int64_t>(tick_math::Trunc(average)) - factor);
    if (average > MaxPrice) MaxPrice = tick_math::Clamp(static_cast<int64_t>(tick_math::Trunc(average)) + factor);
  }
}

// Builds both panes, first giving a pane too low for its margins the room
// it needs; titles of a pane that stays too low are hidden.
bool _Tick::SizePanesAndBuild(const TickInstrumentFacts &facts, int32_t property) {
  using tick_layout::Height;
  const int32_t T = TopMargin;
  const int32_t B = BottomMargin;
  const RECT w = WholeRect;
  const bool priceLow = Height(PriceRect) <= 2 * T + 1;
  const bool volumeLow = Height(VolumeRect) <= T + B + 1;
  if (PriceRatio > tick_layout::kNoVolumeRatio || (!priceLow && !volumeLow)) {
    const bool built = BuildPricePane(facts);
    BuildVolumePane(facts, property);
    return built;
  }
  bool built;
  if (priceLow) {
    if (Height(VolumeRect) > 3 * T + B + 1) PriceRect.bottom = PriceRect.top + 3 * T + 1;
    VolumeRect.top = PriceRect.bottom;
    if (Height(PriceRect) <= 2 * T + 1) TopMargin = 0;
    if (Height(VolumeRect) <= T + B + 1) BottomMargin = 0;
    built = BuildPricePane(facts);
    if (Height(VolumeRect) > T + B + 1) TopMargin = T;
    BuildVolumePane(facts, property);
  } else {
    if (Height(PriceRect) > 4 * T + 1) {
      VolumeRect = {w.left, w.bottom - (2 * T + B + 1), w.right, w.bottom};
    } else {
      VolumeRect = {w.left, w.bottom - (T + B + 1), w.right, w.bottom};
      BottomMargin = 0;
    }
    PriceRect.bottom = VolumeRect.top;
    if (Height(PriceRect) <= 2 * T + 1) TopMargin = 0;
    built = BuildPricePane(facts);
    if (Height(VolumeRect) <= T + B + 1) TopMargin = 0;
    BuildVolumePane(facts, property);
  }
  SeparatorY = PriceRect.bottom;
  if (Height(PriceRect) <= 2 * T + 1) Titles[0] = Titles[1] = {kHiddenTitle, kHiddenTitle};
  if (Height(VolumeRect) <= T + B + 1) Titles[2] = {kHiddenTitle, kHiddenTitle};
  return built;
}
