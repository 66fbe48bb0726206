// TTechForm: the title row (quote line, links, load progress) and the pane
// title lines.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmDraw.h"
#include "market/store/NamePrices.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "chart/routines/ChartRoutines.h"
#include "core/env/UtilData.h"
#include "formula/compiler/ZkIndex.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

namespace techfm_title {

namespace td = techfm_draw;

// Indices into the shared colour and font tables rather than colours or fonts; td::Colour and
// TextScope look them up, so a change of colour scheme reaches every title without touching this
// code.
constexpr int kBackground = 1;    // COLOR01
constexpr int kHeaderText = 13;   // COLOR13
constexpr int kRiseText = 21;     // COLOR21
constexpr int kFallText = 19;     // COLOR19
constexpr int kLabelText = 30;    // COLOR30
constexpr int kProgressFill = 33; // COLOR33
constexpr int kTitleFont = 16;    // FONT16
constexpr int kPaneFont = 10;     // FONT10
constexpr int kQuoteOffset = 180;  // the quote line starts this far right of chart left
// The y of the quote line and of both links, and the top edge of the link hit rectangles.
constexpr int kRowY = 3;
// Number clamps the requested decimals to 0..10, so "%.*f" never receives a negative precision.
constexpr int kMaxDecimals = 10;
// Styles of outputs the title line never shows, and those drawn in their
// own colour.
constexpr uint8_t kFirstHiddenStyle = 12;

// A price with a clamped number of decimals.
std::string Number(double value, int decimals) {
  char text[64];
  // For example, Number(12.3456, 2) gives "12.35", and Number(12.3456, -3) is clamped to 0
  // decimals and gives "12".
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, kMaxDecimals), value);
  return text;
}

COLORREF PriceColour(int32_t price, int32_t reference) {
  // The table entry GetPriceColorIndex picks for a price against its reference, so the quote-line
  // prices are coloured by their relation to the previous settlement.
  return static_cast<COLORREF>(ColorTable[GetPriceColorIndex(price, reference)]);
}

COLORREF LinkColour(bool hovered) {
  // A hovered link is a fixed orange; otherwise it is light blue on a dark COLOR01 background and
  // dark blue on a light one, so the link stays readable in either scheme.
  if (hovered) return RGB(255, 150, 63);
  return td::IsDark(td::Colour(kBackground)) ? RGB(127, 190, 255) : RGB(11, 95, 135);
}

// Draws text at x on the row and returns the x after it.
int Put(HDC dc, int x, int y, const std::string &text, COLORREF colour) {
  SetTextColor(dc, colour);
  td::TextAt(dc, x, y, text.c_str());
  // The width is measured in the font currently selected into dc, so a run of Put calls places
  // each piece right after the last; the font must be selected before the first call.
  return x + static_cast<int>(td::TextSize(dc, text.c_str()).cx);
}

bool IsParamName(const CZkIndex &index, const char *text, size_t length, int &param) {
  // Searches from the last parameter to the first, case-insensitively, and requires an exact
  // length match, so "N" never matches a parameter "N1"; if two parameters share a name, the later
  // one's index is returned.
  for (int k = static_cast<int>(index.paramCount) - 1; k >= 0; --k) {
    const char *name = index.params[k].name;
    if (strnlen(name, sizeof index.params[k].name) == length && strncasecmp(name, text, length) == 0) {
      param = k;
      return true;
    }
  }
  return false;
}

// An output name A_P_... whose P names a parameter: the parameter's index
// and the length of A; false otherwise.
bool SplitParamName(const CZkIndex &index, const char *name, size_t &prefix, int &param) {
  // Only the first 16 characters are examined. For example, "MA_N_" has underscores at 2 and 4, so
  // prefix is 2 and "N" is looked up; "MA_N", which has no second underscore, returns false.
  const size_t length = strnlen(name, 16);
  const char *first = static_cast<const char *>(std::memchr(name, '_', length));
  if (first == nullptr) return false;
  const char *start = first + 1;
  // The second underscore is searched for only in what follows the first one.
  const char *second = static_cast<const char *>(std::memchr(start, '_', length - (start - name)));
  if (second == nullptr) return false;
  prefix = static_cast<size_t>(first - name);
  return IsParamName(index, start, static_cast<size_t>(second - start), param);
}

