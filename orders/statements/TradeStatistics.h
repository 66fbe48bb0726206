// The figures of the trading statistics report computed from the tables the
// statement parsers filled: the close details sorted by close date, the
// per-contract close statistics (PingCangTongJi), the mark-to-market
// summary (DingShiYingKuiHuiZong), and the sums and averages the report
// writes.
#pragma once

#include <string>

#include "orders/statements/StatementTables.h"

// Close-statistics source by layout kind: kind 2 counts the close details,
// any other kind the closing trades.
inline constexpr int kCloseDetailKind = 2;

// Sorts PingCangMingXi by close date text, compared without regard to
// ASCII case, ascending; rows with equal dates keep their order.
void SortCloseDetails(StatisticsTables &tables);

// Appends one PingCangTongJi row per contract, in the order the contracts
// are first met, and counts every close into it. With a kind other than 2
// a fill pass first adds the close details' profits to closing trades that
// carry none (and changes ChengJiaoJiLu in place).
void BuildCloseStatistics(StatisticsTables &tables, int kind);

// Closing balance + fees - opening balance - net deposits - close profit,
// as the only value of DingShiYingKuiHuiZong; returns it.
double ComputeMarkToMarketSummary(StatisticsTables &tables);

// The account summary of the report; 0 for an empty table.
struct AccountSummary {
  double openingBalance;  // first PriceBegin balance
  double closingBalance;  // PriceEnd balance
  double available;       // KeYongZiJin
  double margin;          // BaoZhengJin
  double markToMarket;    // DingShiYingKuiHuiZong
  double closeProfit;     // sum of PingCangYingKui
  double fees;            // sum of ShouXuFei
  double deposits;        // sum of ChuRuJin
  double positionProfit;  // ChiCangYingKui
};
AccountSummary ComputeAccountSummary(const StatisticsTables &tables);

// The grand total over the total blocks of PingCangTongJi.
StatCounter CloseStatisticsTotal(const StatisticsTables &tables);

// Average of a block: "0.0" when the divisor is 0, else the quotient in
// the general form (FormatReportNumber).
std::string FormatBlockAverage(double profit, int32_t divisor);
// Average of the grand total: "%.2f", "0.00" when the divisor is below 1.
std::string FormatTotalAverage(double profit, int32_t divisor);
// A double in the general form of six significant digits ("%g").
std::string FormatReportNumber(double value);

// Totals of the closing positions of a layout kind (ChiCangMingXi for kind
// 0, ChiCangMingXiJsd otherwise) and of the close records.
struct PositionTotals {
  double positionProfit;
  double margin;
};
PositionTotals ClosingPositionTotals(const StatisticsTables &tables, int kind);
double CloseRecordsProfit(const StatisticsTables &tables);
