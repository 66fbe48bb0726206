// The row models behind the trading panel's three lists: the fill of each
// list from its trading records, the merge of trades in the summary modes,
// the stop cells of the positions and the row refresh of one position.
//
// The orders and trades lists show their newest row at the top. Their rows
// are kept in the order they were made and shown reversed, so that a row
// put at the top moves no other row: a fill of n records costs n row
// writes. A fill reuses the rows (and the text buffers) of the one before.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "trading/panel/TradeLists/TradeListRows.h"
#include "trading/records/TradeRecords.h"

class TradeListRowStore {
 public:
  explicit TradeListRowStore(bool newestOnTop) : newestOnTop_(newestOnTop) {}

  int Count() const { return count_; }
  // A shown row (0 at the top).
  const TradeListRow &Row(int shown) const { return rows_[Stored(shown)]; }
  TradeListRow &Row(int shown) { return rows_[Stored(shown)]; }
  // A row in the order rows were made (0 the first).
  TradeListRow &Made(int made) { return rows_[static_cast<size_t>(made)]; }
  // The shown index of the row made at `made`.
  int Shown(int made) const { return newestOnTop_ ? count_ - 1 - made : made; }
  // A new row: at the top of a newest-first list, else at the bottom. Its
  // cells hold whatever an earlier fill left; the caller writes them all.
  TradeListRow &Add();
  // Empties the list, keeping the rows for the next fill.
  void Clear() { count_ = 0; }

 private:
  size_t Stored(int shown) const { return static_cast<size_t>(newestOnTop_ ? count_ - 1 - shown : shown); }

  bool newestOnTop_;
  std::vector<TradeListRow> rows_;
  int count_ = 0;
};

// --- Orders ------------------------------------------------------------------------

// One row per order in array order, each put at the top; with
// cancellableOnly the orders that cannot be cancelled are left out.
void FillOrderRows(const CZenkOrderField *orders, int count, bool cancellableOnly, TradeListRowStore &rows);

// --- Trades ------------------------------------------------------------------------

enum class TradeListMode { kDetail, kByOrder, kByInstrument };

class TradeRowsModel {
 public:
  TradeListRowStore &Rows() { return rows_; }
  const TradeListRowStore &Rows() const { return rows_; }
  TradeListMode Mode() const { return mode_; }

  // Empties the list and fills it from the trades in the mode.
  void Fill(const Trade_Lite *trades, int count, TradeListMode mode);
  // One trade more (at its list index): a new row at the top, or in a
  // summary mode merged into the row of its key.
  void Add(const Trade_Lite &trade, int index);
  void Clear();

 private:
  // The running figures of a summary row.
  struct Sums {
    double price = 0;
    long long volume = 0;
    double profit = 0;
    double commission = 0;
  };
  std::string Key(const Trade_Lite &trade) const;
  void Merge(int made, const Trade_Lite &trade);
  void WriteSums(int made);

  TradeListMode mode_ = TradeListMode::kDetail;
  TradeListRowStore rows_{true};
  std::vector<Sums> sums_;  // by made row
  std::unordered_map<std::string, int> byKey_;
};

// --- Positions ---------------------------------------------------------------------

// What a position row needs beyond its record. preClose: the profits'
// fallback price is the pre-close instead of the pre-settlement.
using PositionFactsSource = std::function<PositionRowFacts(const InvestorPosition_Lite &position, bool preClose)>;

// One row per position, in list order (a row's index is its position's).
void FillPositionRows(const InvestorPosition_Lite *positions, int count, const PositionFactsSource &facts,
                      bool detail, TradeListRowStore &rows);

// Rewrites the stop columns of the rows whose position has the instrument,
// direction and hedge flag of `position` (onlyRow ≥ 0: of that row alone).
void UpdatePositionStopCells(const InvestorPosition_Lite *positions, int count, const InvestorPosition_Lite &position,
                             const PositionFactsSource &facts, TradeListRowStore &rows, int onlyRow = -1);

// The row of a position renewed by a single-position answer: columns 5-8
// and 12, the profits taken with the pre-close as fallback. False when the
// row does not exist.
bool RefreshPositionRow(const InvestorPosition_Lite &position, int row, const PositionFactsSource &facts,
                        TradeListRowStore &rows);

// The facts from the trading records: the contract table's multiple, the
// instrument's quote and decimals, usersetting.ini's tax rate (read once
// here) and the stop levels given by `stops` (none when empty).
struct StopCellLevels {
  double stopPrice = 0;
  int stopVolume = 0;
  double takeProfit = 0;
  int takeProfitVolume = 0;
};
PositionFactsSource TradingPositionFacts(std::function<StopCellLevels(const InvestorPosition_Lite &)> stops);

// The price a position's profits are taken at: the last price, else the
// pre-settlement (pre-close with preClose); false without a quote or when
// both are 0.
bool PositionProfitPrice(const STKPTR &instrument, bool preClose, double *price);