bool ShownInTitle(const CZkIndexVariable &v) {
  // Styles 0 to 3 and 8 to 11 appear in the title; 4 to 7 and 12 and up never do.
  return v.style < kFirstHiddenStyle && (v.style < 4 || v.style > 7);
}

// Outputs of these styles are written in their own line colour; all others use the header colour.
bool OwnColourStyle(uint8_t style) { return style == 0 || style == 3 || style == 11; }

// "NAME(5,10)" or "NAME".
std::string Header(const CZkIndex &index) {
  // The name field need not be null-terminated, so strnlen bounds it.
  std::string text(index.name, strnlen(index.name, sizeof index.name));
  if (index.paramCount == 0) return text;
  text += "(";
  for (uint32_t k = 0; k < index.paramCount; ++k) {
    char value[48];
    // Each value is rounded to a whole number and followed by a comma; the last comma is then
    // overwritten with ')'. Parameters 5 and 9.6 give "NAME(5,10)".
    std::snprintf(value, sizeof value, "%.0f,", index.params[k].value);
    text += value;
  }
  text.back() = ')';
  return text;
}

bool HidesHeader(const CZkIndex &index) {
  // If any shown output has an A_P_ name, the title already prints that parameter's value inside
  // the output's name, so the "NAME(…)" header is dropped for this indicator.
  for (CZkIndexVariable *v = index.variables; v != nullptr; v = v->next) {
    size_t prefix = 0;
    int param = 0;
    if (ShownInTitle(*v) && SplitParamName(index, v->name, prefix, param)) return true;
  }
  return false;
}

// No title rectangle over the chain: nothing of it to click on.
void ClearTitleRects(CZkIndex *head) {
  for (CZkIndex *index = head; index != nullptr; index = index->next)
    std::fill(std::begin(index->labelRect), std::end(index->labelRect), 0);
}

}  // namespace techfm_title

// ------------------------------------------------------------------ quote line

