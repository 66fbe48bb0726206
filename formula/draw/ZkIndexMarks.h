// The lines and labels of the user's pending orders and open positions on
// the main chart pane: a line at each price (at the edge of the range when
// the price lies outside it) and a boxed label beside the pane's left edge.
#pragma once

#include <string>

#include "formula/draw/ChartMarks.h"
#include "platform/gdi/GdiTypes.h"

// The pane the marks are painted over, its value range and the instrument's
// price decimals.
struct TradeMarkScale {
  RECT pane;
  double min;
  double max;
  bool flip;
  int priceDecimals;
};

// Order marks: dashed COLOR44 lines and COLOR44 boxes, labels in the text
// colour selected. Nothing when the list is absent or its first record has
// no volume; otherwise at most `count` records up to the first without one.
void PaintOrderMarks(HDC dc, const TradeMarkScale &scale, const ChartOrderMark *orders, int count);
// Position marks: two-pixel COLOR45 lines and COLOR45 boxes, the position in
// COLOR45 followed by its profit at the last price (COLOR03 for a profit of
// 0 or more, COLOR02 for a loss).
void PaintPositionMarks(HDC dc, const TradeMarkScale &scale, const ChartPositionMark *positions, int count,
                        double lastPrice);

// The labels (GBK): "<price> <buy|sell><open|close|close today><volume>手",
// "<price> <buy|sell><volume>手", and "盈<profit>" or "亏<loss>".
std::string OrderMarkText(const ChartOrderMark &order, int priceDecimals);
std::string PositionMarkText(const ChartPositionMark &position, int priceDecimals);
std::string ProfitText(double profit);
// The position's profit at the last price; 0 without a last price.
double PositionProfit(const ChartPositionMark &position, double lastPrice);
