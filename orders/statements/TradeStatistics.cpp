/*
 * Turns the filled statement tables into the report's numbers. It orders close details by date,
 * tallies closes per contract, derives the mark-to-market summary and the account figures, and
 * formats values for the report. SortCloseDetails and BuildCloseStatistics must run before
 * CloseStatisticsTotal, which only adds up the PingCangTongJi rows that BuildCloseStatistics made.
 * Counts are clamped to int32, while profits are plain double sums.
 */
#include "orders/statements/TradeStatistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "orders/statements/StatementLabels.h"
#include "orders/statements/StatementParsers.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive order of two bounded texts.
template <size_t N>
bool DateBefore(const char (&a)[N], const char (&b)[N]) {
  // Compares byte by byte after lowering ASCII letters. When one text is a prefix of the other,
  // the shorter sorts first, so 2024010 comes before 20240101.
  const size_t na = FieldLength(a), nb = FieldLength(b);
  for (size_t i = 0; i < na && i < nb; ++i) {
    const unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
    const unsigned char cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  return na < nb;
}

// A bounded field as a NUL-terminated text.
template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, FieldLength(field));
}

template <size_t N>
bool FieldContains(const char (&field)[N], const char *label) {
  return ContainsLabel(Text(field).c_str(), label);
}

// Counts stay within int32: a statement's volumes are not to be trusted.
int32_t AddClamped(int32_t a, int32_t b) {
  // Adding in 64 bits first means INT32_MAX plus 5 stays INT32_MAX instead of wrapping.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void Count(StatCounter &block, int32_t volume, double profit) {
  block.count = AddClamped(block.count, 1);
  block.volume = AddClamped(block.volume, volume);
  block.profit += profit;
}

// Counts one close into the row of its contract (appended when new; a row
// that cannot be appended drops the close).
void CountClose(StatisticsTables &tables, const std::string &contract, bool sellClose, int32_t volume,
                double profit) {
  EArray<PingCangTongJiRecord> &rows = tables.PingCangTongJi;
  int index = -1;
  for (int i = 0; i < rows.GetCount(); ++i) {
    // This is a linear search by contract, so each close costs one pass over the rows.
    if (Text(rows.GetData()[i].key) == contract) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    PingCangTongJiRecord fresh{};
    // The key keeps at most 31 bytes, so it always ends in a NUL.
    std::memcpy(fresh.key, contract.data(), std::min(contract.size(), sizeof fresh.key - 1));
    index = rows.Add(fresh);
    if (index < 0) return;
  }
  PingCangTongJiRecord &row = rows.GetData()[index];
  Count(row.total, volume, profit);
  if (sellClose) {
    Count(row.longSide, volume, profit);
    // A zero profit counts as a win.
    Count(profit >= 0 ? row.longWins : row.longLosses, volume, profit);
  } else {
    Count(row.shortSide, volume, profit);
    Count(profit >= 0 ? row.shortWins : row.shortLosses, volume, profit);
  }
}

template <typename T>
double Sum(const EArray<T> &table) {
  double sum = 0;
  for (int i = 0; i < table.GetCount(); ++i) sum += table.GetData()[i];
  return sum;
}

double FirstOrZero(const EArray<double> &table) { return table.GetCount() > 0 ? table.GetData()[0] : 0; }
double FirstBalance(const EArray<BalanceRecord> &table) {
  return table.GetCount() > 0 ? table.GetData()[0].balance : 0;
}

}  // namespace

void SortCloseDetails(StatisticsTables &tables) {
  PingCangMingXiRecord *rows = tables.PingCangMingXi.GetData();
  const int n = tables.PingCangMingXi.GetCount();
  if (n < 2) return;
  const auto before = [](const PingCangMingXiRecord &a, const PingCangMingXiRecord &b) {
    return DateBefore(a.closeDate, b.closeDate);
  };
  // Statements are taken oldest first, so the rows are usually in order
  // already; a stable sort would leave them as they are.
  if (std::is_sorted(rows, rows + n, before)) return;
  // The sort is stable, so closes of the same date keep the order in which they were parsed.
  std::stable_sort(rows, rows + n, before);
}

void BuildCloseStatistics(StatisticsTables &tables, int kind) {
  const StatementLabels &L = StatementLabelTable();
  // For kCloseDetailKind the close details are counted directly, one close per row, and the trades
  // are not read.
  if (kind == kCloseDetailKind) {
    for (int i = 0; i < tables.PingCangMingXi.GetCount(); ++i) {
      const PingCangMingXiRecord close = tables.PingCangMingXi.GetAt(i);
      CountClose(tables, Text(close.contract), FieldContains(close.direction, L.sellFlag), close.volume,
                 close.closeProfit);
    }
    return;
  }
  // Closing trades without a close profit take it from the close details
  // of their trade number; the first closing trade that has one (or has no
  // number) shows the statement gives them, and the pass ends.
  ChengJiaoJiLuRecord *trades = tables.ChengJiaoJiLu.GetData();
  for (int i = 0; i < tables.ChengJiaoJiLu.GetCount(); ++i) {
    ChengJiaoJiLuRecord &trade = trades[i];
    if (FieldContains(trade.offsetFlag, L.openFlag)) continue;
    // A profit within 0.01 of zero counts as missing. The break also stops the pass at the first
    // closing trade that has no trade number.
    if (trade.tradeNo[0] == '\0' || !(trade.closeProfit > -0.01 && trade.closeProfit < 0.01)) break;
    const std::string number = Text(trade.tradeNo);
    for (int j = 0; j < tables.PingCangMingXi.GetCount(); ++j) {
      const PingCangMingXiRecord &close = tables.PingCangMingXi.GetData()[j];
      // Several close details may share one trade number, and all their profits are added.
      if (Text(close.closeTradeNo) == number) trade.closeProfit += close.closeProfit;
    }
  }
  for (int i = 0; i < tables.ChengJiaoJiLu.GetCount(); ++i) {
    const ChengJiaoJiLuRecord trade = tables.ChengJiaoJiLu.GetAt(i);
    // Only closing trades are tallied, by the same open-flag test as the fill pass above.
    if (FieldContains(trade.offsetFlag, L.openFlag)) continue;
    CountClose(tables, Text(trade.contract), FieldContains(trade.direction, L.sellFlag), trade.volume,
               trade.closeProfit);
  }
}

