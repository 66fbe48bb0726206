// TRendForm: the title strip of the trend chart (instrument title, the
// basis of an index future, the overlay spread legend, the two buttons and
// the pane legends). The legend and the buttons also draw straight onto the
// window, for the hover colour and the spread at the cursor.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "market/store/NamePrices.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformPaint.h"
#include "trend/Dynform/DynformPaintSteps.h"
#include "trend/TickData/TrendInstruments.h"

namespace dynform_paint {

namespace {

constexpr int32_t kButtonTop = 3;
// A button is hidden when its x lies left of ChartRect.left + TitleButtonsX + this room.
constexpr int32_t kButtonRoom = 143;  // title room left of the buttons
// Without an options button, the overlay button moves right by this much. Example: with the panel
// not right, ChartRect.right - 200 + 60 lands on ChartRect.right - 140, the options button's x.
constexpr int32_t kNoOptionsShift = 60;
// Button colours: one for a dark background, one for a light background, and a third shown under
// the cursor.
constexpr COLORREF kButtonOnDark = RGB(127, 191, 255);
constexpr COLORREF kButtonOnLight = RGB(11, 95, 135);
constexpr COLORREF kButtonHover = RGB(255, 150, 63);

// A context for a title-strip part: the given one, or the window's own.
class TargetDc {
 public:
  // With no DC given, the window's own DC is fetched, and own_ records that it must be released. A
  // given DC is never released here. GetDC can return null, and callers check for it.
  TargetDc(HWND window, HDC given) : window_(window), dc_(given), own_(given == nullptr) {
    if (own_) dc_ = GetDC(window_);
  }
  ~TargetDc() {
    if (own_ && dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  // Copying is deleted so an owned DC is released exactly once.
  TargetDc(const TargetDc &) = delete;
  TargetDc &operator=(const TargetDc &) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  bool own_;
};

// A price of the quote: last, or the reference when there is none; in
// units of the divisor.
double QuotePrice(STKPTR instrument) {
  const StkQuoteRecord *quote = instrument.GetQuote();
  const StkNameRecord *name = instrument.GetNameRecord();
  // No quote gives 0. A last price of 0 falls back to the reference price.
  if (quote == nullptr) return 0;
  const int32_t price = quote->last != 0 ? quote->last : instrument.GetRefPrice();
  return price / static_cast<double>(PriceDivisor(name));
}

int Decimals(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  // Without a name record, 2 is passed to ClampDecimals.
  return ClampDecimals(name != nullptr ? name->nameFlags : 2);
}

// Step 1: the name, with the date of a single history day or the count of
// days; returns the x after it and the least legend x.
int32_t DrawTitleName(const TrendPaint &p, const CTickData &day, int32_t &minimum) {
  char name[64];
  InstrumentTitle(name, sizeof name, p.view.Attr.Instrument);
  char text[128];
  // Only a single history day shows its date, and several days show their count. minimum is the
  // least x at which the overlay legend may start for each form: 195, 106 or 160.
  if (p.dayCount == 1 && day.IsHistory()) {
    const DateTimeRecord &date = day.Date();
    std::snprintf(text, sizeof text, "%s %u年%u月%u日", name, static_cast<unsigned>(date.year),
                  static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
    minimum = 195;
  } else if (p.dayCount == 1) {
    std::snprintf(text, sizeof text, "%s", name);
    minimum = 106;
  } else {
    std::snprintf(text, sizeof text, "%s 最近%u日", name, static_cast<unsigned>(p.dayCount));
    minimum = 160;
  }
  const TitleAnchor &anchor = day.Titles()[kDayTitle];
  TextScope font(p.dc, kTitleFont, Colour(kTitleText));
  TextAt(p.dc, anchor.x, anchor.y + 1, text);
  // The returned x leaves a 6-pixel gap after the title.
  return anchor.x + TextWidth(p.dc, text) + 6;
}

// Step 2: the basis of an index future against the 000300 index.
int32_t DrawBasis(const TrendPaint &p, const CTickData &day, int32_t x) {
  const STKPTR future = p.view.Attr.Instrument;
  const STKPTR index = BasisIndexInstrument();
  // x comes back unchanged unless the instrument is an index future and the index has a name
  // record.
  if (!IsIndexFuturesInstrument(future) || index.GetNameRecord() == nullptr) return x;
  const int32_t y = day.Titles()[kDayTitle].y + 1;
  TextScope font(p.dc, kTitleFont, Colour(kTitleText), Underline::Off);
  TextAt(p.dc, x, y, "基差: ");
  x += TextWidth(p.dc, "基差: ") + 1;
  const StkQuoteRecord *futureQuote = future.GetQuote();
  const StkQuoteRecord *indexQuote = index.GetQuote();
  // A missing quote counts as price 0.
  const double futurePrice = futureQuote != nullptr ? futureQuote->last / static_cast<double>(PriceDivisor(p.name)) : 0;
  const double indexDivisor = PriceDivisor(index.GetNameRecord());
  double indexPrice = indexQuote != nullptr ? indexQuote->last / indexDivisor : 0;
  // When the index has no last price but the future does, the index's reference price stands in. A
  // zero reference leaves 0.
  if (indexPrice == 0 && futurePrice != 0) {
    const double reference = index.GetRefPrice() / indexDivisor;
    if (reference != 0) indexPrice = reference;
  }
  // Example: index 3800.0 and future 3790.4 give 9.6, printed with the future's decimals in the
  // above-reference colour. A basis of 0 takes the below-reference colour.
  const double basis = indexPrice - futurePrice;
  char text[64];
  // When both prices are 0, "---" is shown instead of a number.
  if (indexPrice != 0 || futurePrice != 0)
    std::snprintf(text, sizeof text, "%.*f", Decimals(future), basis);
  else
    std::snprintf(text, sizeof text, "---");
  font.SetColour(Colour(basis > 0 ? kAboveReference : kBelowReference));
  TextAt(p.dc, x, y, text);
  return x + TextWidth(p.dc, text) + 6;
}

// Step 4: the legends of the price pane and the volume pane.
void DrawPaneLegends(const TrendPaint &p, const CTickData &day) {
  TextScope font(p.dc, kTitleFont, Colour(kPriceLine));
  const int32_t c = TextWidth(p.dc, "分");
  const TitleAnchor &price = day.Titles()[kPriceTitle];
  TextAt(p.dc, price.x, price.y, "分时走势");
  // Index instruments get no average legend.
  if (!p.view.IsIndexInstrument()) {
    font.SetColour(Colour(kAverageLine));
    TextAt(p.dc, price.x + 5 * c, price.y, "均线");
  }
  // Uses the same 0.9 price-ratio limit as the other volume-pane checks.
  if (p.view.Trend.GetPriceRatio() > 0.9f) return;
  DrawVolumeLegends(p.dc, p.view.Attr.Instrument, day.Titles()[kVolumeTitle], c);
}

bool HasOptions(STKPTR instrument) {
  const OptionsCalculator *calc = GetOptionsCalculator();
  // No calculator means no options.
  return calc != nullptr && calc->IsUnderlying(instrument);
}

// Whether the side panel is hidden or sits left of the chart.
bool PanelNotRight(const TRendForm &view) {
  // The panel counts as not right when it is absent, hidden, or has the kPanelLeft bit set in
  // Attr.Property.
  return view.Panel1 == nullptr || !view.Panel1->Visible || (view.Attr.Property & kPanelLeft) != 0;
}

bool MouseInside(HWND window, const RECT &rect) {
  POINT mouse{0, 0};
  // The cursor is in screen coordinates, so it is converted to the window's client coordinates
  // before the test.
  GetCursorPos(&mouse);
  ::ScreenToClient(window, &mouse);
  // The rectangle is half-open: a point on its right or bottom edge is outside.
  return mouse.x >= rect.left && mouse.x < rect.right && mouse.y >= rect.top && mouse.y < rect.bottom;
}

COLORREF ButtonColour(bool hover) {
  if (hover) return kButtonHover;
  return IsDarkBackground(Colour(kBackground)) ? kButtonOnDark : kButtonOnLight;
}

// A title-strip button at x: drawn underlined, its rectangle returned.
RECT DrawButton(HWND window, HDC dc, int32_t x, const char *caption, const RECT &previous) {
  // Hover is tested against the rectangle from the previous draw. A zeroed rectangle never shows
  // hover.
  TextScope font(dc, kTitleFont, ButtonColour(MouseInside(window, previous)), Underline::On);
  const SIZE size = TextSize(dc, caption);
  TextAt(dc, x, kButtonTop, caption);
  // The clickable rectangle is the caption's text size at kButtonTop.
  return RECT{x, kButtonTop, x + size.cx, kButtonTop + size.cy};
}

// The spread text of overlay slot i and its sign.
void OverlaySpread(const TRendForm &view, const COverlappedStock &overlay, int32_t slot, char *text, size_t size,
                   double &spread) {
  // spread stays 0 on the "---" paths, so the caller's sign colour is then below-reference.
  spread = 0;
  const double own = QuotePrice(view.Attr.Instrument);
  const double other = QuotePrice(overlay.Stock);
  // Under the crosshair the spread comes from the own point and the overlay point at the mouse x.
  // It needs both points, at the same x.
  if (view.CrossHair) {
    bool history = false;
    const ChartPoint *a = view.Trend.PointAtX(view.MouseX, history);
    const ChartPoint *b = view.Trend.OverlayPointAtX(view.MouseX, slot, history);
    if (a == nullptr || b == nullptr || a->x != b->x) {
      std::snprintf(text, size, "---");
      return;
    }
    spread = static_cast<double>(a->value) - b->value;
  } else {
    // Without the crosshair the spread uses the quote prices.
    spread = own - other;
  }
  // When both quote prices are 0, "---" is shown even if the crosshair gave a spread.
  if (own != 0 || other != 0)
    std::snprintf(text, size, "%.*f", Decimals(view.Attr.Instrument), spread);
  else
    std::snprintf(text, size, "---");
}

const char *OverlayName(const COverlappedStock &overlay) {
  const StkNameRecord *name = overlay.Stock.GetNameRecord();
  // Without a name record the overlay's Code is shown.
  return name != nullptr ? name->name : overlay.Code;
}

}  // namespace

// The instrument's title: the code for option kinds and kind 211, else
// name and code.
void InstrumentTitle(char *text, size_t size, STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  // Without a name record the title is an empty string.
  if (name == nullptr) {
    text[0] = '\0';
    return;
  }
  // Option kinds and kind 211 show only the code. Every field is cut to at most kCodeSize
  // characters.
  const bool codeOnly = TMarketData::IsOptionKind(instrument.market, instrument.kind) ||
                        TMarketData::IsKindType211(instrument.market, instrument.kind);
  if (codeOnly)
    std::snprintf(text, size, "%.*s", kCodeSize, name->code);
  else
    std::snprintf(text, size, "%.*s(%.*s)", kCodeSize, name->name, kCodeSize, name->code);
}

void DrawVolumeLegends(HDC dc, STKPTR instrument, const TitleAnchor &anchor, int32_t c) {
  TextScope font(dc, kTitleFont, Colour(kVolume));
  TextAt(dc, anchor.x, anchor.y, "成交量");
  // The open-interest legend sits four characters right of the volume legend. Market type 5 uses
  // 订货量, every other type 持仓量.
  if (!ShowsOpenInterest(instrument)) return;
  font.SetColour(Colour(kOpenInterest));
  TextAt(dc, anchor.x + 4 * c, anchor.y, MarketTypeOf(instrument) == 5 ? "订货量" : "持仓量");
}

void DrawTrendTitles(const TrendPaint &p, const CTickData &day) {
  int32_t minimum = 0;
  int32_t x = DrawTitleName(p, day, minimum);
  // The spread legend is drawn before the overlay button. It is therefore bounded by
  // OverlayButtonRect from the previous draw.
  x = DrawBasis(p, day, x);
  // The legend never starts left of the minimum that DrawTitleName chose. The position is kept on
  // the view for DrawSpreadLegend.
  p.view.LegendX = std::max(x, minimum);
  p.view.LegendY = day.Titles()[kDayTitle].y;
  p.view.DrawSpreadLegend(p.dc, p.view.LegendX, p.view.LegendY);
  p.view.DrawOverlayButton(p.dc);
  p.view.DrawOptionButton(p.dc);
  DrawPaneLegends(p, day);
  p.view.DrawTitleQuote(p.view.LegendX, p.dc);
}

}  // namespace dynform_paint

void TRendForm::DrawSpreadLegend(HDC dc, int x, int y) {
  namespace dp = dynform_paint;
  // Nothing is drawn, not even the background, without overlays.
  if (!HasOverlays()) return;
  dp::TargetDc target(Handle, dc);
  if (static_cast<HDC>(target) == nullptr) return;
  // Rows 3 to 18, from x up to the overlay button, are cleared first so new text does not land on
  // old text when drawing straight onto the window.
  dp::Fill(target, RECT{x, 3, OverlayButtonRect.left, 18}, dp::Colour(dp::kBackground));
  const int panel = Panel1 != nullptr && Panel1->Visible ? static_cast<int>(Panel1->Width) : 0;
  // Text is clipped one pixel left of the side panel when the panel is visible, else one pixel
  // left of the client edge.
  const int right = static_cast<int>(ClientWidth) - panel - 1;
  dp::TextScope font(target, dp::kTitleFont, dp::Colour(dp::kTitleText));
  // DrawTextA clips the text to the room, and the lambda returns the text's full width so the next
  // part can follow it.
  auto draw = [&](int at, const char *text) {
    RECT room{at, y + 1, right, 18};
    DrawTextA(target, text, -1, &room, DT_LEFT | DT_NOPREFIX);
    return dp::TextWidth(target, text);
  };
  int next = x + draw(x, "叠加") + 6;
  int32_t slot = 0;
  // Walks the overlay list, taking at most kOverlaySlots entries.
  for (const COverlappedStock *overlay = Overlays; overlay != nullptr && slot < kOverlaySlots;
       overlay = overlay->Next, ++slot) {
    char probe[96];
    std::snprintf(probe, sizeof probe, "[%s 价差:------]", dp::OverlayName(*overlay));
    // The probe uses a placeholder spread. Once an entry would pass the overlay button, it and
    // every later one are left out.
    if (next + dp::TextWidth(target, probe) > OverlayButtonRect.left) break;
    // Slot colour kOverlayFirst + slot, the same colour the overlay's line is drawn in.
    const COLORREF colour = dp::Colour(dp::kOverlayFirst + slot);
    char head[96];
    std::snprintf(head, sizeof head, "[%s 价差:", dp::OverlayName(*overlay));
    font.SetColour(colour);
    int at = next + draw(next, head) + 1;
    char spreadText[64];
    double spread = 0;
    dp::OverlaySpread(*this, *overlay, slot, spreadText, sizeof spreadText, spread);
    // The spread text takes the sign colour: positive is above-reference, zero or negative is
    // below-reference.
    font.SetColour(dp::Colour(spread > 0 ? dp::kAboveReference : dp::kBelowReference));
    at += draw(at, spreadText);
    font.SetColour(colour);
    // The closing bracket goes back to the slot colour, then a 6-pixel gap.
    next = at + draw(at, "]") + 6;
  }
}

// A button that is not drawn leaves no place to click.
void TRendForm::DrawOverlayButton(HDC dc) {
  namespace dp = dynform_paint;
  // The button goes 200 pixels left of the chart's right edge when the panel is not on the right,
  // else 180.
  int32_t x = ChartRect.right - (dp::PanelNotRight(*this) ? 200 : 180);
  // Hidden in tick mode, when it would crowd the title, or when there are no days.
  if ((Attr.ModeFlags & kTrendTickMode) != 0 || x < ChartRect.left + TitleButtonsX + dp::kButtonRoom ||
      Trend.DayCount() < 1) {
    OverlayButtonRect = RECT{0, 0, 0, 0};
    return;
  }
  // Example: ChartRect.right 800 with the panel not right gives 600, and 660 without options.
  if (!dp::HasOptions(Attr.Instrument)) x += dp::kNoOptionsShift;
  dp::TargetDc target(Handle, dc);
  // No DC means no button, so the rectangle is zeroed like a hidden one.
  if (static_cast<HDC>(target) == nullptr) {
    OverlayButtonRect = RECT{0, 0, 0, 0};
    return;
  }
  // The old rectangle is passed in for the hover test, then replaced.
  OverlayButtonRect = dp::DrawButton(Handle, target, x, "商品叠加", OverlayButtonRect);
}

void TRendForm::DrawOptionButton(HDC dc) {
  namespace dp = dynform_paint;
  // 140 pixels left of the right edge when the panel is not on the right, else 120.
  const int32_t x = ChartRect.right - (dp::PanelNotRight(*this) ? 140 : 120);
  // Shown only for an options underlying that leaves room for the title.
  if (!dp::HasOptions(Attr.Instrument) || x < ChartRect.left + TitleButtonsX + dp::kButtonRoom) {
    OptionButtonRect = RECT{0, 0, 0, 0};
    return;
  }
  dp::TargetDc target(Handle, dc);
  if (static_cast<HDC>(target) == nullptr) {
    OptionButtonRect = RECT{0, 0, 0, 0};
    return;
  }
  OptionButtonRect = dp::DrawButton(Handle, target, x, "查看期权", OptionButtonRect);
}
