/*
 * Turns trading records into the cell texts of order, trade and position rows, and supplies the
 * column tables, the system-dependent captions, the colour rules and the digit arithmetic of the
 * orders filter. Every function is pure over its arguments. The row makers write every cell they
 * own, blanking those with nothing to show, because rows are reused from earlier fills. Each made
 * row's data holds the index of its record.
 */
#include "trading/panel/TradeLists/TradeListRows.h"

#include <cstdio>
#include <cstring>

#include "platform/vcl/SysUtils.h"
#include "trading/positions/PositionFigures.h"
#include "trading/records/TradeVocabulary.h"

namespace {

// The arrays are sized by the count constants, so the counts TradeListColumns reports match the
// tables; a width of 0 hides the column.
constexpr TradeListColumn kOrderColumns[kOrderColumnCount] = {
    {"委托时间", 61}, {"商品", 50},     {"买卖", 37}, {"订转", 60}, {"委托价格", 60},
    {"委手", 42},     {"成手", 42},     {"成交均价", 0}, {"状态", 120}, {"撤单时间", 0},
    {"备注", 97},     {"投保", 37},     {"委托号", 72},
};

constexpr TradeListColumn kTradeColumns[kTradeColumnCount] = {
    {"成交时间", 61}, {"商品", 50}, {"买卖", 37},   {"订转", 60},         {"成交价格", 60},
    {"手数", 42},     {"投保", 37}, {"委托号", 72}, {"当日转让盈亏", 90}, {"手续费", 72},
};

constexpr TradeListColumn kPositionColumns[kPositionColumnCount] = {
    {"商品", 50},     {"方向", 37},       {"属性", 37},      {"持仓", 50},       {"可用", 42},
    {"订立均价", 60}, {"持仓均价", 0},    {"浮动盈亏", 90},  {"持仓盈亏", 0},    {"止损/数量", 84},
    {"止盈/数量", 84}, {"投保", 37},      {"占用保证金", 90}, {"建仓日期", 90}, {"建仓单号", 90},
};

// The text of a fixed field up to its NUL.
template <size_t N>
void AssignField(std::string &cell, const char (&field)[N]) {
  // Bounded by N, so a field without a NUL is taken whole.
  const void *end = std::memchr(field, '\0', N);
  cell.assign(field, end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - field) : N);
}

void AssignInt(std::string &cell, long long value) {
  // 24 bytes hold any long long in decimal: at most 20 characters with the sign, plus the NUL.
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%lld", value);
  cell.assign(text, static_cast<size_t>(n));
}

// rfind from position 0 can match only at the start, so this is a prefix test.
bool StartsWith(const std::string &text, const char *head) { return text.rfind(head, 0) == 0; }

// The system of the first group of captions and words.
bool FirstGroupSystem(const std::string &system) { return system == "TSYS3" || system == "TSYS1"; }

// Pages 13 and 14 keep the orders filter in the units digit of the tag, the
// others in the tens digit.
int FilterPlace(int panelState) { return panelState == 13 || panelState == 14 ? 1 : 10; }

}  // namespace

// kPositions and any value outside the switch fall through to the positions table.
const TradeListColumn *TradeListColumns(TradeListKind kind, int *count) {
  switch (kind) {
    case TradeListKind::kOrders:
      *count = kOrderColumnCount;
      return kOrderColumns;
    case TradeListKind::kTrades:
      *count = kTradeColumnCount;
      return kTradeColumns;
    case TradeListKind::kPositions:
      break;
  }
  *count = kPositionColumnCount;
  return kPositionColumns;
}

const char *AvailableCaption(const std::string &system) { return FirstGroupSystem(system) ? "可用" : "可转"; }
const char *HoldPriceCaption(const std::string &system) { return FirstGroupSystem(system) ? "订立均价" : "订货均价"; }
const char *HoldVolumeCaption(const std::string &system) { return FirstGroupSystem(system) ? "购货量" : "订货量"; }

const char *DirectionText(char direction, bool orderSide) {
  // orderSide chooses between the order codes and the position codes for the same two texts.
  if (direction == (orderSide ? tradecode::kBuy : tradecode::kLong)) return "买　";
  if (direction == (orderSide ? tradecode::kSell : tradecode::kShort)) return "　卖";
  return "";
}