void TTechForm::DrawTitleQuote(HDC given) {
  namespace tt = techfm_title;
  namespace td = techfm_draw;
  // The quote line is drawn only once loading is complete, only while Panel1 is hidden, and only
  // with a name record, which supplies the price divisor and decimals below.
  if (LoadPercent != 100 || Panel1->Visible || NameRecord == nullptr) return;
  const StkQuoteRecord *quote = Attr.Instrument.GetQuote();
  if (quote == nullptr) return;
  techfm_draw::TargetDc dc(Handle, given);
  int x = ChartRect.left + tt::kQuoteOffset;
  // The fill runs from the quote start to the client's right edge, clearing the previous quote and
  // any links drawn there.
  td::Fill(dc, RECT{x, tt::kRowY, static_cast<int>(ClientWidth) - 1, kTitleRowHeight}, td::Colour(tt::kBackground));
  td::TextScope text(dc, tt::kTitleFont, td::Colour(tt::kLabelText));
  const CReferMgr *refer = CReferMgr::Instance();
  PackedSecondStamp time = quote->time;
  // Without a CReferMgr instance, the quote's market time is shown unconverted.
  if (refer != nullptr) time = refer->MarketToDisplayStampOfDay(Attr.Instrument.market, time);
  char label[64];
  // The label reads "[hh:mm:ss] 最新:", meaning "latest".
  std::snprintf(label, sizeof label, "[%02d:%02d:%02d] 最新:", static_cast<int>(time.Hour()),
                static_cast<int>(time.Minute()), static_cast<int>(time.Second()));
  x = tt::Put(dc, x, tt::kRowY, label, td::Colour(tt::kLabelText));
  const double divisor = td::PriceDivisor(NameRecord);
  const int decimals = ::PriceDecimals(NameRecord);
  // The previous settlement is the reference for both the colours and the change percentage. With
  // last 10250 and reference 10000, the text gets " +2.50%".
  const int32_t reference = quote->preSettle;
  std::string last = "---";
  // A zero last price shows "---" with no percentage, and a zero reference leaves out the
  // percentage so nothing is divided by zero.
  if (quote->last != 0) {
    last = tt::Number(quote->last / divisor, decimals);
    if (reference != 0) {
      char change[48];
      std::snprintf(change, sizeof change, " %+.2f%%", (quote->last - reference) * 100.0 / reference);
      last += change;
    }
  }
  // A gap of 8 px follows each value.
  x = tt::Put(dc, x, tt::kRowY, last, tt::PriceColour(quote->last, reference)) + 8;
  const struct {
    const char *label;
    int32_t price;
  } prices[] = {{"今开:", quote->open}, {"最高:", quote->high}, {"最低:", quote->low}};
  for (const auto &p : prices) {
    x = tt::Put(dc, x, tt::kRowY, p.label, td::Colour(tt::kLabelText));
    const std::string value = p.price != 0 ? tt::Number(p.price / divisor, decimals) : "---";
    x = tt::Put(dc, x, tt::kRowY, value, tt::PriceColour(p.price, reference)) + 8;
  }
  const TMarketData *market = GetMarketData(Attr.Instrument.market);
  const MarketKindRecord *kind = TMarketData::GetKindRecord(NameRecord);
  // This only chooses the label, 昨结 (previous settlement) or 昨收 (previous close); in either case
  // the value printed is preSettle.
  const bool settled = (market != nullptr && market->info.type == 1) || (kind != nullptr && kind->type == 131);
  x = tt::Put(dc, x, tt::kRowY, settled ? "昨结:" : "昨收:", td::Colour(tt::kLabelText));
  // PriceColour(0, 0) gives the colour of a price equal to its reference.
  x = tt::Put(dc, x, tt::kRowY, tt::Number(reference / divisor, decimals), tt::PriceColour(0, 0)) + 8;
  // The quote line's width from its start; DrawLink uses it to refuse a link that would overlap
  // the quote.
  TitleTextWidth = x - ChartRect.left - tt::kQuoteOffset;
  // The fill above ran under the links: those right of the quote line are
  // drawn again, the others are hidden.
  if (OverlayLinkRect.left < x)
    OverlayLinkRect = RECT{0, 0, 0, 0};
  else
    DrawOverlayLink(dc);
  // Handled the same way as the overlay link above.
  if (OptionLinkRect.left < x)
    OptionLinkRect = RECT{0, 0, 0, 0};
  else
    DrawOptionLink(dc);
}

// ------------------------------------------------------------------ links

bool TTechForm::OptionLinkShown() const {
  const OptionsCalculator *calc = GetOptionsCalculator();
  // The option link is shown only when an options calculator exists and reports this instrument as
  // an underlying.
  return calc != nullptr && calc->IsUnderlying(Attr.Instrument);
}

void TTechForm::DrawLink(HDC given, const char *text, int x, RECT &rect) {
  namespace tt = techfm_title;
  namespace td = techfm_draw;
  // A link starting left of the end of the quote line is not drawn, and its rectangle is emptied
  // so clicks there hit nothing.
  if (x < ChartRect.left + TitleTextWidth + tt::kQuoteOffset) {
    rect = RECT{0, 0, 0, 0};
    return;
  }
  POINT mouse{0, 0};
  // The cursor position is read in screen coordinates and converted to client coordinates for the
  // hit test.
  GetCursorPos(&mouse);
  ::ScreenToClient(Handle, &mouse);
  // Hover is tested against the rectangle from the previous draw, before it is replaced below.
  const bool hovered = PtInRect(&rect, mouse) != 0;
  techfm_draw::TargetDc dc(Handle, given);
  td::TextScope scope(dc, tt::kTitleFont, tt::LinkColour(hovered), true);
  td::TextAt(dc, x, tt::kRowY, text);
  const SIZE size = td::TextSize(dc, text);
  // The new hit rectangle is exactly the drawn text.
  rect = RECT{x, tt::kRowY, x + static_cast<int>(size.cx), tt::kRowY + static_cast<int>(size.cy)};
}

