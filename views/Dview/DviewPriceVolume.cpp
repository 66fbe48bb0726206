// TDrawView: the price-volume page of the side panel (tab 价): the day's
// volume per price drawn level with the trend chart's price scale, a price
// cursor with the volumes at its price, the trades classified by what they
// did to the open interest, and each side's average price and share.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "views/Dview/Dview.h"
#include "views/PriceVolume/PriceVolumeMarket.h"
#include "views/PriceVolume/PriceVolumeSettingDialog.h"
#include "views/PriceVolume/PriceVolumeStats.h"
#include "views/helpers/ViewFonts.h"

namespace dview_pv {

constexpr char kPriceTab[] = "价";
constexpr uint8_t kFuturesMarketType = 1;
// The header row: the comparison check box and the settings link.
constexpr int kHeaderTop = 2;
constexpr int kHeaderBottom = 17;
constexpr int kHeaderLineY = 18;
constexpr int kCompareLeft = 15;
constexpr int kCompareRight = 72;
constexpr int kSettingsWidth = 78;
// The distribution's top, and the gap of the panel's height above it.
constexpr int kChartTop = 36;
constexpr int kPanelReserve = 52;
constexpr int kMaxDecimals = 9;
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

COLORREF SchemeColour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// Selects a font for the life of the object; a missing font leaves the
// DC's own.
class FontIn {
 public:
  FontIn(HDC dc, HFONT font)
      : dc_(dc), old_(font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr) {}
  ~FontIn() {
    if (old_ != nullptr) SelectObject(dc_, old_);
  }
  FontIn(const FontIn &) = delete;
  FontIn &operator=(const FontIn &) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

SIZE TextSize(HDC dc, HFONT font, const char *text) {
  FontIn in(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

void DrawTextIn(HDC dc, HFONT font, COLORREF colour, const char *text, RECT rect, UINT align) {
  FontIn in(dc, font);
  SetTextColor(dc, colour);
  DrawTextA(dc, text, -1, &rect, kTextFormat | align);
}

// A one-pixel line from (x0, y0) up to, not including, (x1, y1).
void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

void Bar(HDC dc, COLORREF colour, int left, int top, int right, int bottom) {
  if (right <= left) return;
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT rect{left, top, right, bottom};
  FillRect(dc, &rect, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

// The page's off-screen surface, kept from one paint to the next: the
// pages are painted one at a time on the GUI thread, and a surface made
// afresh for every paint costs about as much as the drawing.
class OffscreenSurface {
 public:
  // A memory DC holding a bitmap of at least w x h, or null.
  HDC Get(HDC compatible, int w, int h) {
    if (dc_ == nullptr) dc_ = CreateCompatibleDC(compatible);
    if (dc_ == nullptr) return nullptr;
    if (bitmap_ == nullptr || width_ < w || height_ < h) {
      HBITMAP bitmap = CreateCompatibleBitmap(compatible, std::max(w, width_), std::max(h, height_));
      if (bitmap == nullptr) return nullptr;
      SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap));
      if (bitmap_ != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
      bitmap_ = bitmap;
      width_ = std::max(w, width_);
      height_ = std::max(h, height_);
    }
    return dc_;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

OffscreenSurface &PageSurface() {
  static OffscreenSurface surface;
  return surface;
}

// Where the page's parts lie: W, H1, the chart bottom B, the price pane's
// height h and the label height th.
struct Geometry {
  int width = 0;
  int h1 = 0;
  int bottom = 0;
  int paneHeight = 0;
  int textHeight = 0;
  int32_t priceMax = 0;
  int32_t priceMin = 0;

  // The row of a price on the trend chart's scale.
  int Y(int32_t price) const {
    const double range = static_cast<double>(priceMax) - priceMin;
    return static_cast<int>((bottom - kChartTop) * (1.0 - (static_cast<double>(price) - priceMin) / range) + kChartTop);
  }
  bool ScaleEmpty() const { return priceMax == priceMin; }
  int32_t Middle() const { return static_cast<int32_t>((static_cast<int64_t>(priceMax) + priceMin) / 2); }
};

Geometry GeometryOf(const TDrawView &view, HDC dc) {
  Geometry g;
  g.width = view.PriceVolume != nullptr ? static_cast<int>(view.PriceVolume->Width) : 0;
  g.h1 = (view.Panel1 != nullptr ? static_cast<int>(view.Panel1->Height) : 0) - kPanelReserve;
  g.bottom = static_cast<int>(static_cast<float>(g.h1) * view.PvPaneShare + 35);
  g.paneHeight = static_cast<int>(static_cast<float>(g.h1) * view.PvPaneShare);
  g.textHeight = TextSize(dc, ViewFont2, "测").cy;
  g.priceMax = view.TrendPriceMax;
  g.priceMin = view.TrendPriceMin;
  return g;
}

// The price of the map nearest to the target, the lower one on a tie; 0
// for an empty map.
int32_t NearestPrice(const std::map<int32_t, int32_t> &prices, int32_t target) {
  if (prices.empty()) return 0;
  auto above = prices.lower_bound(target);
  if (above == prices.end()) return std::prev(above)->first;
  if (above == prices.begin()) return above->first;
  const auto below = std::prev(above);
  const int64_t up = static_cast<int64_t>(above->first) - target;
  const int64_t down = static_cast<int64_t>(target) - below->first;
  return up < down ? above->first : below->first;
}

int32_t CursorTarget(const TDrawView &view) {
  const double range = static_cast<double>(view.TrendPriceMax) - view.TrendPriceMin;
  return static_cast<int32_t>(view.TrendPriceMax - range * view.PvCursorRatio);
}

int32_t VolumeAt(const std::map<int32_t, int32_t> &prices, int32_t price) {
  const auto it = prices.find(price);
  return it != prices.end() ? it->second : 0;
}

// Up, down and flat against the middle of the scale.
COLORREF SideColour(double value, int32_t middle) {
  if (value > middle) return SchemeColour(21);
  if (value < middle) return SchemeColour(19);
  return SchemeColour(33);
}

bool IsIndex(STKPTR instrument) { return TMarketData::IsIndexKind(instrument.market, instrument.kind); }

bool IsFuturesMarket(STKPTR instrument) {
  const TMarketData *store = GetMarketData(instrument.market);
  return store != nullptr && store->info.type == kFuturesMarketType;
}

// A real price as the side panel shows it: in the alternative unit and
// its decimals when that is on.
void PriceText(const TDrawView &view, double realPrice, char *text, size_t size) {
  const StkNameRecord *name = view.Attr.Instrument.GetNameRecord();
  const int decimals = view.AltUnitOn ? view.AltUnitDecimals : (name != nullptr ? name->nameFlags : 0);
  const double shown = realPrice * (view.AltUnitOn ? view.AltUnitRate : 1.0);
  std::snprintf(text, size, "%.*f", std::clamp(decimals, 0, kMaxDecimals), shown);
}

uint32_t PriceDivisor(const TDrawView &view) {
  const StkNameRecord *name = view.Attr.Instrument.GetNameRecord();
  return name != nullptr && name->priceDivisor != 0 ? name->priceDivisor : 1;
}

int32_t VolumeUnit(const TDrawView &view) {
  const StkNameRecord *name = view.Attr.Instrument.GetNameRecord();
  return name != nullptr && name->tradeUnit != 0 ? name->tradeUnit : 1;
}

// A label left and a value right in a rectangle.
void LabelledValue(HDC dc, RECT rect, const char *label, const char *value, COLORREF valueColour) {
  DrawTextIn(dc, ViewFont2, SchemeColour(31), label, rect, DT_LEFT);
  DrawTextIn(dc, ViewFont3, valueColour, value, rect, DT_RIGHT);
}

bool PriceTabSelected(const TDrawView &view) {
  if (view.TabChooser == nullptr) return false;
  TStrings *tabs = view.TabChooser->Tabs;
  const int index = view.TabChooser->TabIndex;
  return index >= 0 && index < tabs->Count && AnsiString(tabs->Strings[index]) == kPriceTab;
}

void DrawHeader(const TDrawView &view, HDC dc, const Geometry &g) {
  const COLORREF label = SchemeColour(31);
  if (!IsIndex(view.Attr.Instrument)) {
    DrawTextIn(dc, ViewFont2, label, "对比模式", RECT{30, kHeaderTop, 150, kHeaderBottom}, DT_LEFT);
    HPEN pen = CreatePen(PS_SOLID, 1, label);
    HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 15, 3, 27, 15);
    if (view.PvCompare != 0) {
      for (int i = 0; i < 3; ++i) {
        MoveToEx(dc, 17, 8 + i, nullptr);
        LineTo(dc, 19, 10 + i);
        LineTo(dc, 25, 4 + i);
      }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
  }
  const int half = g.width / 2;
  DrawTextIn(dc, ViewFont2, label, "设置统计范围", RECT{half, kHeaderTop, half + 100, kHeaderBottom}, DT_LEFT);
  Line(dc, label, half, 15, half + TextSize(dc, ViewFont2, "设置统计范围").cx, 15);
}

void DrawFrameLines(const TDrawView &view, HDC dc, const Geometry &g, bool compare) {
  const COLORREF frame = SchemeColour(14);
  Line(dc, frame, 0, kHeaderLineY, g.width, kHeaderLineY);
  if (compare) Line(dc, frame, g.width / 2, kHeaderLineY, g.width / 2, g.bottom);
  Line(dc, frame, 0, g.bottom + 1, g.width, g.bottom + 1);
  // The trend chart shows its price pane alone when it gives it the whole
  // height.
  if (view.PvPaneShare < 1.0f) Line(dc, frame, 0, g.bottom, g.width, g.bottom);
}

int BarLength(int32_t volume, int32_t largest, int room) {
  return static_cast<int>(static_cast<double>(volume) / largest * room);
}

// A pen of one colour selected for the life of the object.
class PenIn {
 public:
  PenIn(HDC dc, COLORREF colour)
      : dc_(dc), pen_(CreatePen(PS_SOLID, 1, colour)), old_(SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen_))) {}
  ~PenIn() {
    SelectObject(dc_, old_);
    DeleteObject(reinterpret_cast<HGDIOBJ>(pen_));
  }
  PenIn(const PenIn &) = delete;
  PenIn &operator=(const PenIn &) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

// One bar of the distribution: a row from x0 up to, not including, x1.
void BarLine(HDC dc, int x0, int x1, int y) {
  MoveToEx(dc, x0, y, nullptr);
  LineTo(dc, x1, y);
}

void DrawDistribution(const TDrawView &view, HDC dc, const Geometry &g, bool compare) {
  if (g.ScaleEmpty()) return;
  const int half = g.width / 2;
  if (compare) {
    if (view.PvMaxSide == 0) return;
    {
      PenIn pen(dc, SchemeColour(19));
      for (const auto &[price, volume] : view.PvShort)
        BarLine(dc, half + 1, half + 1 + BarLength(volume, view.PvMaxSide, half - 4), g.Y(price));
    }
    PenIn pen(dc, SchemeColour(21));
    for (const auto &[price, volume] : view.PvLong)
      BarLine(dc, half - BarLength(volume, view.PvMaxSide, half - 4), half, g.Y(price));
    return;
  }
  if (view.PvMaxTotal == 0) return;
  PenIn pen(dc, SchemeColour(33));
  for (const auto &[price, volume] : view.PvTotal)
    BarLine(dc, 0, BarLength(volume, view.PvMaxTotal, g.width - 4), g.Y(price));
}

// An R2_NOT line across the box: drawn twice it leaves the pixels.
void InvertRow(HDC dc, const Geometry &g, int y) {
  const int oldRop = SetROP2(dc, R2_NOT);
  Line(dc, SchemeColour(31), 0, y, g.width, y);
  SetROP2(dc, oldRop);
}

void DrawCursorBox(const TDrawView &view, HDC dc, const Geometry &g, int32_t price) {
  HPEN pen = CreatePen(PS_SOLID, 1, SchemeColour(14));
  HBRUSH brush = CreateSolidBrush(SchemeColour(1));
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  HGDIOBJ oldBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
  Rectangle(dc, -1, g.paneHeight + 36, g.width + 1, 2 * g.textHeight + g.paneHeight + 66);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));

  const int half = g.width / 2;
  const int top = g.paneHeight + 47;
  char text[64];
  PriceText(view, static_cast<double>(price) / PriceDivisor(view), text, sizeof text);
  LabelledValue(dc, RECT{3, top, half - 3, top + g.textHeight}, "价格", text, SideColour(price, g.Middle()));

  const int top2 = top + g.textHeight + 10;
  const RECT left{3, top2, half - 3, top2 + g.textHeight};
  const RECT right{half + 3, top2, g.width - 3, top2 + g.textHeight};
  const int32_t unit = VolumeUnit(view);
  if (IsIndex(view.Attr.Instrument)) {
    std::snprintf(text, sizeof text, "%d", VolumeAt(view.PvShort, price) / unit);
    LabelledValue(dc, left, "成交", text, SchemeColour(33));
    return;
  }
  std::snprintf(text, sizeof text, "%d", VolumeAt(view.PvLong, price) / unit);
  LabelledValue(dc, left, "多方成交", text, SchemeColour(21));
  std::snprintf(text, sizeof text, "%d", VolumeAt(view.PvShort, price) / unit);
  LabelledValue(dc, right, "空方成交", text, SchemeColour(19));
}

// One row of the open-interest table: its two labels and values and the
// bars toward the centre, each of a full value and, in the rows of
// openings and closings, of the remainder inside it.
struct NatureRow {
  const char *leftLabel;
  const char *rightLabel;
  int left;              // PvNature index
  int right;
  int leftRest;          // PvNatureRest index, -1 none
  int rightRest;
  int leftColour;        // colour of the full bar, or of the remainder
  int rightColour;
};

constexpr NatureRow kNatureRows[4] = {
    {"多换", "空换", 0, 1, -1, -1, 21, 19},
    {"双开", "双平", 2, 3, -1, -1, 48, 48},
    {"多开", "空开", 4, 5, 0, 2, 21, 19},
    {"空平", "多平", 7, 6, 3, 1, 21, 19},
};

// A bar from the centre: leftward ends one pixel before the centre,
// rightward starts one pixel after it; `from` and `to` are lengths.
void CentreBar(HDC dc, COLORREF colour, int half, bool leftward, int from, int to, int top, int bottom) {
  if (leftward) {
    Bar(dc, colour, half - to, top, from == 0 ? half - 1 : half - from, bottom);
  } else {
    Bar(dc, colour, from == 0 ? half + 1 : half + from, top, half + to, bottom);
  }
}

void DrawNatureBar(HDC dc, int half, bool leftward, int full, int rest, int sideColour, bool split, int top,
                   int bottom) {
  if (!split) {
    CentreBar(dc, SchemeColour(sideColour), half, leftward, 0, full, top, bottom);
    return;
  }
  CentreBar(dc, SchemeColour(sideColour), half, leftward, 0, rest, top, bottom);
  if (full >= rest) CentreBar(dc, SchemeColour(48), half, leftward, rest, full, top, bottom);
}

void DrawAverageRow(const TDrawView &view, HDC dc, const Geometry &g, RECT rect, const char *label,
                    double average) {
  char text[64];
  PriceText(view, average, text, sizeof text);
  LabelledValue(dc, rect, label, text, SideColour(average * PriceDivisor(view), g.Middle()));
}

PriceVolumeSettings Settings(const TDrawView &view) {
  PriceVolumeSettings settings;
  settings.VolLimit = view.PvVolLimit;
  settings.TimeMode = view.PvTimeMode;
  settings.TimeParam1 = view.PvTimeParam1;
  settings.TimeParam2 = view.PvTimeParam2;
  return settings;
}

// The statistics move out of the view for a computation and back, the
// figures a computation leaves alone included.
PriceVolumeStats TakeStats(TDrawView &view) {
  PriceVolumeStats stats;
  stats.PvLong = std::move(view.PvLong);
  stats.PvShort = std::move(view.PvShort);
  stats.PvTotal = std::move(view.PvTotal);
  stats.PvMaxSide = view.PvMaxSide;
  stats.PvMaxTotal = view.PvMaxTotal;
  std::copy(std::begin(view.PvNature), std::end(view.PvNature), stats.PvNature);
  std::copy(std::begin(view.PvNatureRest), std::end(view.PvNatureRest), stats.PvNatureRest);
  stats.PvLongAvg = view.PvLongAvg;
  stats.PvShortAvg = view.PvShortAvg;
  stats.PvLongVolume = view.PvLongVolume;
  stats.PvShortVolume = view.PvShortVolume;
  return stats;
}

void GiveStats(PriceVolumeStats &stats, TDrawView &view) {
  view.PvLong = std::move(stats.PvLong);
  view.PvShort = std::move(stats.PvShort);
  view.PvTotal = std::move(stats.PvTotal);
  view.PvMaxSide = stats.PvMaxSide;
  view.PvMaxTotal = stats.PvMaxTotal;
  std::copy(std::begin(stats.PvNature), std::end(stats.PvNature), view.PvNature);
  std::copy(std::begin(stats.PvNatureRest), std::end(stats.PvNatureRest), view.PvNatureRest);
  view.PvLongAvg = stats.PvLongAvg;
  view.PvShortAvg = stats.PvShortAvg;
  view.PvLongVolume = stats.PvLongVolume;
  view.PvShortVolume = stats.PvShortVolume;
}

}  // namespace dview_pv

void TDrawView::PriceVolumePaint(TObject *) { PaintPriceVolumePage(); }

bool TDrawView::PaintPriceVolumePage() {
  using namespace dview_pv;
  if (PriceVolume == nullptr || !PriceTabSelected(*this)) return false;
  if (TickDetailAgent < 0) {
    // The series' arrival paints the page.
    TickDetailAgent = AttachDataAgent(Attr.Instrument, kSeriesTicks, 0, AgentSubscriber(), kAttachWindow);
    return false;
  }
  ComputePriceVolume();
  // Outside a paint the canvas takes a DC of the panel for this paint alone:
  // one kept from an earlier call has the box's place and clip of that time.
  TControlCanvas &canvas = *PriceVolume->Canvas;
  canvas.FreeHandle();
  const bool painted = PaintPriceVolumeOn(canvas.Handle);
  canvas.FreeHandle();
  return painted;
}

bool TDrawView::PaintPriceVolumeOn(HDC target) {
  using namespace dview_pv;
  const int w = PriceVolume->Width;
  const int h = PriceVolume->Height;
  if (target == nullptr || w <= 0 || h <= 0) return false;
  HDC dc = PageSurface().Get(target, w, h);
  if (dc == nullptr) return false;
  const int savedDc = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, w, h);
  SetBkMode(dc, TRANSPARENT);
  Bar(dc, SchemeColour(1), 0, 0, w, h);
  const Geometry g = GeometryOf(*this, dc);
  const bool compare = PvCompare != 0 && !IsIndex(Attr.Instrument);
  DrawHeader(*this, dc, g);
  DrawFrameLines(*this, dc, g, compare);
  DrawDistribution(*this, dc, g, compare);
  PvCursorPrice = -1;
  DrawPriceVolumeCursor(dc);
  int y = g.bottom + 57;
  if (IsFuturesMarket(Attr.Instrument)) DrawTradeNature(dc, y);
  DrawSideAverages(dc, y);
  RestoreDC(dc, savedDc);
  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  return true;
}

void TDrawView::PriceVolumeMouseMove(TObject *, TShiftState, int, int Y) {
  using namespace dview_pv;
  if (Y < kChartTop || PriceVolume == nullptr || Panel1 == nullptr) return;
  const int paneHeight =
      static_cast<int>(static_cast<float>(static_cast<int>(Panel1->Height) - kPanelReserve) * PvPaneShare);
  const float ratio = paneHeight > 0 ? static_cast<float>(Y - kChartTop) / static_cast<float>(paneHeight) : 1.0f;
  PvCursorRatio = std::clamp(ratio, 0.0f, 1.0f);
  if (TrendPriceMax == TrendPriceMin) return;
  if (NearestPrice(PvTotal, CursorTarget(*this)) != PvCursorPrice) DrawPriceVolumeCursor(nullptr);
}

void TDrawView::PriceVolumeMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  using namespace dview_pv;
  if (Button != mbLeft || PriceVolume == nullptr || Y < kHeaderTop || Y > kHeaderBottom) return;
  const int half = PriceVolume->Width / 2;
  if (X >= kCompareLeft && X <= kCompareRight) {
    PvCompare = PvCompare != 0 ? 0 : 1;
  } else if (X >= half && X <= half + kSettingsWidth) {
    RunPriceVolumeSettings();
  } else {
    return;
  }
  PriceVolume->Invalidate();
}

void TDrawView::ComputePriceVolume() {
  using namespace dview_pv;
  const CDataAgent *agent = TickDetailAgent >= 0 ? GetDataAgent(TickDetailAgent) : nullptr;
  void *records = nullptr;
  int32_t count = 0;
  if (agent != nullptr) agent->GetRecords(records, count);
  if (records == nullptr || count <= 0) {
    PvLong.clear();
    PvShort.clear();
    PvTotal.clear();
    return;
  }
  // The maps go in as they are: the statistics write them anew, keeping
  // the entries of the prices they held.
  PriceVolumeStats stats = TakeStats(*this);
  ::ComputePriceVolume(stats, static_cast<const TickRecord *>(records), count, Settings(*this),
                       PriceVolumeFactsOf(Attr.Instrument));
  GiveStats(stats, *this);
}

void TDrawView::RunPriceVolumeSettings() {
  using namespace dview_pv;
  PriceVolumeSettings settings = Settings(*this);
  if (!RunPriceVolumeSettingDialog(this, Attr.Instrument, settings)) return;
  PvVolLimit = settings.VolLimit;
  PvTimeMode = settings.TimeMode;
  PvTimeParam1 = settings.TimeParam1;
  PvTimeParam2 = settings.TimeParam2;
}

void TDrawView::DrawPriceVolumeCursor(HDC dc) {
  using namespace dview_pv;
  if (TrendPriceMax == TrendPriceMin) return;
  if (dc == nullptr) {
    if (PriceVolume == nullptr) return;
    // A DC of the panel for this drawing alone, as for the page.
    TControlCanvas &canvas = *PriceVolume->Canvas;
    canvas.FreeHandle();
    if (canvas.Handle != nullptr) DrawPriceVolumeCursor(canvas.Handle);
    canvas.FreeHandle();
    return;
  }
  const Geometry g = GeometryOf(*this, dc);
  const int32_t price = NearestPrice(PvTotal, CursorTarget(*this));
  if (PvCursorPrice >= 0) InvertRow(dc, g, g.Y(PvCursorPrice));
  if (PvCursorRatio > -1.0f) {
    InvertRow(dc, g, g.Y(price));
    PvCursorPrice = price;
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawCursorBox(*this, dc, g, price);
  SetBkMode(dc, oldMode);
}

void TDrawView::DrawTradeNature(HDC dc, int &y) {
  using namespace dview_pv;
  const Geometry g = GeometryOf(*this, dc);
  const int w = g.width;
  const int half = w / 2;
  const int th = g.textHeight;
  const int unit = w / 6 - 1;
  const float largest = *std::max_element(std::begin(PvNature), std::end(PvNature));
  const double m = largest == 0 ? 100000000.0 : largest;
  auto length = [&](float x) { return static_cast<int>(unit * x / m); };
  char text[32];
  int bottom = y;
  for (int r = 0; r < 4; ++r) {
    const NatureRow &row = kNatureRows[r];
    const int top = y + 10 + r * (th + 10);
    bottom = top + th;
    const RECT leftColumn{3, top, w / 3, bottom};
    const RECT rightColumn{2 * w / 3, top, w - 3, bottom};
    DrawTextIn(dc, ViewFont2, SchemeColour(31), row.leftLabel, leftColumn, DT_LEFT);
    std::snprintf(text, sizeof text, "%2.1f%%", PvNature[row.left]);
    DrawTextIn(dc, ViewFont3, SchemeColour(33), text, leftColumn, DT_RIGHT);
    DrawTextIn(dc, ViewFont2, SchemeColour(31), row.rightLabel, rightColumn, DT_RIGHT);
    std::snprintf(text, sizeof text, "%2.1f%%", PvNature[row.right]);
    DrawTextIn(dc, ViewFont3, SchemeColour(33), text, rightColumn, DT_LEFT);
    const bool split = row.leftRest >= 0;
    DrawNatureBar(dc, half, true, length(PvNature[row.left]), split ? length(PvNatureRest[row.leftRest]) : 0,
                  row.leftColour, split, top, bottom);
    DrawNatureBar(dc, half, false, length(PvNature[row.right]), split ? length(PvNatureRest[row.rightRest]) : 0,
                  row.rightColour, split, top, bottom);
  }
  y = bottom + 10;
  Line(dc, SchemeColour(12), 0, y, w, y);
}

void TDrawView::DrawSideAverages(HDC dc, int y) {
  using namespace dview_pv;
  const Geometry g = GeometryOf(*this, dc);
  const int w = g.width;
  const int half = w / 2;
  const int th = g.textHeight;
  const int top = y + 10;
  const bool index = IsIndex(Attr.Instrument);
  if (index) {
    DrawAverageRow(*this, dc, g, RECT{3, top, half - 3, top + th}, "均价", PvShortAvg);
    return;
  }
  DrawAverageRow(*this, dc, g, RECT{3, top, half - 3, top + th}, "多方均价", PvLongAvg);
  DrawAverageRow(*this, dc, g, RECT{half + 3, top, w - 3, top + th}, "空方均价", PvShortAvg);

  const int top2 = top + th + 10;
  const int bottom2 = top2 + th;
  const double sum = PvLongVolume + PvShortVolume;
  const double longShare = sum != 0 ? PvLongVolume * 100 / sum : 0;
  const double shortShare = sum != 0 ? PvShortVolume * 100 / sum : 0;
  char text[32];
  const RECT leftThird{3, top2, w / 3, bottom2};
  const RECT rightThird{2 * w / 3, top2, w - 3, bottom2};
  DrawTextIn(dc, ViewFont2, SchemeColour(31), "多", leftThird, DT_LEFT);
  std::snprintf(text, sizeof text, "%.1f%%", longShare);
  DrawTextIn(dc, ViewFont3, SchemeColour(33), text, leftThird, DT_RIGHT);
  DrawTextIn(dc, ViewFont2, SchemeColour(31), "空", rightThird, DT_RIGHT);
  std::snprintf(text, sizeof text, "%.1f%%", shortShare);
  DrawTextIn(dc, ViewFont3, SchemeColour(33), text, rightThird, DT_LEFT);
  const double larger = std::max(longShare, shortShare);
  const double a = larger != 0 ? longShare / larger : longShare;
  const double b = larger != 0 ? shortShare / larger : shortShare;
  const int unit = w / 6 - 1;
  Bar(dc, SchemeColour(21), static_cast<int>(half - unit * a), top2, half - 1, bottom2);
  Bar(dc, SchemeColour(19), half + 1, top2, static_cast<int>(half + unit * b), bottom2);
}

void TDrawView::SetPriceVolumeMode(float share) {
  PvPaneShare = share;
  PvCursorRatio = -1.0f;
  if (PriceVolume != nullptr) PriceVolume->Invalidate();
}