std::string OffsetText(char flag) {
  // Codes '2', '6' and '7' have fixed texts, '1' takes OffsetFlagName, and the rest go through
  // MapOffsetFlagText; any other code gives an empty text.
  switch (flag) {
    case '0': return MapOffsetFlagText("订立");
    case '1': return OffsetFlagName('1');
    case '2': return "强转";
    case '3': return MapOffsetFlagText("转今");
    case '4': return MapOffsetFlagText("转昨");
    case '5': return MapOffsetFlagText("转让");
    case '6': return "转今优先";
    case '7': return "指定转让";
    default: return "";
  }
}

std::string TrimmedPrice(double value) {
  char text[64];
  // Formatted with three decimals; TrimPriceText then edits the buffer in place.
  std::snprintf(text, sizeof text, "%.3f", value);
  TrimPriceText(text);
  return text;
}

std::string OrderPriceText(double price, char priceKind) {
  // A zero price counts as a market order whatever the price kind is.
  if (price == 0 || priceKind == '1') return "市价";
  if (priceKind == '3') return "最优价";
  return TrimmedPrice(price);
}

const char *PositionDateText(uint8_t positionDate) {
  if (positionDate == 0) return "-";
  // Any nonzero value other than 2 counts as the earlier days' part.
  return positionDate == 2 ? "今仓" : "昨仓";
}

std::string StopCellText(double price, int volume, int decimals) {
  if (volume == 0) return {};
  char format[32];
  // The format is built with the precision clamped to 0 to 9: decimals 2 gives "%.2f/%i", so a
  // price of 3521.5 with volume 3 shows "3521.50/3".
  std::snprintf(format, sizeof format, "%%.%df/%%i", decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals));
  char text[96];
  std::snprintf(text, sizeof text, format, price, volume);
  return text;
}

std::string DefaultFloatText(double value) { return FloatToStr(value).c_str(); }

void MakeOrderRow(const CZenkOrderField &o, int index, TradeListRow &row) {
  row.data = index;
  auto &c = row.cells;
  AssignField(c[0], o.InsertTime);
  AssignField(c[1], o.InstrumentID);
  c[2] = DirectionText(o.Direction, true);
  c[3] = OffsetText(o.OffsetFlag);
  c[4] = OrderPriceText(o.LimitPrice, o.PriceKind);
  AssignInt(c[5], o.VolumeOrdered);
  AssignInt(c[6], o.VolumeTraded);
  // Always blanked, because a reused row may hold an earlier text here.
  c[7].clear();
  // Zeroed so the text stays terminated if GetOrderStatusText writes nothing.
  char status[64] = {};
  GetOrderStatusText(o, status);
  c[8] = status;
  AssignField(c[9], o.SecondTime);
  AssignField(c[10], o.StatusMsg);
  c[11] = HedgeFlagShortName(o.HedgeFlag);
  // An order kept locally has no order number, so it shows a dash.
  if (o.OrderStatus == tradecode::kKeptLocally) c[12] = "-";
  else AssignField(c[12], o.OrderNo);
}

void MakeTradeRow(const Trade_Lite &t, int index, TradeListRow &row) {
  row.data = index;
  auto &c = row.cells;
  AssignField(c[0], t.TradeTime);
  AssignField(c[1], t.InstrumentID);
  c[2] = DirectionText(t.Direction, true);
  c[3] = OffsetText(t.OffsetFlag);
  c[4] = TrimmedPrice(t.Price);
  AssignInt(c[5], t.Volume);
  c[6] = HedgeFlagShortName(t.HedgeFlag);
  AssignField(c[7], t.OrderNo);
  // Detail rows show profit and commission in the default float text; summary rows are rewritten
  // with trimmed prices by the trades model.
  c[8] = DefaultFloatText(t.Extra1);
  c[9] = DefaultFloatText(t.Extra2);
}