void TTechForm::DrawOverlayLink(HDC given) {
  // In arbitrage mode, where the first overlay has no indicator, the overlay link is hidden.
  if (Overlays != nullptr && Overlays->Index == nullptr) {
    OverlayLinkRect = RECT{0, 0, 0, 0};
    return;
  }
  const bool panelRight = Panel1->Visible && Panel1->Align != alLeft;
  // Offsets from the chart's right edge. With right edge 1000, no right-hand panel and the option
  // link shown, the overlay link is at 735 and the option link at 815; without the option link,
  // the overlay link moves 60 px right to 795.
  int x = ChartRect.right - (panelRight ? 225 : 265);
  if (!OptionLinkShown()) x += 60;
  DrawLink(given, "商品叠加", x, OverlayLinkRect);
}

void TTechForm::DrawOptionLink(HDC given) {
  if (!OptionLinkShown()) {
    OptionLinkRect = RECT{0, 0, 0, 0};
    return;
  }
  const bool panelRight = Panel1->Visible && Panel1->Align != alLeft;
  // The option link sits 165 px left of the right edge with the panel on the right, or 185 px
  // otherwise.
  DrawLink(given, "查看期权", ChartRect.right - (panelRight ? 165 : 185), OptionLinkRect);
}

// ------------------------------------------------------------------ load progress

void TTechForm::SetLoadPercent(int32_t percent) {
  // A repeated percentage is ignored; reaching 100 only stores the value and draws nothing here.
  if (percent == LoadPercent) return;
  LoadPercent = percent;
  if (percent != 100) DrawLoadProgress(nullptr);
}

void TTechForm::DrawLoadProgress(HDC given) {
  namespace tt = techfm_title;
  namespace td = techfm_draw;
  const int width = ChartRect.right - ChartRect.left;
  // Nothing is drawn once loading is complete or when the chart is narrower than 4 px.
  if (LoadPercent == 100 || width < 4) return;
  techfm_draw::TargetDc dc(Handle, given);
  // The product is computed in 64 bits before dividing. For example, width 800 at 25% puts the
  // bar's right edge 200 px from the left.
  const int right = ChartRect.left + static_cast<int>(static_cast<int64_t>(width) * LoadPercent / 100);
  td::Fill(dc, RECT{ChartRect.left, ChartRect.top, right, ChartRect.top + kTitleRowHeight},
           td::Colour(tt::kProgressFill));
  td::TextScope text(dc, tt::kTitleFont, td::Colour(tt::kBackground));
  char label[16];
  // The label reads, for example, "25%".
  std::snprintf(label, sizeof label, "%u%%", static_cast<unsigned>(LoadPercent));
  td::TextAt(dc, ChartRect.left + 2, ChartRect.top + 3, label);
}

// ------------------------------------------------------------------ pane title lines

