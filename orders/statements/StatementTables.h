// The fifteen statistics tables that the statement parsers fill and the
// trading statistics read, and the parse state they share: the date of the
// statement being fetched or parsed, how far the date walk has gone, and
// the section flags that carry from one statement file to the next.
//
// Texts are zero-terminated code page 936 in fixed arrays; a record starts
// all zero. The tables live for the whole program (StatementState()), not
// for one statistics dialog.
#pragma once

#include <cstdint>

#include "core/containers/EArray.h"

// A statement date text as found in a statement.
struct TongJiRiQiRecord {
  char date[12];
};

// A balance with its statement date (PriceBegin, PriceEnd).
struct BalanceRecord {
  char date[16];
  double balance;
};

// One trade (ChengJiaoJiLu).
struct ChengJiaoJiLuRecord {
  char statementDate[12];
  char tradeDate[12];
  char exchange[8];
  char contract[32];
  char direction[4];  // contains the buy or the sell character
  char hedgeFlag[4];
  char tradeNo[32];
  double price;
  double closeProfit;
  int32_t volume;
  double amount;
  char offsetFlag[8];  // contains the open character for an opening trade
  double fee;
};

// One close detail (PingCangMingXi).
struct PingCangMingXiRecord {
  char statementDate[12];
  char closeTradeNo[32];
  char closeDate[12];
  char exchange[8];
  char contract[32];
  char openDate[12];
  char direction[4];
  int32_t volume;
  double openPrice;
  double closePrice;
  double closeProfit;
  double prevSettlement;
};

// One position summary row of the framed layout (ChiCangMingXi). The date,
// exchange and the two further prices are never filled.
struct ChiCangMingXiRecord {
  char statementDate[12];
  char exchange[8];
  char contract[32];
  char hedgeFlag[8];
  int32_t longVolume;
  double longAvgPrice;
  int32_t shortVolume;
  double shortAvgPrice;
  double prevSettlement;
  double settlementPrice;
  double positionProfit;
  double margin;
};

// One position row of the other layouts (ChiCangMingXiJsd).
struct ChiCangMingXiJsdRecord {
  char statementDate[12];
  char exchange[8];
  char contract[32];
  char hedgeFlag[4];
  int32_t longVolume;
  double longAvgPrice;
  int32_t shortVolume;
  double shortAvgPrice;
  double settlementPrice;
  double positionProfit;
  double auxPrice;  // spaced layout only, shown nowhere
  double margin;
};

// Count, units and profit of a group of closes.
struct StatCounter {
  int32_t count;
  int32_t volume;
  double profit;
};

// The close statistics of one contract (PingCangTongJi).
struct PingCangTongJiRecord {
  char key[32];
  StatCounter total;
  StatCounter longSide;  // closes whose direction contains the sell character (long side)
  StatCounter longWins;
  StatCounter longLosses;
  StatCounter shortSide;  // the other closes (short side)
  StatCounter shortWins;
  StatCounter shortLosses;
};

// The tables, in the order they are created (destroyed in reverse).
struct StatisticsTables {
  EArray<TongJiRiQiRecord> TongJiRiQi{128};
  EArray<BalanceRecord> PriceBegin{128};
  EArray<BalanceRecord> PriceEnd{128};
  EArray<ChengJiaoJiLuRecord> ChengJiaoJiLu{128};
  EArray<PingCangMingXiRecord> PingCangMingXi{128};
  EArray<ChiCangMingXiRecord> ChiCangMingXi{128};
  EArray<ChiCangMingXiJsdRecord> ChiCangMingXiJsd{128};
  EArray<double> KeYongZiJin{128};             // available funds (last statement)
  EArray<double> ChuRuJin{128};                // deposits positive, withdrawals negative
  EArray<double> ShouXuFei{128};               // fees
  EArray<double> PingCangYingKui{128};         // close profit
  EArray<double> BaoZhengJin{128};             // margin in use (last statement)
  EArray<double> ChiCangYingKui{128};          // position profit (last statement)
  EArray<PingCangTongJiRecord> PingCangTongJi{128};
  EArray<double> DingShiYingKuiHuiZong{128};  // mark-to-market summary

  // Empties the thirteen tables a finished report leaves behind (all but
  // PriceBegin and PriceEnd, which the next run empties when it starts).
  void ClearAfterReport();
};

// Section states of the parsers; switched on at a section's title line and
// off only at its end line, also across statement files.
struct SectionStates {
  bool trades;
  bool closes;
  bool positions;
  bool accountTitle;
  bool accountRow;
  bool funds;
};

// Everything the statement walk, the parsers and the statistics share.
struct StatementState {
  StatisticsTables tables;
  SectionStates sections{};
  // The date (YYYYMMDD) of the statement being fetched or parsed; empty
  // when the range is exhausted.
  char StatementDateText[16] = {};
  // How many dates NextStatementDate has produced in the current run.
  int32_t StatementDateStep = 0;
};

// The program's one instance, made at its first use and destroyed at exit.
StatementState &ProgramStatementState();

// Helpers shared by the parsers and the statistics: the bounded length of
// a fixed text field, an exact bounded comparison, and a replace of a
// one-value table.
template <size_t N>
inline size_t FieldLength(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return n;
}
void ReplaceValue(EArray<double> &table, double value);
void ReplaceBalance(EArray<BalanceRecord> &table, const BalanceRecord &record);
