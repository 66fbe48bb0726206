// The indicator-pane picture: a 1920 x 1080 chart of four panes over the
// day bars of a demo futures contract, painted headless into an off-screen
// bitmap by the formula engine's pane painters. The demo program shows it,
// its tests check it and the drawing benchmarks time its panes.
//
// The bars are those the quote-server simulator serves for the contract
// (the demo market of a fixed date). The indicators come from the run
// tree's system formula store (..\cfg\ZkIndexS.dat) as a chart copies them,
// except the fourth pane's drawing formula, compiled from kDrawingFormula.
// Colours and fonts are scheme 0 of ..\cfg\clrfont.ini, the chart settings
// those of the run tree.
//
// Panes, top to bottom: the main chart (candles of "K" with "MA" chained,
// one position mark and one order mark), "VOL", "MACD" and the drawing
// formula. Each pane has a scale column at its right; the chart frame, the
// title row and the time axis are the K-line chart's and are left empty.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/draw/ChartMarks.h"
#include "market/calendar/PackedTime.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"
#include "platform/gdi/GdiTypes.h"

class EDibBitmap;

namespace panedemo {

inline constexpr int kPictureWidth = 1920;
inline constexpr int kPictureHeight = 1080;
inline constexpr int kPaneCount = 4;
inline constexpr int kMainPane = 0;
inline constexpr int kDrawingPane = 3;

// The chart's rows and column around the panes.
inline constexpr int kTitleRowHeight = 18;
inline constexpr int kTimeAxisRowHeight = 16;
inline constexpr int kScaleWidth = 61;

// Bar width and gap of the chart's zoom level 16: six pixels a bar, so the
// 300 bars fill the plot.
inline constexpr double kBarWidth = 5;
inline constexpr double kBarGap = 1;

// The demo contract: the most active rebar contract of the Shanghai
// futures market, on the simulator's default date.
inline constexpr int32_t kDemoMarketCode = 2000;
inline constexpr const char *kDemoProduct = "rb";

// The fourth pane's formula (code page 936): a band filled by regime, month
// lines, bars, the middle line, crossing sticks and icons, a trend line
// drawn on to the right edge, a slope line, labels and the last close, over
// a gradient background.
extern const char kDrawingFormula[];
// The name the drawing formula's indicator carries.
extern const char kDrawingFormulaName[];

// The day bars of the demo contract, as the simulator serves them.
struct DemoHistory {
  StkNameRecord name{};
  char code[32] = {};  // the chart's code field
  std::vector<KLineRecord> bars;
  std::vector<PackedMinuteStamp> times;  // the chart's time axis: the bars' times
};
bool MakeDemoHistory(DemoHistory *out, std::string *error);

// One pane: its indicator chain and its rectangles as the chart passes
// them (the value rectangle without the scale column and 3 pixels above
// the pane's bottom edge; the scale column beside it).
struct DemoPane {
  std::unique_ptr<CZkIndex> index;
  RECT value{};
  RECT scale{};
  // The range of the last painting (0 and 0.0001 when none was found).
  double min = 0;
  double max = 0;
};

class PaneDemo {
 public:
  PaneDemo();
  ~PaneDemo();
  PaneDemo(const PaneDemo &) = delete;
  PaneDemo &operator=(const PaneDemo &) = delete;

  // Makes everything ready to paint: the colour and font schemes and the
  // chart settings loaded, the bars made, the indicators copied out of the
  // formula store (or compiled), coloured and calculated. Runs in the
  // program folder of a run tree, with the built-in functions' pools made.
  // False with the reason.
  bool Prepare(std::string *error);
  // Puts a formula (code page 936) compiled and calculated into the drawing
  // pane in place of the demo's. False with the compiler's message.
  bool SetDrawingFormula(const char *formula, std::string *error);

  // The whole picture into a bitmap of kPictureWidth x kPictureHeight that
  // is selected into a memory DC: the background, then every pane.
  void PaintPicture(EDibBitmap *bitmap);
  // One pane as the chart paints it: background drawings, value range,
  // scale, outputs (with the trade marks on the main pane), clipped to the
  // pane and its scale column. Text is drawn transparently.
  void PaintPane(EDibBitmap *bitmap, int n);

  const DemoHistory &History() const { return history_; }
  const DemoPane &Pane(int n) const { return panes_[static_cast<size_t>(n)]; }
  uint32_t FirstBar() const { return first_; }
  uint32_t VisibleBars() const { return visible_; }
  double LastPrice() const { return lastPrice_; }
  const ChartPositionMark *Positions() const { return positions_.data(); }
  const ChartOrderMark *Orders() const { return orders_.data(); }

 private:
  void LayOutPanes();
  void PlaceMarks();
  bool LoadIndicators(std::string *error);
  void CalculatePane(DemoPane &pane);
  bool FindRange(DemoPane &pane, int n);

  DemoHistory history_;
  std::array<DemoPane, kPaneCount> panes_;
  uint32_t first_ = 0;
  uint32_t visible_ = 0;
  double lastPrice_ = 0;
  std::array<ChartPositionMark, kMaxChartMarks> positions_{};
  std::array<ChartOrderMark, kMaxChartMarks> orders_{};
};

}  // namespace panedemo