void TTechForm::DrawPaneTitles(HDC given, bool eraseCursor) {
  namespace tt = techfm_title;
  namespace td = techfm_draw;
  if (NameRecord == nullptr) return;
  techfm_draw::TargetDc dc(Handle, given);
  // The cursor labels and crosshair are redrawn around the title drawing, once before and once
  // after, so the titles are not left under a stale cursor.
  if (eraseCursor) {
    DrawCursorLabels(true, dc);
    DrawCrossHair(dc);
  }
  {
    td::TextScope text(dc, tt::kPaneFont, td::Colour(tt::kHeaderText));
    // c is the cursor's time-axis slot when it lies within the axis, and otherwise the last slot;
    // bar is the main series bar at that time, or kNoBar if there is no time axis.
    uint32_t c = TimeAxisCount == 0 ? 0 : TimeAxisCount - 1;
    if (CursorBar >= 0 && static_cast<uint32_t>(CursorBar) < TimeAxisCount) c = static_cast<uint32_t>(CursorBar);
    const uint32_t bar = TimeAxisCount == 0 ? kNoBar : FindBarByTime(Bars, BarCount, TimeAxis[c]);
    for (int p = 0; p < PaneCount(); ++p) {
      const RECT &pane = PaneRect[p];
      // The title box spans the plot width, from 3 px below the pane top down to the pane's title
      // height.
      const RECT box{PlotLeft(pane) + 2, pane.top + 3, PlotRight(pane) - 1, pane.top + kPaneTitleHeight};
      // A pane lower than its title line (the rest beside a maximised sub
      // pane) shows none: the line would cover the time-axis row.
      if (pane.bottom < box.bottom) {
        tt::ClearTitleRects(PaneIndex[p]);
        continue;
      }
      td::Fill(dc, box, td::Colour(tt::kBackground));
      // Clipping to the box cuts long titles at its right edge; SaveDC and RestoreDC undo the clip
      // before the next pane.
      const int saved = SaveDC(dc);
      IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
      // On the main pane, overlays replace the indicator titles: the arbitrage form if the first
      // overlay has no indicator, otherwise the overlay form.
      if (p == 0 && Overlays != nullptr && PaneIndex[0] != nullptr) {
        if (Overlays->Index == nullptr) {
          DrawArbitrageTitle(dc, box, c);
        } else {
          DrawOverlayTitle(dc, box, c);
        }
      } else {
        DrawIndexTitles(dc, box, PaneIndex[p], p, bar);
      }
      RestoreDC(dc, saved);
    }
  }
  if (eraseCursor) {
    DrawCursorLabels(false, dc);
    DrawCrossHair(dc);
  }
}

void TTechForm::DrawIndexTitles(HDC dc, const RECT &box, CZkIndex *head, int pane, uint32_t bar) {
  namespace tt = techfm_title;
  namespace td = techfm_draw;
  // On the main pane, with the alternate unit on, values are scaled by AltUnitRate and printed
  // with AltUnitDecimals instead of each output's own precision.
  const bool display = pane == 0 && AltUnitOn;
  const double factor = display ? AltUnitRate : 1.0;
  int x = box.left;
  for (CZkIndex *index = head; index != nullptr; index = index->next) {
    // An indicator that starts at or past the right edge draws nothing, and its labelRect is
    // zeroed below.
    const bool atEdge = x >= box.right;
    // The title rectangle starts empty at x and grows over the header and each printed output,
    // forming the indicator's click area.
    RECT title{x, box.top, x, box.top};
    if (!atEdge && !tt::HidesHeader(*index)) {
      const std::string header = tt::Header(*index);
      const int right = tt::Put(dc, x, box.top, header, td::Colour(tt::kHeaderText));
      title = RECT{x, box.top, right, box.top + static_cast<int>(td::TextSize(dc, header.c_str()).cy)};
      x = right + 5;
    }
    for (CZkIndexVariable *v = index->variables; v != nullptr && x < box.right; v = v->next) {
      // An output is skipped when flag bit 0 is clear, when it uses scheme colour 0, or when its
      // style is hidden from titles.
      if ((v->flags & 1) == 0 || v->UsesSchemeColor0() || !tt::ShownInTitle(*v)) continue;
      // When there is no bar at the cursor, or the bar lies beyond this indicator's data, 0 is
      // printed.
      const double value = bar != kNoBar && bar < index->barCount ? v->GetValue(bar) : 0;
      const int decimals = display ? AltUnitDecimals : static_cast<int>(v->precision);
      std::string name(v->name, strnlen(v->name, sizeof v->name));
      size_t prefix = 0;
      int param = 0;
      if (tt::SplitParamName(*index, v->name, prefix, param)) {
        char number[32];
        // Adding 0.1 before rounding makes a stored value such as 4.9999 print as 5. An output
        // "MA_N_" with N = 5 becomes "MA5", shown as "MA5:12.34 ".
        std::snprintf(number, sizeof number, "%.0f", index->params[param].value + 0.1);
        name = name.substr(0, prefix) + number;
      }
      const std::string number = tt::Number(value * factor, decimals) + " ";
      // An output with an empty name shows only its value.
      const std::string text = name.empty() ? number : name + ":" + number;
      const COLORREF colour =
          tt::OwnColourStyle(v->style) ? static_cast<COLORREF>(v->GetColor()) : td::Colour(tt::kHeaderText);
      x = tt::Put(dc, x, box.top, text, colour);
      title.right = x;
      title.bottom = std::max<LONG>(title.bottom, box.top + td::TextSize(dc, text.c_str()).cy);
    }
    if (atEdge) title = RECT{0, 0, 0, 0};
    index->labelRect[0] = title.left;
    index->labelRect[1] = title.top;
    index->labelRect[2] = title.right;
    index->labelRect[3] = title.bottom;
    // There is a 4 px gap between chained indicators.
    x += 4;
  }
}

