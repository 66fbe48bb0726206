/*
 * Empties the shared statistics tables and holds the one program-wide parse state, a
 * function-local static made on its first call.
 */
#include "orders/statements/StatementTables.h"

void StatisticsTables::ClearAfterReport() {
  ChengJiaoJiLu.Clear();
  PingCangMingXi.Clear();
  ChiCangMingXi.Clear();
  ChiCangMingXiJsd.Clear();
  PingCangTongJi.Clear();
  TongJiRiQi.Clear();
  KeYongZiJin.Clear();
  ChuRuJin.Clear();
  ShouXuFei.Clear();
  PingCangYingKui.Clear();
  BaoZhengJin.Clear();
  ChiCangYingKui.Clear();
  DingShiYingKuiHuiZong.Clear();
}

StatementState &ProgramStatementState() {
  static StatementState state;
  return state;
}

// Leaves the table holding exactly the one value, whatever it held before.
void ReplaceValue(EArray<double> &table, double value) {
  table.Clear();
  table.Add(value);
}

void ReplaceBalance(EArray<BalanceRecord> &table, const BalanceRecord &record) {
  table.Clear();
  table.Add(record);
}
