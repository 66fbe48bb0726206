// Order entry from the views and charts: an instrument put into the order
// panel, a chart's clicked price, the chart's trade marks.
#include "trading/panel/TradePanel/TradePanel.h"

bool TradePanel::SetOrderPanelFromQuote(STKPTR, int) { return false; }
bool TradePanel::SetOrderFromChart(STKPTR, double, uint8_t) { return false; }
void TradePanel::CollectChartTradeMarks(const char *, const char *, const char *, void *, int, void *, int, STKPTR) {}
void TradePanel::PickOrderButton(bool) {}
