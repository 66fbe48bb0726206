// The rows of the trading panel's three lists (the day's orders, trades and
// positions): their columns, the texts of their cells, the colours their
// cells and rows are drawn in, and the remembered filter of the orders list.
// Pure functions over the trading records; the form only applies them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "trading/records/TradeRecords.h"

enum class TradeListKind { kOrders, kTrades, kPositions };

// One column of a list: caption and default width (0: hidden).
struct TradeListColumn {
  const char *caption;
  int width;
};

inline constexpr int kOrderColumnCount = 13;
inline constexpr int kTradeColumnCount = 10;
inline constexpr int kPositionColumnCount = 15;
inline constexpr int kMaxListColumns = 15;

// The columns of a list in order; count receives their number.
const TradeListColumn *TradeListColumns(TradeListKind kind, int *count);

// Captions of positions columns 4 and 5 and the word of held volumes, by
// the trade system's short name (empty when the adapter is not bound).
const char *AvailableCaption(const std::string &tradeSystem);
const char *HoldPriceCaption(const std::string &tradeSystem);
const char *HoldVolumeCaption(const std::string &tradeSystem);

// --- Cell texts ------------------------------------------------------------------

// "买　" for a buy ('0') or long ('2'), "　卖" for a sell ('1') or short
// ('3'); empty otherwise. orderSide: the order codes, else the position codes.
const char *DirectionText(char direction, bool orderSide);
// The offset word of the orders and trades lists.
std::string OffsetText(char flag);
// The limit price "%.3f" trimmed; "市价" for 0 or price kind '1', "最优价"
// for kind '3'.
std::string OrderPriceText(double price, char priceKind);
// "-" whole, "今仓" today's part, "昨仓" the earlier days'.
const char *PositionDateText(uint8_t positionDate);
// "%.<decimals>f/%i" of a stop price and its volume; empty when the volume
// is 0.
std::string StopCellText(double price, int volume, int decimals);
// "%.3f" trimmed.
std::string TrimmedPrice(double value);
// The platform's default text of a floating-point number.
std::string DefaultFloatText(double value);

// One row of a list: the index of its record and the texts of its cells.
struct TradeListRow {
  int data = -1;
  std::array<std::string, kMaxListColumns> cells;
};

// The cells of an order row.
void MakeOrderRow(const CZenkOrderField &order, int index, TradeListRow &row);
// The cells of a trade row in the detail mode.
void MakeTradeRow(const Trade_Lite &trade, int index, TradeListRow &row);

// What a position row shows beyond the position record.
struct PositionRowFacts {
  int multiple = 0;  // volume multiple of the tradable contract; 0 when it is not tradable
  bool hasPrice = false;  // a price to take the profits at
  double price = 0;
  double taxRate = 0;
  double stopPrice = 0;  // nearest stop and take-profit with their volumes
  int stopVolume = 0;
  double takeProfit = 0;
  int takeProfitVolume = 0;
  int decimals = 2;  // of the instrument's prices
};

// The cells of a position row; the open date and trade number only in the
// detail (by open trade) mode.
void MakePositionRow(const InvestorPosition_Lite &position, int index, const PositionRowFacts &facts, bool detail,
                     TradeListRow &row);
// Columns 9 and 10.
void SetStopCells(const PositionRowFacts &facts, TradeListRow &row);
// Columns 5, 6, 7, 8 and 12: the figures a single-position answer renews.
void SetPositionFigures(const InvestorPosition_Lite &position, const PositionRowFacts &facts, TradeListRow &row);

// --- Colours (blue-green-red integers) ---------------------------------------------

// The list font's colour: no rule of its own for the cell.
inline constexpr uint32_t kListFontColor = 0xFFFFFFFF;
inline constexpr uint32_t kCellRed = 0x0000FF;
inline constexpr uint32_t kCellGreen = 0x007F00;
inline constexpr uint32_t kCellBlue = 0xFF0000;
inline constexpr uint32_t kCellPurple = 0xD200D2;
inline constexpr uint32_t kCellBlack = 0x000000;
inline constexpr uint32_t kRowWhite = 0xFFFFFF;
inline constexpr uint32_t kRowGrey = 0xF5F5F5;

// The colour of a cell's text by its column rule; kListFontColor when the
// column has none.
uint32_t CellTextColor(TradeListKind kind, int column, const std::string &text);

// How a row is drawn: background and text colour, and whether the column
// rules apply. Selected rows take the system colours (given).
struct RowColors {
  uint32_t background;
  uint32_t text;  // kListFontColor: the list font's
  bool columnRules;
};
struct SystemRowColors {
  uint32_t highlight;
  uint32_t highlightText;
  uint32_t buttonFace;
  uint32_t windowText;
};
RowColors TradeListRowColors(int row, bool selected, bool listFocused, const SystemRowColors &system);

// --- The orders filter -----------------------------------------------------------

// The filter is kept in the orders list's tag: the units digit for panel
// states 13 and 14, the tens digit for the others (12, the normal layout);
// 1 shows only cancellable orders.
bool OrdersFilterCancellable(int tag, int panelState);
int SetOrdersFilter(int tag, int panelState, bool cancellable);
