// TRendForm's trend painter: the user's own working orders and positions as
// lines with a boxed text, and the estimated delivery price of an index
// future. The trading records give prices in thousandths; they are turned
// into the instrument's stored units before they are placed or priced.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "market/store/MarketLookup.h"
#include "market/store/NamePrices.h"
#include "options/calc/CalcCenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformPaint.h"
#include "trend/Dynform/DynformPaintSteps.h"

namespace dynform_paint {

namespace {

// All mark labels use this face and pixel height. kBoxAboveRoom is the room, beyond 18 pixels
// under the pane top, needed for a box above its line.
constexpr const char *kBoxFace = "Tahoma";
constexpr int kBoxFontHeight = 12;
constexpr int32_t kBoxAboveRoom = 15;

// Stored units of a price in thousandths, rounded.
int32_t StoredFromThousandths(int32_t thousandths, const StkNameRecord *name) {
  // The value is rounded, then clamped to the int32 range. For example, with PriceDivisor 100,
  // 3512500 thousandths becomes 351250 stored units.
  const double stored = std::llround(static_cast<double>(thousandths) * PriceDivisor(name) / 1000.0);
  return static_cast<int32_t>(std::clamp(stored, -2147483648.0, 2147483647.0));
}

// The y of a stored price on the day's price scale.
int32_t StoredPriceY(const CTickData &day, const StkNameRecord *name, int32_t stored) {
  // The factor is at least 1, so the division cannot be by zero. Adding half the factor rounds to
  // display units: with factor 10, a stored 351256 gives (5 + 351256) / 10 = 35126.
  const int64_t factor = std::max(DisplayFactorOf(name), 1);
  return day.ValueToY(static_cast<double>((factor * 5 / 10 + stored) / factor));
}

// The horizontal line of a mark across the plot with the selected pen.
void MarkLine(const TrendPaint &p, int32_t y) {
  // The line runs from just inside the left margin to the right margin.
  const RECT &chart = p.view.ChartRect;
  Line(p.dc, chart.left + p.leftMargin + 1, y, chart.right - p.rightMargin, y);
}

// The box of a mark of text width w at y: left of the pane or right of it,
// above the line when there is room, else below. Returns the text origin.
POINT MarkBox(const TrendPaint &p, const CTickData &day, int32_t y, int32_t w, COLORREF colour) {
  const RECT &pane = p.view.PaneRect[0];
  const ChartPoint *prices = day.PricePoints();
  // The box defaults to the pane's right edge. It moves to the left margin when the last price
  // point lies right of the pane's centre.
  int32_t left = pane.right - w - p.rightMargin - 7;
  if (prices != nullptr && day.MinuteCount() > 0 && (pane.left + pane.right) / 2 < prices[day.MinuteCount() - 1].x)
    left = pane.left + p.leftMargin;
  // The box goes above when the line is more than 33 pixels below the pane top. Above, it spans
  // y-16..y+1; below, y..y+16. Its width is w + 8, leaving 4 pixels beside the text.
  const bool above = y - pane.top - 18 > kBoxAboveRoom;
  const RECT box = above ? RECT{left, y - 16, left + w + 8, y + 1} : RECT{left, y, left + w + 8, y + 16};
  // The box is outlined with the mark colour and filled with the background colour. The brush is
  // restored and deleted here; the pen is restored when the scope ends.
  PenScope pen(p.dc, colour);
  HBRUSH fill = CreateSolidBrush(Colour(kBackground));
  HGDIOBJ oldBrush = SelectObject(p.dc, HGDI(fill));
  Rectangle(p.dc, box.left, box.top, box.right, box.bottom);
  SelectObject(p.dc, oldBrush);
  DeleteObject(HGDI(fill));
  return POINT{left + 4, above ? y - 15 : y};
}

// Direction '0' gives 买; any other value gives 卖.
const char *DirectionWord(char direction) { return direction == '0' ? "买" : "卖"; }

const char *OffsetWord(char offset) {
  if (offset == '3') return "转今";
  if (offset == '1') return "转";
  return "订";
}

// Decimals come from nameFlags, clamped to 0..10, or 2 without a name.
int InstrumentDecimals(const StkNameRecord *name) { return ClampDecimals(name != nullptr ? name->nameFlags : 2); }

}  // namespace

bool OwnMarksWanted(const TrendPaint &p, const CTickData &day, int32_t dayIndex) {
  // Bit kOwnMarksHidden of the property's high byte hides the marks.
  const uint8_t high = static_cast<uint8_t>((p.view.Attr.Property >> 8) & 0xFF);
  return (high & kOwnMarksHidden) == 0 && day.PricePoints() != nullptr && dayIndex == p.dayCount - 1 &&
         !day.IsHistory();
}

void DrawOrderMarks(const TrendPaint &p, const CTickData &day) {
  const COLORREF colour = Colour(kPriceLine);
  for (const ChartOrderMark &order : p.view.OrderMarks) {
    // The list ends at the first order with zero volume; entries after it are not drawn.
    if (order.TotalVolume == 0) break;
    const int32_t y = StoredPriceY(day, p.name, StoredFromThousandths(order.LimitPrice, p.name));
    {
      // The block ends the dotted pen before MarkBox selects its own solid pen for the border.
      PenScope pen = PenScope::Dotted(p.dc, colour);
      MarkLine(p, y);
    }
    char text[96];
    // With 2 decimals, LimitPrice 3512500, direction '0', offset '1' and volume 3, the label is
    // "3512.50 买转3手".
    std::snprintf(text, sizeof text, "%.*f %s%s%d手", InstrumentDecimals(p.name), order.LimitPrice * 0.001,
                  DirectionWord(order.Direction), OffsetWord(order.OffsetFlag), static_cast<int>(order.TotalVolume));
    // The font is selected before TextWidth, so the box is measured in the font it shows.
    TextScope font(p.dc, kBoxFace, kBoxFontHeight, colour);
    const POINT at = MarkBox(p, day, y, TextWidth(p.dc, text), colour);
    TextAt(p.dc, at.x, at.y, text);
  }
}

void DrawPositionMarks(const TrendPaint &p, const CTickData &day) {
  const COLORREF colour = Colour(kAverageLine);
  const StkQuoteRecord *quote = p.view.Attr.Instrument.GetQuote();
  // With no quote, last is 0 and the result shows as 盈0.
  const int32_t last = quote != nullptr ? quote->last : 0;
  const double divisor = PriceDivisor(p.name);
  for (const ChartPositionMark &position : p.view.PositionMarks) {
    if (position.Volume == 0) break;
    const int32_t stored = StoredFromThousandths(position.AveragePrice, p.name);
    const int32_t y = StoredPriceY(day, p.name, stored);
    {
      PenScope pen(p.dc, colour, 2);
      MarkLine(p, y);
    }
    // The profit is the price distance in divisor units, times side, volume and ContractValue.
    // With divisor 100, stored 351250, last 351750, a long position, volume 2 and ContractValue
    // 10: 5 × 1 × 2 × 10 = 100, shown as "盈100".
    const double side = position.Direction == '0' ? 1.0 : -1.0;
    const double profit = last == 0 ? 0.0
                                    : (last - static_cast<double>(stored)) / divisor * side * position.Volume *
                                          position.ContractValue;
    char price[96];
    std::snprintf(price, sizeof price, "%.*f %s%d手", InstrumentDecimals(p.name), position.AveragePrice * 0.001,
                  DirectionWord(position.Direction), static_cast<int>(position.Volume));
    char result[64];
    std::snprintf(result, sizeof result, "%s%.0f", profit >= 0 ? "盈" : "亏", std::fabs(profit));
    TextScope font(p.dc, kBoxFace, kBoxFontHeight, colour);
    const int32_t priceWidth = TextWidth(p.dc, price);
    // The box is sized for both texts, and the result is drawn right after the price.
    const POINT at = MarkBox(p, day, y, priceWidth + TextWidth(p.dc, result), colour);
    TextAt(p.dc, at.x, at.y, price);
    // Only the result text takes the profit or loss colour.
    font.SetColour(Colour(profit >= 0 ? kProfit : kLoss));
    TextAt(p.dc, at.x + priceWidth, at.y, result);
  }
}

void DrawEstimatedDelivery(const TrendPaint &p, const CTickData &day, int32_t dayIndex) {
  const StkNameRecord *name = p.name;
  // The price is drawn only on the last day, for these three market codes, kind 0, a code starting
  // "0401", a non-history day and existing average points.
  const bool market = p.marketCode == 2300 || p.marketCode == 2310 || p.marketCode == 21004;
  if (dayIndex != p.dayCount - 1 || day.AveragePoints() == nullptr || !market || name == nullptr ||
      name->kindIndex != 0 || day.IsHistory() || std::strncmp(name->code, "0401", 4) != 0)
    return;
  const StkQuoteRecord *quote = p.view.Attr.Instrument.GetQuote();
  const CommonCalculator *calc = CalcCenter::GetInstance()->GetCalculator(kCommonCalculator);
  // The settle value passes through the calculator's ValidValue. It is 0 without a quote or
  // calculator, and then the next check returns.
  const int32_t s = quote != nullptr && calc != nullptr ? calc->ValidValue(quote->settle) : 0;
  // Any multiple of 100, including 0, draws nothing.
  if (s % 100 == 0) return;
  const COLORREF colour = Colour(kAverageLine);
  const int32_t y = StoredPriceY(day, name, s);
  const RECT &chart = p.view.ChartRect;
  {
    PenScope dotted = PenScope::Dotted(p.dc, colour);
    MarkLine(p, y);
  }
  char value[64];
  std::snprintf(value, sizeof value, "%.2f", s / static_cast<double>(PriceDivisor(name)));
  TextScope font(p.dc, kBoxFace, kBoxFontHeight, colour);
  // The box spans y-h-3 to y+h+4, holding the label at y-h-1 above the value at y, between the
  // right margin and the chart's right edge.
  const int32_t h = TextSize(p.dc, value).cy;
  const int32_t left = chart.right - p.rightMargin;
  {
    PenScope pen(p.dc, colour);
    HBRUSH fill = CreateSolidBrush(Colour(kBackground));
    HGDIOBJ oldBrush = SelectObject(p.dc, HGDI(fill));
    Rectangle(p.dc, left, y - h - 3, chart.right, y + h + 4);
    SelectObject(p.dc, oldBrush);
    DeleteObject(HGDI(fill));
  }
  TextAt(p.dc, left + 4, y, value);
  TextAt(p.dc, left + 4, y - h - 1, "交割(估)");
}

}  // namespace dynform_paint
