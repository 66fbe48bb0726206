// Order and position marks of the main chart pane: lines across the pane at
// their prices and boxed labels at its left edge, painted over everything
// else.
#include "formula/draw/ZkIndexMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "formula/draw/PaneGeometry.h"
#include "formula/draw/PaneTools.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace trademarks {
namespace {

// Height of a label box; PlaceLabel also uses it to decide whether the box fits above its line.
constexpr int kBoxHeight = 16;
constexpr int kLabelFontHeight = 12;

// Nothing is painted for an absent list or one whose first record has no
// volume; else the records up to count or the first without a volume.
template <class Mark>
int PaintedCount(const Mark *marks, int count) {
  if (marks == nullptr) return 0;
  int n = 0;
  while (n < count && marks[n].volume > 0) ++n;
  return n;
}

// Row of a mark's price, held inside the pane's range.
int MarkRow(const TradeMarkScale &s, double price) {
  // A price outside the range is drawn at the nearer edge: with min 10 and max 20, a price of 25
  // lands on the row of 20.
  const double held = price > s.max ? s.max : (price < s.min ? s.min : price);
  return ValueToY(s.pane, s.flip, held, s.min, PlotHeight(s.pane) / (s.max - s.min));
}

// Where a label goes: under its line when the line runs within 16 pixels
// under the title line, else above it.
struct LabelPlace {
  int boxTop;
  int boxBottom;  // exclusive
  int textTop;
};

LabelPlace PlaceLabel(const TradeMarkScale &s, int y) {
  // Rows left between the line and the title line decide the side: fewer than 16 puts the box from
  // y down to y + 16; otherwise the box runs from y - 16 through y, and its text starts one row
  // below the box top so it clears the border.
  if (y - static_cast<int>(s.pane.top) - kPaneTitleHeight < kBoxHeight) return {y, y + kBoxHeight, y};
  return {y - kBoxHeight, y + 1, y - kBoxHeight + 1};
}

int TextWidth(HDC dc, const std::string &text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void PaintLine(HDC dc, HPEN pen, const RECT &pane, int y) {
  SelectObject(dc, HGDI(pen));
  MoveToEx(dc, static_cast<int>(pane.left), y, nullptr);
  LineTo(dc, static_cast<int>(pane.right), y);
}

void PaintBox(HDC dc, HPEN pen, int left, int width, const LabelPlace &place) {
  SelectObject(dc, HGDI(pen));
  // Eight extra columns give the text four columns of padding on each side, matching the callers'
  // left + 4 text start; the fill comes from the COLOR01 brush MarkTools keeps selected.
  Rectangle(dc, left, place.boxTop, left + width + 8, place.boxBottom);
}

// The pens, the COLOR01 box brush and the label font of one list, selected
// while the object lives and deleted after it.
class MarkTools {
 public:
  // Members are initialised in declaration order, so brush_ and font_ exist before previousBrush_
  // and previousFont_ select them; the pens are only recorded here, as PaintLine and PaintBox
  // select them later.
  MarkTools(HDC dc, HPEN line, HPEN box)
      : dc_(dc),
        line_(line),
        box_(box),
        brush_(CreateSolidBrush(SchemeColour(1))),
        font_(CreateFontA(kLabelFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma")),
        previousPen_(GetCurrentObject(dc, OBJ_PEN)),
        previousBrush_(SelectObject(dc, HGDI(brush_))),
        previousFont_(SelectObject(dc, HGDI(font_))),
        previousColour_(GetTextColor(dc)) {}
  // The previous objects are selected back before any deletion, because GDI does not delete an
  // object still selected into a context; the two pens passed in are owned and deleted here too.
  ~MarkTools() {
    SetTextColor(dc_, previousColour_);
    SelectObject(dc_, previousPen_);
    SelectObject(dc_, previousBrush_);
    SelectObject(dc_, previousFont_);
    DeleteObject(HGDI(line_));
    DeleteObject(HGDI(box_));
    DeleteObject(HGDI(brush_));
    DeleteObject(HGDI(font_));
  }
  MarkTools(const MarkTools &) = delete;
  MarkTools &operator=(const MarkTools &) = delete;

  HPEN Line() const { return line_; }
  HPEN Box() const { return box_; }

 private:
  HDC dc_;
  HPEN line_;
  HPEN box_;
  HBRUSH brush_;
  HFONT font_;
  HGDIOBJ previousPen_;
  HGDIOBJ previousBrush_;
  HGDIOBJ previousFont_;
  COLORREF previousColour_;
};

void TextAt(HDC dc, int x, int y, const std::string &text) {
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The attribute lets the compiler check each call's arguments against its printf format.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the untruncated length, or a negative value on error, so the clamp keeps at
  // most the 127 characters written and yields an empty string on error.
  return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

// Keeps the %.* precision between 0 and 15 whatever the name record holds.
int Decimals(int priceDecimals) { return std::clamp(priceDecimals, 0, 15); }

}  // namespace
}  // namespace trademarks

std::string OrderMarkText(const ChartOrderMark &order, int priceDecimals) {
  // Only '0' means buy; any other direction is sell, and any offset other than '3' or '1' takes
  // the open wording.
  const char *side = order.direction == '0' ? "买" : "卖";
  const char *offset = order.offset == '3' ? "转今" : (order.offset == '1' ? "转" : "订");
  // Prices are held in thousandths: a stored 12500 with 2 decimals prints as 12.50.
  return trademarks::Format("%.*f %s%s%d手", trademarks::Decimals(priceDecimals), order.price * 0.001, side, offset,
                            order.volume);
}

std::string PositionMarkText(const ChartPositionMark &position, int priceDecimals) {
  const char *side = position.direction == '0' ? "买" : "卖";
  return trademarks::Format("%.*f %s%d手", trademarks::Decimals(priceDecimals), position.price * 0.001, side,
                            position.volume);
}

std::string ProfitText(double profit) {
  // The sign goes into the prefix, so -12.6 prints as the loss prefix and 13; exactly 0 counts as
  // a profit.
  return trademarks::Format("%s%.0f", profit >= 0 ? "盈" : "亏", std::fabs(profit));
}

double PositionProfit(const ChartPositionMark &position, double lastPrice) {
  // A last price of 0 means none, and the label then shows a profit of 0.
  if (lastPrice == 0) return 0;
  const double side = position.direction == '0' ? 1.0 : -1.0;
  // Multiplier 10, volume 2, a buy at stored 3500 (3.5) with last price 3.7 gives 10 * 2 * 1 * 0.2
  // = 4; the same sell gives -4.
  return static_cast<double>(position.multiplier) * position.volume * side * (lastPrice - position.price * 0.001);
}

void PaintOrderMarks(HDC dc, const TradeMarkScale &scale, const ChartOrderMark *orders, int count) {
  const int n = trademarks::PaintedCount(orders, count);
  if (n == 0 || PlotHeight(scale.pane) <= 0) return;
  const COLORREF colour = SchemeColour(44);
  // The tools live for the whole loop, so pens, brush and font are made once per list; label text
  // uses whatever text colour the context already has.
  const trademarks::MarkTools tools(dc, CreatePen(PS_DASH, 1, colour), CreatePen(PS_SOLID, 1, colour));
  const int left = static_cast<int>(scale.pane.left);
  for (int k = 0; k < n; ++k) {
    const int y = trademarks::MarkRow(scale, orders[k].price * 0.001);
    trademarks::PaintLine(dc, tools.Line(), scale.pane, y);
    const std::string label = OrderMarkText(orders[k], scale.priceDecimals);
    const trademarks::LabelPlace place = trademarks::PlaceLabel(scale, y);
    trademarks::PaintBox(dc, tools.Box(), left, trademarks::TextWidth(dc, label), place);
    trademarks::TextAt(dc, left + 4, place.textTop, label);
  }
}

void PaintPositionMarks(HDC dc, const TradeMarkScale &scale, const ChartPositionMark *positions, int count,
                        double lastPrice) {
  const int n = trademarks::PaintedCount(positions, count);
  if (n == 0 || PlotHeight(scale.pane) <= 0) return;
  const COLORREF colour = SchemeColour(45);
  const trademarks::MarkTools tools(dc, CreatePen(PS_SOLID, 2, colour), CreatePen(PS_SOLID, 1, colour));
  const int left = static_cast<int>(scale.pane.left);
  for (int k = 0; k < n; ++k) {
    const int y = trademarks::MarkRow(scale, positions[k].price * 0.001);
    trademarks::PaintLine(dc, tools.Line(), scale.pane, y);
    const double profit = PositionProfit(positions[k], lastPrice);
    const std::string label = PositionMarkText(positions[k], scale.priceDecimals);
    const std::string result = ProfitText(profit);
    const int labelWidth = trademarks::TextWidth(dc, label);
    const trademarks::LabelPlace place = trademarks::PlaceLabel(scale, y);
    trademarks::PaintBox(dc, tools.Box(), left, labelWidth + trademarks::TextWidth(dc, result), place);
    // The colour is set again on each record because the profit text below changes it; MarkTools
    // puts the original back when the loop ends.
    SetTextColor(dc, colour);
    trademarks::TextAt(dc, left + 4, place.textTop, label);
    SetTextColor(dc, SchemeColour(profit >= 0 ? 3 : 2));
    // The result starts right after the label's measured width, inside the same box, which was
    // sized for both texts.
    trademarks::TextAt(dc, left + labelWidth + 4, place.textTop, result);
  }
}