void TTechForm::DrawArbitrageTitle(HDC dc, const RECT &box, uint32_t c) {
  namespace tt = techfm_title;
  namespace td = techfm_draw;
  static const char *const kFields[] = {"开盘价", "最高价", "最低价"};
  COverlappedStock *leg = Overlays;
  CZkIndex *index = PaneIndex[0];
  uint32_t count = 0;
  const KLineRecord *records = leg->AgentRecords(count);
  // The bar is looked up in the leg's own records, not in the main series.
  const uint32_t bar = records != nullptr && c < TimeAxisCount ? FindBarByTime(records, count, TimeAxis[c]) : kNoBar;
  // PriceField values 0 to 2 name open, high and low; any other value names the close price (收盘价).
  const char *field = leg->PriceField >= 0 && leg->PriceField <= 2 ? kFields[leg->PriceField] : "收盘价";
  char caption[160];
  // The names are printed with bounded "%.*s" because the fields need not be null-terminated. The
  // separator is "/" when Relative is 0 and "-" otherwise.
  std::snprintf(caption, sizeof caption, "%.*s(%s) %.*s%s%.*s", 16, index->name, field, kCodeSize, NameRecord->name,
                leg->Relative == 0 ? "/" : "-", kCodeSize, leg->NameRecord != nullptr ? leg->NameRecord->name : "");
  int x = box.left;
  const int right = tt::Put(dc, x, box.top, caption, td::Colour(tt::kHeaderText));
  leg->TitleRect = RECT{x, box.top, right, box.top + static_cast<int>(td::TextSize(dc, caption).cy)};
  x = right + 10;
  const auto decimalsOf = [&](double value) {
    // The value's own decimal count is clamped to 0 to 4; when Relative is nonzero, it is also
    // capped by the larger of the two instruments' price decimals.
    int d = std::clamp(CountDecimals(value), 0, 4);
    if (leg->Relative != 0)
      d = std::min(d, std::max(::PriceDecimals(NameRecord), ::PriceDecimals(leg->NameRecord)));
    return d;
  };
  const auto valueOf = [&](int output) {
    CZkIndexVariable *v = index->GetVariable(output);
    return v != nullptr && bar != kNoBar && bar < index->barCount ? v->GetValue(bar) : 0.0;
  };
  const auto colourOf = [&](int output) {
    CZkIndexVariable *v = index->GetVariable(output);
    return v != nullptr && tt::OwnColourStyle(v->style) ? static_cast<COLORREF>(v->GetColor())
                                                         : td::Colour(tt::kHeaderText);
  };
  const double first = valueOf(0);
  x = tt::Put(dc, x, box.top, tt::Number(first, decimalsOf(first)), colourOf(0));
  leg->TitleRect.right = x;
  x += 10;
  // Only Relative 2 adds the pair name and a second value.
  if (leg->Relative != 2) return;
  char pair[96];
  std::snprintf(pair, sizeof pair, "%.*s/%.*s", kCodeSize, NameRecord->name, kCodeSize,
                leg->NameRecord != nullptr ? leg->NameRecord->name : "");
  x = tt::Put(dc, x, box.top, pair, td::Colour(tt::kHeaderText)) + 10;
  double v = valueOf(1);
  // The second output is mapped linearly from ArbDiffRange onto ArbRatioRange. With a diff range
  // of 0 to 100 and a ratio range of 1 to 2, a value of 25 shows as 1.25. A zero span leaves the
  // value unchanged.
  const double diffSpan = ArbDiffRange[1] - ArbDiffRange[0];
  if (diffSpan != 0)
    v = (v - ArbDiffRange[0]) / diffSpan * (ArbRatioRange[1] - ArbRatioRange[0]) + ArbRatioRange[0];
  tt::Put(dc, x, box.top, tt::Number(v, std::clamp(CountDecimals(v), 0, 4)), colourOf(1));
}