double ComputeMarkToMarketSummary(StatisticsTables &tables) {
  // This is the balance change less deposits and close profit, with fees added back. Example:
  // begin 100000, end 103000, fees 200, deposits 1000 and close profit 1500 give 103000 + 200 -
  // 100000 - 1000 - 1500 = 700.
  const double summary = FirstBalance(tables.PriceEnd) + Sum(tables.ShouXuFei) - FirstBalance(tables.PriceBegin) -
                         Sum(tables.ChuRuJin) - Sum(tables.PingCangYingKui);
  ReplaceValue(tables.DingShiYingKuiHuiZong, summary);
  return summary;
}

AccountSummary ComputeAccountSummary(const StatisticsTables &tables) {
  AccountSummary s{};
  // Balances and the one-value tables take their first row, while fees, deposits and close profit
  // add up every statement.
  s.openingBalance = FirstBalance(tables.PriceBegin);
  s.closingBalance = FirstBalance(tables.PriceEnd);
  s.available = FirstOrZero(tables.KeYongZiJin);
  s.margin = FirstOrZero(tables.BaoZhengJin);
  s.markToMarket = FirstOrZero(tables.DingShiYingKuiHuiZong);
  s.closeProfit = Sum(tables.PingCangYingKui);
  s.fees = Sum(tables.ShouXuFei);
  s.deposits = Sum(tables.ChuRuJin);
  s.positionProfit = FirstOrZero(tables.ChiCangYingKui);
  return s;
}

StatCounter CloseStatisticsTotal(const StatisticsTables &tables) {
  StatCounter total{};
  for (int i = 0; i < tables.PingCangTongJi.GetCount(); ++i) {
    const StatCounter &block = tables.PingCangTongJi.GetData()[i].total;
    total.count = AddClamped(total.count, block.count);
    total.volume = AddClamped(total.volume, block.volume);
    total.profit += block.profit;
  }
  return total;
}

std::string FormatReportNumber(double value) {
  // As "%g" writes it: six significant digits, the shorter of the fixed and
  // exponent forms, trailing zeros dropped.
  char text[64];
  // A whole number of at most six digits is written as its digits.
  if (value > -1e6 && value < 1e6 && value == static_cast<double>(static_cast<int32_t>(value)) &&
      !(value == 0 && std::signbit(value))) {
    return std::string(text, std::to_chars(text, text + sizeof text, static_cast<int32_t>(value)).ptr);
  }
  // Every other value, negative zero included so that its sign shows, takes six significant
  // digits: 1234567 becomes 1.23457e+06 and 0.125 stays 0.125.
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, written.ptr);
}

std::string FormatBlockAverage(double profit, int32_t divisor) {
  // A block with no closes shows 0.0 rather than dividing by zero.
  if (divisor == 0) return "0.0";
  return FormatReportNumber(profit / divisor);
}

std::string FormatTotalAverage(double profit, int32_t divisor) {
  char text[64];
  // Always two decimals, and any divisor below 1 gives 0.00; for example, 100 over 3 shows 33.33.
  std::snprintf(text, sizeof text, "%.2f", divisor < 1 ? 0.0 : profit / divisor);
  return text;
}

PositionTotals ClosingPositionTotals(const StatisticsTables &tables, int kind) {
  PositionTotals totals{};
  // Kind 0 is the framed layout, whose position rows live in ChiCangMingXi; every other kind uses
  // ChiCangMingXiJsd.
  if (kind == 0) {
    for (int i = 0; i < tables.ChiCangMingXi.GetCount(); ++i) {
      totals.positionProfit += tables.ChiCangMingXi.GetData()[i].positionProfit;
      totals.margin += tables.ChiCangMingXi.GetData()[i].margin;
    }
  } else {
    for (int i = 0; i < tables.ChiCangMingXiJsd.GetCount(); ++i) {
      totals.positionProfit += tables.ChiCangMingXiJsd.GetData()[i].positionProfit;
      totals.margin += tables.ChiCangMingXiJsd.GetData()[i].margin;
    }
  }
  return totals;
}

double CloseRecordsProfit(const StatisticsTables &tables) {
  double sum = 0;
  // Sums every close detail, whatever its contract, apart from the per-contract tally.
  for (int i = 0; i < tables.PingCangMingXi.GetCount(); ++i) sum += tables.PingCangMingXi.GetData()[i].closeProfit;
  return sum;
}