void SetStopCells(const PositionRowFacts &f, TradeListRow &row) {
  row.cells[9] = StopCellText(f.stopPrice, f.stopVolume, f.decimals);
  row.cells[10] = StopCellText(f.takeProfit, f.takeProfitVolume, f.decimals);
}

void SetPositionFigures(const InvestorPosition_Lite &p, const PositionRowFacts &f, TradeListRow &row) {
  PositionRowTexts figures = FormatPositionRow(p, f.multiple, f.hasPrice, f.price, f.taxRate);
  auto &c = row.cells;
  c[5] = std::move(figures.openAvg);
  c[6] = std::move(figures.holdAvg);
  c[7] = std::move(figures.floating);
  c[8] = std::move(figures.holding);
  // Column 12 is renewed here together with the figures, as a trimmed price of the record's Extra.
  c[12] = TrimmedPrice(p.Extra);
}

void MakePositionRow(const InvestorPosition_Lite &p, int index, const PositionRowFacts &f, bool detail,
                     TradeListRow &row) {
  row.data = index;
  auto &c = row.cells;
  AssignField(c[0], p.InstrumentID);
  c[1] = DirectionText(p.Direction, false);
  c[2] = PositionDateText(p.PositionDate);
  AssignInt(c[3], p.Volume);
  // Widened before subtracting: available is the volume less the frozen volume.
  AssignInt(c[4], static_cast<long long>(p.Volume) - p.FrozenVolume);
  SetPositionFigures(p, f, row);
  SetStopCells(f, row);
  c[11] = HedgeFlagName(p.HedgeFlag);
  // Outside the detail mode the two cells are cleared rather than left, because the row may be
  // reused.
  if (detail) {
    AssignField(c[13], p.Text1);
    AssignField(c[14], p.Text2);
  } else {
    c[13].clear();
    c[14].clear();
  }
}

// Positions rule columns 1, 2, 7 and 8; orders and trades rule column 2 by direction and column 3
// by offset. Column 3 is matched against the texts OffsetText produces, so any text not listed,
// including an empty one, is blue.
uint32_t CellTextColor(TradeListKind kind, int column, const std::string &text) {
  if (kind == TradeListKind::kPositions) {
    switch (column) {
      case 1: return StartsWith(text, "买") ? kCellRed : kCellGreen;
      case 2:
        if (StartsWith(text, "昨")) return kCellPurple;
        return StartsWith(text, "今") ? kCellBlue : kCellBlack;
      case 7:
      // The sign is read from the text: a leading '-' is green, anything else is red.
      case 8: return StartsWith(text, "-") ? kCellGreen : kCellRed;
      default: return kListFontColor;
    }
  }
  if (column == 2) return StartsWith(text, "买") ? kCellRed : kCellGreen;
  if (column != 3) return kListFontColor;
  if (text == MapOffsetFlagText("订立")) return kCellBlack;
  if (text == "转让" || text == MapOffsetFlagText("转昨")) return kCellPurple;
  if (text == "转今优先") return kCellRed;
  return kCellBlue;
}

RowColors TradeListRowColors(int row, bool selected, bool listFocused, const SystemRowColors &system) {
  // A selection in a focused list takes the highlight colours without column rules; in an
  // unfocused list it takes the button face and keeps them.
  if (selected) {
    return listFocused ? RowColors{system.highlight, system.highlightText, false}
                       : RowColors{system.buttonFace, system.windowText, true};
  }
  // Rows alternate by parity, row 0 white.
  return RowColors{row % 2 == 0 ? kRowWhite : kRowGrey, kListFontColor, true};
}

// Example: tag 12 in state 12 gives place 10, and 12 / 10 % 10 = 1, so only cancellable orders are
// shown.
bool OrdersFilterCancellable(int tag, int panelState) { return tag / FilterPlace(panelState) % 10 == 1; }

int SetOrdersFilter(int tag, int panelState, bool cancellable) {
  const int place = FilterPlace(panelState);
  const int digit = tag / place % 10;
  // Replaces one digit and leaves the rest of the tag as it was: tag 5 in state 12, set true, has
  // place 10 and digit 0, giving 5 + (1 - 0) * 10 = 15.
  return tag + ((cancellable ? 1 : 0) - digit) * place;
}