void TTechForm::DrawOverlayTitle(HDC dc, const RECT &box, uint32_t c) {
  namespace tt = techfm_title;
  namespace td = techfm_draw;
  CZkIndex *index = PaneIndex[0];
  std::string caption(index->name, strnlen(index->name, sizeof index->name));
  if (index->paramCount != 0) caption = tt::Header(*index);
  // "叠加" means "overlay". Each overlay then shows its name in its first output's colour, "价差:"
  // (spread), and the main close minus the overlay close at the same time.
  caption += "  叠加 ";
  int x = tt::Put(dc, box.left, box.top, caption, td::Colour(tt::kHeaderText));
  // Unlike DrawPaneTitles, this uses the cursor slot only while CursorBarOn is set, and otherwise
  // the last time-axis slot.
  const uint32_t at = CursorBarOn && CursorBar >= 0 ? c : (TimeAxisCount == 0 ? 0 : TimeAxisCount - 1);
  const uint32_t mainBar = TimeAxisCount == 0 ? kNoBar : FindBarByTime(Bars, BarCount, TimeAxis[at]);
  for (COverlappedStock *o = Overlays; o != nullptr && x < box.right; o = o->Next) {
    o->TitleRect = RECT{0, 0, 0, 0};
    const int start = x;
    std::string name(o->NameRecord != nullptr ? o->NameRecord->name : "",
                     o->NameRecord != nullptr ? strnlen(o->NameRecord->name, kCodeSize) : 0);
    CZkIndexVariable *first = o->Index != nullptr ? o->Index->GetVariable(0) : nullptr;
    x = tt::Put(dc, x, box.top, name, first != nullptr ? static_cast<COLORREF>(first->GetColor())
                                                       : td::Colour(tt::kHeaderText)) + 2;
    x = tt::Put(dc, x, box.top, "价差:", td::Colour(tt::kHeaderText)) + 2;
    uint32_t count = 0;
    const KLineRecord *records = o->AgentRecords(count);
    const uint32_t bar =
        records != nullptr && TimeAxisCount != 0 ? FindBarByTime(records, count, TimeAxis[at]) : kNoBar;
    std::string text = "---";
    COLORREF colour = td::Colour(tt::kFallText);
    // The spread is shown only when both series have a bar at that time; otherwise "---" appears
    // in the fall colour. For example, 102.50 minus 101.00 prints 1.50 in the rise colour; a zero
    // or negative spread takes the fall colour.
    if (mainBar != kNoBar && bar != kNoBar) {
      const double diff = Bars[mainBar].close / td::PriceDivisor(NameRecord) -
                          records[bar].close / td::PriceDivisor(o->NameRecord);
      text = tt::Number(diff, ::PriceDecimals(NameRecord));
      colour = td::Colour(diff > 0 ? tt::kRiseText : tt::kFallText);
    }
    x = tt::Put(dc, x, box.top, text, colour);
    o->TitleRect = RECT{start, box.top, x, box.top + static_cast<int>(td::TextSize(dc, text.c_str()).cy)};
    x += 6;
  }
}
