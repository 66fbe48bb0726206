// The four settlement statement parsers on an arbitrary statement, and the
// trading statistics over what they found. The first byte of the input
// picks the layout (0 framed, 1 spaced, 2 client bill, 3 futures client
// bill; the value modulo 4), the rest is the statement text; it is parsed
// twice into the same tables, as two statements of one run are.
//
// Besides memory errors the target checks: every text of every record,
// the customer fields and the statement date stay NUL-terminated inside
// their arrays (the date at most 11 characters); the one-value tables hold
// at most one value; the close statistics count each close once, on one
// side, as a win or a loss.
//
// The fuzz build has no GBK execution character set: the statement texts
// come from the byte table of statement_label_bytes.h.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/statement_label_bytes.h"
#include "orders/statements/StatementParsers.h"
#include "orders/statements/TradeStatistics.h"

const StatementLabels &StatementLabelTable() { return kStatementLabelBytes; }

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

template <size_t N>
void Terminated(const char (&field)[N]) {
  Check(std::memchr(field, '\0', N) != nullptr);
}

void CheckTables(const StatementState &state, const StatementCustomer &customer, int kind) {
  const StatisticsTables &t = state.tables;
  Terminated(customer.CustomerName);
  Terminated(customer.CustomerNo);
  Terminated(state.StatementDateText);
  Check(std::strlen(state.StatementDateText) <= 11);
  for (int i = 0; i < t.TongJiRiQi.GetCount(); ++i) Terminated(t.TongJiRiQi.GetData()[i].date);
  for (int i = 0; i < t.PriceBegin.GetCount(); ++i) Terminated(t.PriceBegin.GetData()[i].date);
  for (int i = 0; i < t.PriceEnd.GetCount(); ++i) Terminated(t.PriceEnd.GetData()[i].date);
  for (int i = 0; i < t.ChengJiaoJiLu.GetCount(); ++i) {
    const ChengJiaoJiLuRecord &r = t.ChengJiaoJiLu.GetData()[i];
    Terminated(r.statementDate);
    Terminated(r.tradeDate);
    Terminated(r.exchange);
    Terminated(r.contract);
    Terminated(r.direction);
    Terminated(r.hedgeFlag);
    Terminated(r.tradeNo);
    Terminated(r.offsetFlag);
  }
  for (int i = 0; i < t.PingCangMingXi.GetCount(); ++i) {
    const PingCangMingXiRecord &r = t.PingCangMingXi.GetData()[i];
    Terminated(r.statementDate);
    Terminated(r.closeTradeNo);
    Terminated(r.closeDate);
    Terminated(r.exchange);
    Terminated(r.contract);
    Terminated(r.openDate);
    Terminated(r.direction);
  }
  for (int i = 0; i < t.ChiCangMingXi.GetCount(); ++i) {
    const ChiCangMingXiRecord &r = t.ChiCangMingXi.GetData()[i];
    Terminated(r.contract);
    Terminated(r.hedgeFlag);
  }
  for (int i = 0; i < t.ChiCangMingXiJsd.GetCount(); ++i) {
    const ChiCangMingXiJsdRecord &r = t.ChiCangMingXiJsd.GetData()[i];
    Terminated(r.statementDate);
    Terminated(r.exchange);
    Terminated(r.contract);
    Terminated(r.hedgeFlag);
  }
  Check(t.PriceEnd.GetCount() <= 1);
  Check(t.KeYongZiJin.GetCount() <= 1);
  Check(t.BaoZhengJin.GetCount() <= 1);
  if (kind != kFramedStatement) Check(t.ChiCangYingKui.GetCount() <= 1);
  if (kind == kFramedStatement) Check(t.ChiCangMingXiJsd.GetCount() == 0);
  if (kind != kFramedStatement) Check(t.ChiCangMingXi.GetCount() == 0);
}

void CheckStatistics(StatisticsTables &t, int kind) {
  SortCloseDetails(t);
  for (int i = 1; i < t.PingCangMingXi.GetCount(); ++i) {
    // Sorted: no date before its predecessor (ASCII case aside).
    const char *a = t.PingCangMingXi.GetData()[i - 1].closeDate;
    const char *b = t.PingCangMingXi.GetData()[i].closeDate;
    Check(strncasecmp(a, b, sizeof t.PingCangMingXi.GetData()[i].closeDate) <= 0);
  }
  t.PingCangTongJi.Clear();
  BuildCloseStatistics(t, kind);
  int64_t counted = 0;
  for (int i = 0; i < t.PingCangTongJi.GetCount(); ++i) {
    const PingCangTongJiRecord &row = t.PingCangTongJi.GetData()[i];
    Terminated(row.key);
    Check(row.total.count == row.longSide.count + row.shortSide.count);
    Check(row.longSide.count == row.longWins.count + row.longLosses.count);
    Check(row.shortSide.count == row.shortWins.count + row.shortLosses.count);
    for (int j = 0; j < i; ++j) Check(std::strncmp(row.key, t.PingCangTongJi.GetData()[j].key, sizeof row.key) != 0);
    counted += row.total.count;
  }
  // Each close once: the close details with kind 2, else the closing trades.
  int64_t closes = 0;
  if (kind == kCloseDetailKind) {
    closes = t.PingCangMingXi.GetCount();
  } else {
    const char *open = StatementLabelTable().openFlag;
    for (int i = 0; i < t.ChengJiaoJiLu.GetCount(); ++i) {
      const ChengJiaoJiLuRecord &r = t.ChengJiaoJiLu.GetData()[i];
      closes += ContainsLabel(std::string(r.offsetFlag, strnlen(r.offsetFlag, sizeof r.offsetFlag)).c_str(), open) ? 0 : 1;
    }
  }
  Check(counted == closes);
  ComputeMarkToMarketSummary(t);
  Check(t.DingShiYingKuiHuiZong.GetCount() == 1);
  ComputeAccountSummary(t);
  const StatCounter total = CloseStatisticsTotal(t);
  FormatTotalAverage(total.profit, total.count);
  FormatTotalAverage(total.profit, total.volume);
  for (int i = 0; i < t.PingCangTongJi.GetCount(); ++i) {
    const PingCangTongJiRecord &row = t.PingCangTongJi.GetData()[i];
    FormatBlockAverage(row.longSide.profit, row.longSide.count);
    FormatBlockAverage(row.shortLosses.profit, row.shortLosses.volume);
  }
  ClosingPositionTotals(t, kind);
  CloseRecordsProfit(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int layout = data[0] % 4;
  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  StatementState state;
  StatementCustomer customer{};
  const int kind = layout == 3 ? 2 : layout;
  for (int pass = 0; pass < 2; ++pass) {
    if (layout == 3) {
      ParseFuturesClientBill(text, state, customer);
    } else {
      ParseStatement(layout, text, state, customer);
    }
    CheckTables(state, customer, kind);
  }
  CheckStatistics(state.tables, kind);
  CheckStatistics(state.tables, kind == kCloseDetailKind ? 0 : kCloseDetailKind);
  return 0;
}
