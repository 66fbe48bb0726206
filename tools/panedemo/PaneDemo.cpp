#include "tools/panedemo/PaneDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/routines/ChartSettings.h"
#include "core/env/ColorFont.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/store/ZkIndexManager.h"
#include "market/series/DataAgent.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/kernel/Gbk.h"
#include "tools/simcore/SimMarket.h"

namespace panedemo {

const char kDrawingFormulaName[] = "画线示例";

const char kDrawingFormula[] =
    "MID:=MA(CLOSE,20);\r\n"
    "UPPER:=MID+2*STD(CLOSE,20);\r\n"
    "LOWER:=MID-2*STD(CLOSE,20);\r\n"
    "DRAWGBK(1,COLORRGB(0,0,80),COLORRGB(0,0,0),1);\r\n"
    "FILLRGN(CLOSE>=MID,UPPER,LOWER),COLOR5A3214;\r\n"
    "FILLRGN(CLOSE<MID,UPPER,LOWER),COLOR14285A;\r\n"
    "VERTLINE(MONTH<>REF(MONTH,1)),COLOR606060;\r\n"
    "DRAWKLINE(HIGH,OPEN,LOW,CLOSE);\r\n"
    "POLYLINE(1,MID),COLORFFFFFF;\r\n"
    "STICKLINE(CROSS(CLOSE,MID),UPPER,LOWER,4,1),COLOR00FFFF;\r\n"
    "DRAWLINE(BARPOS=DATACOUNT-150,LOW,BARPOS=DATACOUNT-70,LOW,1),COLORFF8000,LINETHICK2;\r\n"
    "DRAWSL(BARPOS=DATACOUNT-100,HIGH,(MID-REF(MID,20))/20,60,2),COLOR80FF80;\r\n"
    "DRAWICON(CROSS(CLOSE,MID),LOWER,1),VALIGN2;\r\n"
    "DRAWICON(CROSS(MID,CLOSE),UPPER,2),VALIGN0;\r\n"
    "DRAWTEXT(BARPOS=25,UPPER,'上轨'),ALIGN1,VALIGN2,COLORFFFFFF;\r\n"
    "DRAWTEXT(BARPOS=25,LOWER,'下轨'),ALIGN1,VALIGN0,COLORFFFFFF;\r\n"
    "DRAWNUMBER(ISLASTBAR,CLOSE,CLOSE,0),ALIGN0,VALIGN1,COLOR00FFFF;";

namespace {

constexpr uint8_t kDaySeries = kSeriesDayBars;
constexpr int32_t kDayPeriod = 1;
// The chart's palette starts here for the first indicator of a pane.
constexpr int kFirstPalettePosition = 3;
// Height shares of the panes but the last, which takes the rest.
constexpr double kPaneShares[kPaneCount - 1] = {0.44, 0.14, 0.14};
// The store's indicators of the first three panes; the main pane chains
// the moving averages behind its candles.
const char *const kPaneIndicators[kPaneCount - 1] = {"K", "VOL", "MACD"};
const char kMainOverlay[] = "MA";
// COLOR30: the chart's title and time-axis text.
constexpr int kChartTextColor = 30;
// A range that no indicator found, as the chart takes it.
constexpr double kEmptyRangeTop = 0.0001;
// Trade marks: a long position taken this many bars before the last, and a
// sell order at the highest high of the last bars.
constexpr size_t kPositionAge = 60;
constexpr size_t kOrderLookBack = 20;

// Whether a code is a contract of the product: the product and four digits.
bool IsContractOf(const char *code, const char *product) {
  const size_t n = std::strlen(product);
  if (std::strncmp(code, product, n) != 0 || std::strlen(code) != n + 4) return false;
  return std::all_of(code + n, code + n + 4, [](char c) { return c >= '0' && c <= '9'; });
}

// The contract of the demo product with the largest volume, or -1.
int MostActiveContract(const demomarket::MarketPlan &market) {
  int best = -1;
  for (size_t i = 0; i < market.instruments.size(); ++i) {
    const demomarket::InstrumentPlan &ip = market.instruments[i];
    if (!IsContractOf(ip.name.code, kDemoProduct)) continue;
    if (best < 0 || ip.quote.volume > market.instruments[static_cast<size_t>(best)].quote.volume)
      best = static_cast<int>(i);
  }
  return best;
}

// The chart's margins of a main-pane range: 2 % (at least 7 pixels) above,
// 3 % (at least 14 pixels) below.
void AddMainPaneMargins(const RECT &value, double *min, double *max) {
  const double h = static_cast<double>(value.bottom - value.top);
  double top = 0.02, bottom = 0.03;
  if (h > 0 && h * top < 7) top = 7 / h;
  if (h > 0 && h * bottom < 14) bottom = 14 / h;
  if (top + bottom >= 1) top = bottom = 0;
  const double span = (*max - *min) / (1 - top - bottom);
  *max += top * span;
  *min -= bottom * span;
}

std::string CompilerMessage(const CZkIndex &index) {
  return GbkToUtf8(index.errorText) + " (byte " + std::to_string(index.errorPos) + ")";
}

// A price x 1000 as the trade marks carry it.
int32_t MarkPrice(int32_t price, uint32_t divisor) {
  return static_cast<int32_t>(static_cast<int64_t>(price) * 1000 / std::max<uint32_t>(divisor, 1));
}

}  // namespace

bool MakeDemoHistory(DemoHistory *out, std::string *error) {
  quotesim::SimMarket market;
  if (!market.Build(quotesim::SimContentOptions{}, error)) return false;
  const demomarket::MarketPlan *plan = market.FindMarket(kDemoMarketCode);
  const int contract = plan != nullptr ? MostActiveContract(*plan) : -1;
  if (contract < 0) {
    *error = "the demo market has no contract of the demo product";
    return false;
  }
  const std::vector<KLineRecord> &bars = market.Bars(kDemoMarketCode, contract, quotesim::kPeriodDay);
  if (bars.empty()) {
    *error = "the simulator has no day bars of the demo contract";
    return false;
  }
  out->name = plan->instruments[static_cast<size_t>(contract)].name;
  std::memset(out->code, 0, sizeof out->code);
  std::memcpy(out->code, out->name.code, strnlen(out->name.code, sizeof out->name.code));
  out->bars = bars;
  out->times.clear();
  for (const KLineRecord &b : bars) out->times.push_back(b.time);
  return true;
}

PaneDemo::PaneDemo() = default;
PaneDemo::~PaneDemo() = default;

bool PaneDemo::Prepare(std::string *error) {
  LoadColorScheme(0);
  LoadFontScheme(0);
  LoadChartSettings();
  if (!MakeDemoHistory(&history_, error)) return false;
  LayOutPanes();
  PlaceMarks();
  if (!LoadIndicators(error)) return false;
  for (int n = 0; n < kDrawingPane; ++n) CalculatePane(panes_[static_cast<size_t>(n)]);
  return SetDrawingFormula(kDrawingFormula, error);
}

bool PaneDemo::SetDrawingFormula(const char *formula, std::string *error) {
  auto index = std::make_unique<CZkIndex>();
  std::snprintf(index->name, sizeof index->name, "%s", kDrawingFormulaName);
  if (!index->Compile(formula, true)) {
    *error = "the drawing formula does not compile: " + CompilerMessage(*index);
    return false;
  }
  index->flags &= ~kIndexKindMask;  // a pane of its own
  DemoPane &pane = panes_[kDrawingPane];
  pane.index = std::move(index);
  CalculatePane(pane);
  return true;
}

// The chart's layout: the title row on top, the time axis at the bottom,
// the panes stacked between by their shares, the last taking the rest.
void PaneDemo::LayOutPanes() {
  const int usable = kPictureHeight - kTitleRowHeight - kTimeAxisRowHeight;
  int top = kTitleRowHeight;
  for (int n = 0; n < kPaneCount; ++n) {
    const int bottom = n + 1 < kPaneCount ? static_cast<int>(usable * kPaneShares[n] + top)
                                          : kPictureHeight - kTimeAxisRowHeight;
    DemoPane &pane = panes_[static_cast<size_t>(n)];
    pane.value = RECT{0, top, kPictureWidth - kScaleWidth, bottom - 3};
    pane.scale = RECT{kPictureWidth - kScaleWidth, top, kPictureWidth, bottom - 3};
    top = bottom;
  }
  // As many bars as the plot holds, the last bars shown.
  const auto count = static_cast<uint32_t>(history_.times.size());
  const auto fit = static_cast<uint32_t>((kPictureWidth - kScaleWidth) / (kBarWidth + kBarGap));
  first_ = count > fit ? count - fit : 0;
  visible_ = std::min(fit, count - first_);
}

void PaneDemo::PlaceMarks() {
  const std::vector<KLineRecord> &bars = history_.bars;
  const uint32_t divisor = std::max<uint32_t>(history_.name.priceDivisor, 1);
  lastPrice_ = static_cast<double>(bars.back().close) / divisor;
  positions_ = {};
  orders_ = {};
  const KLineRecord &bought = bars[bars.size() > kPositionAge ? bars.size() - kPositionAge : 0];
  positions_[0] = ChartPositionMark{'0', 2, MarkPrice(bought.close, divisor),
                                    std::max<int32_t>(history_.name.volumeUnit, 1)};
  int32_t high = bars.back().high;
  for (size_t i = bars.size() > kOrderLookBack ? bars.size() - kOrderLookBack : 0; i < bars.size(); ++i)
    high = std::max(high, bars[i].high);
  orders_[0] = ChartOrderMark{'1', '0', 1, MarkPrice(high, divisor)};
}

bool PaneDemo::LoadIndicators(std::string *error) {
  CZkIndexManager store;
  store.Load();  // false without a user file; the system file is what counts
  if (store.SystemFileState() != StoreFileState::kLoaded) {
    *error = "cannot read the system formula store " + store.SystemFilePath();
    return false;
  }
  auto copy = [&](const char *name, CZkIndex *into) {
    if (store.CopyIndex(name, into) == 0 || into->errorText[0] != '\0') {
      *error = std::string("indicator ") + name + ": " + CompilerMessage(*into);
      return false;
    }
    return true;
  };
  for (int n = 0; n < kDrawingPane; ++n) {
    DemoPane &pane = panes_[static_cast<size_t>(n)];
    pane.index = std::make_unique<CZkIndex>();
    if (!copy(kPaneIndicators[n], pane.index.get())) return false;
  }
  auto overlay = std::make_unique<CZkIndex>();
  if (!copy(kMainOverlay, overlay.get())) return false;
  panes_[kMainPane].index->next = overlay.release();
  return true;
}

// Colours from the running palette, then the chain calculated over the
// bars in full, within the chart's time limit.
void PaneDemo::CalculatePane(DemoPane &pane) {
  int position = kFirstPalettePosition;
  for (CZkIndex *ix = pane.index.get(); ix != nullptr; ix = ix->next) position = ix->AssignDefaultColors(position);
  pane.index->calcTimeLimit = CalcTimeLimit;
  pane.index->Calculate(nullptr, history_.code, kDaySeries, kDayPeriod, &history_.name, history_.bars.data(),
                        static_cast<uint32_t>(history_.bars.size()), true, false);
}

// The pane's range as the chart fixes it; false for a sub pane without
// one, which the chart leaves without scale and outputs.
bool PaneDemo::FindRange(DemoPane &pane, int n) {
  const bool found = pane.index->GetValueRange(
      pane.value, first_, visible_, history_.times.data(), static_cast<uint32_t>(history_.times.size()),
      history_.bars.data(), static_cast<uint32_t>(history_.bars.size()), &pane.min, &pane.max, false, true);
  if (!found) {
    pane.min = 0;
    pane.max = kEmptyRangeTop;
    return n == kMainPane;
  }
  if (n == kMainPane) AddMainPaneMargins(pane.value, &pane.min, &pane.max);
  return true;
}

void PaneDemo::PaintPicture(EDibBitmap *bitmap) {
  HDC dc = bitmap->GetDC();
  HBRUSH background = CreateSolidBrush(static_cast<COLORREF>(ColorTable[0]));
  const RECT all{0, 0, kPictureWidth, kPictureHeight};
  FillRect(dc, &all, background);
  DeleteObject(HGDI(background));
  for (int n = 0; n < kPaneCount; ++n) PaintPane(bitmap, n);
}

void PaneDemo::PaintPane(EDibBitmap *bitmap, int n) {
  DemoPane &pane = panes_[static_cast<size_t>(n)];
  if (pane.index == nullptr) return;
  const uint32_t timeCount = static_cast<uint32_t>(history_.times.size());
  const uint32_t barCount = static_cast<uint32_t>(history_.bars.size());
  const PackedMinuteStamp *times = history_.times.data();
  const KLineRecord *bars = history_.bars.data();
  HDC dc = bitmap->GetDC();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, pane.value.left, pane.value.top, pane.scale.right, pane.value.bottom + 3);
  SetBkMode(dc, TRANSPARENT);
  // The colour the chart's time-axis labels leave selected; the order
  // marks' labels are written in it.
  SetTextColor(dc, static_cast<COLORREF>(ColorTable[kChartTextColor - 1]));
  pane.index->DrawBackground(dc, history_.code, kDaySeries, kDayPeriod, &history_.name, pane.value, first_,
                             visible_, times, timeCount, bars, barCount, 0, true);
  if (FindRange(pane, n)) {
    pane.index->DrawScale(bitmap, pane.value, pane.scale, pane.min, pane.max, 0, 0, false, false, 1.0);
    const bool main = n == kMainPane;
    pane.index->Draw(bitmap, pane.value, first_, visible_, times, timeCount, bars, barCount, kBarWidth, kBarGap,
                     pane.min, pane.max, false, 1.0, true, true, main ? positions_.data() : nullptr,
                     main ? kMaxChartMarks : 0, main ? orders_.data() : nullptr, main ? kMaxChartMarks : 0,
                     main ? lastPrice_ : 0, false);
  }
  RestoreDC(dc, saved);
}

}  // namespace panedemo
